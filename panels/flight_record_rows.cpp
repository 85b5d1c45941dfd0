#include "panels/flight_record_rows.h"

#include <cmath>
#include <cstdlib>

#include "foundation/text_io_locale.h"

namespace {

// One line without its end into line: 1, 0 when it is longer than
// kMaxRecordLine (the rest of it is skipped), -1 at the end of the file.
constexpr size_t kMaxRecordLine = 65536;
int read_record_line(FILE* f, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false, too_long = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxRecordLine) line.push_back(static_cast<char>(c));
    else too_long = true;
  }
  if (!any) return -1;
  return too_long ? 0 : 1;
}

}  // namespace

bool read_flight_record_rows(FILE* f, int variables, int max_rows, std::vector<double>& rows, std::string& error,
                             bool* more) {
  rows.clear();
  error.clear();
  if (more) *more = false;
  if (!f || variables < 1) {
    error = "no file";
    return false;
  }
  std::rewind(f);
  C_NUMERIC_SCOPE numbers;
  std::string line;
  // The header line: its words are not read, but a file that has none, or
  // NUL bytes in it, is no flight record.
  const int header = read_record_line(f, line);
  if (header < 0) {
    error = "no rows (the file is empty)";
    return false;
  }
  if (line.find('\0') != std::string::npos) {
    error = "line 1: a NUL byte (not a text file)";
    return false;
  }
  std::vector<double> row(static_cast<size_t>(variables));
  int line_number = 1;
  while (static_cast<long long>(rows.size()) < static_cast<long long>(max_rows) * variables) {
    const int got = read_record_line(f, line);
    if (got < 0) break;
    ++line_number;
    if (got == 0) {
      error = "line " + std::to_string(line_number) + " is longer than a row can be";
      break;
    }
    if (line.find('\0') != std::string::npos) {
      error = "line " + std::to_string(line_number) + ": a NUL byte (not a text file)";
      break;
    }
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (!*p) continue;  // blank line
    int n = 0;
    while (*p) {
      char* end = nullptr;
      const double v = std::strtod(p, &end);
      if (end == p || !std::isfinite(v)) {
        n = -1;
        break;
      }
      if (n == variables) {
        n = variables + 1;
        break;
      }
      row[static_cast<size_t>(n++)] = v;
      p = end;
      while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    }
    if (n != variables) {
      error = "line " + std::to_string(line_number) +
              (n < 0            ? ": a value that is not a finite number"
               : n > variables ? ": more than " + std::to_string(variables) + " values"
                               : ": " + std::to_string(n) + " values instead of " + std::to_string(variables));
      break;
    }
    rows.insert(rows.end(), row.begin(), row.end());
  }
  // Rows left over: any non-blank line after the last row taken.
  while (more && error.empty() && !*more) {
    const int got = read_record_line(f, line);
    if (got < 0) break;
    *more = got == 0 || line.find_first_not_of(" \t\r") != std::string::npos;
  }
  // A file without a single row would clear the curves for nothing.
  if (error.empty() && rows.empty() && max_rows > 0) error = "no rows after its header line";
  if (!error.empty()) rows.clear();
  return error.empty();
}
