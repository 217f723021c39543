#include "engine/pdf.h"
