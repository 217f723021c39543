// Inputs that fail, through the built tessaline-cli.
#include <gtest/gtest.h>
