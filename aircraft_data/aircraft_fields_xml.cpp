// Shared helpers of the XML aircraft data file (aircraft_xml.h).
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "aircraft_data/aircraft_xml.h"

namespace aircraft_xml {

int to_int(double value) {
  if (std::isnan(value)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);  // toward zero
}

std::string format(const char* fmt, ...) {
  char text[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

std::vector<double> as_vector(const double* p, long long n) {
  if (!p || n < 1) return {};
  return std::vector<double>(p, p + n);
}

bool read_number(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                 double& value, int type, int line) {
  value = -1.0;
  return manager.ReadDouble(doc, path, value, type, kSource, line);
}

bool write_matrix(XML_MANAGER& manager, XML_TB_DOC& doc, const std::string& path,
                  std::vector<double> row_major, int rows, int cols, int type, int line) {
  const bool size_ok =
      rows > 0 && cols > 0 &&
      static_cast<long long>(rows) * cols == static_cast<long long>(row_major.size());
  if (!size_ok) {
    manager.AddMessage(XML_MANAGER::FieldMessage(path, true), type, kSource, line);
    return false;
  }
  to_column_major(row_major, rows, cols);
  return manager.WriteTable(doc, path, row_major, rows, cols, type, kSource, line);
}

}  // namespace aircraft_xml
