#include "engine/document.h"
