/*
 * Writes a number the way FIRST_FAULT texts show it, six significant digits.
 */
#include "foundation/first_fault.h"

#include <cstdio>

std::string FIRST_FAULT::Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}
