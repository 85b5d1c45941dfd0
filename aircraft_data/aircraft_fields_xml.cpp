// Shared helpers of the XML aircraft data file (aircraft_xml.h).
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <charconv>
#include <system_error>
#include <cstring>
#include <string>
#include <vector>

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

namespace {

// The last component of a dotted path (the field's own name).
std::string field_name(const std::string& path) {
  const std::string::size_type dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The element's text as written, without the blanks around it.
std::string as_written(const XML_TB_FIELD& field) {
  const std::string& t = field.value_text;
  const char* blanks = " \t\r\n\v\f";
  const std::string::size_type first = t.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return t.substr(first, t.find_last_not_of(blanks) - first + 1);
}

void refuse(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
            const std::string& why, int line) {
  manager.AddMessage(path + ": " + why, XML_MSG_ERROR, kSource, line, doc.document.ValueStr(),
                     doc.lineOf(path));
}

// Why a text is no whole number of the int range (empty when it is one),
// in the words of the text files' integer rule.
std::string whole_number_fault(const std::string& text, int& value) {
  std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  const bool digits = i < text.size() &&
                      text.find_first_not_of("0123456789", i) == std::string::npos;
  const std::string range = " is beyond the range of an integer (" + std::to_string(INT_MIN) + " .. " +
                            std::to_string(INT_MAX) + ")";
  if (!digits) {
    // A whole value written another way ("1e+12") is named by its size.
    double v = 0;
    const char* start = text.c_str() + (text[0] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(start, text.c_str() + text.size(), v);
    if (r.ec == std::errc() && v == std::trunc(v) && (v > INT_MAX || v < INT_MIN)) return text + range;
    return text + " is not an integer";
  }
  // Digits only: beyond the range once the value leaves it (leading zeros
  // do not count).
  long long v = 0;
  for (; i < text.size(); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (text[0] == '-') v = -v;
  if (v > INT_MAX || v < INT_MIN) return text + range;
  value = static_cast<int>(v);
  return std::string();
}

}  // namespace

std::string text_as_written(const XML_TB_DOC& doc, const std::string& path) {
  return as_written(doc.findField(path, "1"));
}

READ_RESULT read_scalar(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                        double& value, int type, int line) {
  const XML_TB_FIELD field = doc.findField(path, "1");
  if (!field.element) {
    manager.ReadDouble(doc, path, value, type, kSource, line);  // its message
    return kMissing;
  }
  double v = 0;
  if (field.type != "double" || !field.one_number(&v)) {
    refuse(manager, doc, path, "\"" + as_written(field) + "\" is not a number", line);
    return kRefused;
  }
  value = v;
  return kRead;
}

READ_RESULT read_whole(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                       int& value, int type, int line) {
  double number = 0;
  const READ_RESULT r = read_scalar(manager, doc, path, number, type, line);
  if (r != kRead) return r;
  int whole = 0;
  const std::string fault = whole_number_fault(as_written(doc.findField(path, "1")), whole);
  if (!fault.empty()) {
    refuse(manager, doc, path, fault, line);
    return kRefused;
  }
  value = whole;
  return kRead;
}

READ_RESULT read_code(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                      const VALUE_SET& set, int& value, int type, int line) {
  int code = 0;
  const READ_RESULT r = read_whole(manager, doc, path, code, type, line);
  if (r != kRead) return r;
  if (!value_sets::in_set(set, code)) {
    refuse(manager, doc, path, value_sets::outside_set(field_name(path).c_str(), std::to_string(code), set),
           line);
    return kRefused;
  }
  value = code;
  return kRead;
}

bool code_in_set(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& table, int rows, int row,
                 int col, const char* field, double value, const VALUE_SET& set, int line) {
  if (value == std::trunc(value) && value >= static_cast<double>(set.first) &&
      value <= static_cast<double>(set.last)) {
    return true;
  }
  // The file stores the table column after column: the value's own text.
  const std::string text = as_written(doc.findField(table, "1"));
  const std::size_t index = static_cast<std::size_t>(col) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(row);
  const char* blanks = " \t\r\n\v\f";
  std::string::size_type start = text.find_first_not_of(blanks);
  for (std::size_t i = 0; i < index && start != std::string::npos; ++i) {
    start = text.find_first_not_of(blanks, text.find_first_of(blanks, start));
  }
  const std::string written = start == std::string::npos
                                  ? xml_tb_format_number(value)
                                  : text.substr(start, text.find_first_of(blanks, start) - start);
  refuse(manager, doc, table,
         "row " + std::to_string(row + 1) + ": " + value_sets::outside_set(field, written, set), line);
  return false;
}

void missing_error(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, int line) {
  manager.AddMessage(path + " is missing", XML_MSG_ERROR, kSource, line, doc.document.ValueStr(),
                     doc.lineOf(path));
}

bool holds_values(const XML_TB_DOC& doc, const std::string& path) {
  const XML_TB_FIELD field = doc.findField(path, "1");
  if (!field.element) return false;
  // Depth first through the groups below it.
  std::vector<const TiXmlElement*> open = {field.element};
  while (!open.empty()) {
    const TiXmlElement* e = open.back();
    open.pop_back();
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      const char* type = c->Attribute("type");
      if (!type || std::strcmp(type, "struct") != 0) return true;
      open.push_back(c);
    }
  }
  return false;
}

bool read_number(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                 double& value, int type, int line) {
  value = -1.0;
  return read_scalar(manager, doc, path, value, type, line) == kRead;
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
