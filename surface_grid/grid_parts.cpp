// Component list of the grid files: readers from a file and from a stream.
#include <cstdio>
#include <istream>
#include <string>

#include "foundation/text_io.h"
#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"
#include "surface_grid/grid_arrays.h"

namespace {

constexpr float kNineIntegerVersion = 4.0f;

// The rest of the current line (up to LF, CR LF, CR or end of file) into
// text[size], blanks and tabs trimmed at both ends; the part that does not
// fit is consumed.
void read_rest_trimmed(FILE* f, char* text, size_t size) {
  size_t n = 0;
  int c = std::getc(f);
  while (c == ' ' || c == '\t') c = std::getc(f);
  for (; c != EOF && c != '\n'; c = std::getc(f)) {
    if (c == '\r') {
      const int d = std::getc(f);
      if (d != '\n' && d != EOF) std::ungetc(d, f);
      break;
    }
    if (n + 1 < size) text[n++] = static_cast<char>(c);
  }
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  text[n] = '\0';
}

// c1 + offset without overflow (saturated).
int offset_value(int value, int offset) {
  int sum;
  if (__builtin_add_overflow(value, offset, &sum)) sum = offset > 0 ? 2147483647 : -2147483647 - 1;
  return sum;
}

}  // namespace

int read_grid_parts(FILE* f, std::vector<GridPart>& parts, int offset, float version, std::string* why) {
  C_NUMERIC_SCOPE c_numbers;
  // An integer beyond the range of an int or with a fraction (the shared
  // scanner's refusal) refuses the list at its line.
  auto refused = [f, why](const char* field) {
    if (!*scan_number_fault()) return false;
    if (why) *why = "line " + std::to_string(last_line_number(f)) + ": " + field + " " + scan_number_fault();
    return true;
  };
  int count = 0;
  const int counted = scan_line1(f, "%d", &count);
  if (refused("component count")) return -1;
  if (counted == -1 || count < 1) return 0;
  int read = 0;
  for (; read < count; ++read) {
    GridPart part;
    int got;
    if (version < kNineIntegerVersion) {
      got = scan_stream(f, "%d %d", &part.c1, &part.c2);
    } else {
      got = scan_stream(f, "%d %d %d %d %d %d %d %d %d", &part.c1, &part.c2, &part.c3, &part.c4, &part.c5,
                        &part.c6, &part.c7, &part.c8, &part.c9);
    }
    if (refused("component row")) return -1;
    if (got == EOF) break;
    char name[kGridPartTextSize] = {};
    read_rest_trimmed(f, name, sizeof name);
    part.c1 = offset_value(part.c1, offset);
    part.c2 = offset_value(part.c2, offset);
    part.cName = name;
    parts.push_back(part);
  }
  return read;
}

int read_grid_parts_stream(std::istream& in, std::vector<GridPart>& parts, int offset, float version) {
  int count = 0;
  if (!(in >> count) || in.eof() || count < 1) return 0;
  int read = 0;
  for (; read < count; ++read) {
    GridPart part;
    if (version < kNineIntegerVersion) {
      in >> part.c1 >> part.c2;
    } else {
      in >> part.c1 >> part.c2 >> part.c3 >> part.c4 >> part.c5 >> part.c6 >> part.c7 >> part.c8 >> part.c9;
    }
    if (in.fail()) break;
    std::string name;
    std::getline(in, name);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    part.c1 = offset_value(part.c1, offset);
    part.c2 = offset_value(part.c2, offset);
    part.cName = name;
    parts.push_back(part);
  }
  return read;
}
