// Shared helpers of the XML aircraft data file (aircraft_xml.h).
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_xml.h"

namespace aircraft_xml {

// NaN is tested first because every comparison with NaN is false, so it would pass both range
// tests and reach the cast. For example, 3e9 gives INT_MAX, -2.7 gives -2 and 2147483647.5 gives
// INT_MAX, the same as its truncation.
int to_int(double value) {
  if (std::isnan(value)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);  // toward zero
}

// vsnprintf writes at most sizeof text bytes, the terminating null included, so a longer message
// is cut there and the string is built from the cut text.
std::string format(const char* fmt, ...) {
  char text[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// The caller must give at least n readable values at p; they are copied in order.
std::vector<double> as_vector(const double* p, long long n) {
  if (!p || n < 1) return {};
  return std::vector<double>(p, p + n);
}

namespace {

// The last component of a dotted path (the field's own name).
std::string field_name(const std::string& path) {
  // A path without a dot is its own name: "root.Aero.AxisSystem" gives "AxisSystem", "Info" gives
  // "Info".
  const std::string::size_type dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The element's text as written, without the blanks around it.
std::string as_written(const XML_TB_FIELD& field) {
  const std::string& t = field.value_text;
  const char* blanks = " \t\r\n\v\f";
  // An all-blank text gives an empty string. Otherwise find_last_not_of cannot miss, so "  3.5\n"
  // gives "3.5".
  const std::string::size_type first = t.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return t.substr(first, t.find_last_not_of(blanks) - first + 1);
}

void refuse(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
            const std::string& why, int line) {
  // The message carries two lines: the caller's line, and the element's own line in the file from
  // lineOf.
  manager.AddMessage(path + ": " + why, XML_MSG_ERROR, kSource, line, doc.document.ValueStr(),
                     doc.lineOf(path));
}

// Why a number is no int once truncated toward zero (empty when it is
// one): every number of the file is a double and an integer field takes its
// whole part (2.9 is 2, -1.5 is -1); one beyond the int range is refused
// with the text as written.
std::string whole_number_fault(const std::string& text, double number, int& value) {
  // NaN is caught before trunc, because trunc keeps NaN and NaN fails both bound tests below. -0.5
  // truncates to -0, which is stored as 0.
  if (std::isnan(number)) return "\"" + text + "\" is not a number";
  const double whole = std::trunc(number);
  if (whole > static_cast<double>(INT_MAX) || whole < static_cast<double>(INT_MIN)) {
    return text + " is beyond the range of an integer (" + std::to_string(INT_MIN) + " .. " +
           std::to_string(INT_MAX) + ")";
  }
  value = static_cast<int>(whole);
  return std::string();
}

// The element's own text, without the blanks around it, whatever its
// attributes say.
std::string raw_text(const XML_TB_FIELD& field) {
  // value_text can be empty when the attributes do not let the element give its text, as
  // dropped_text relies on. So the element's text is read directly and trimmed through a scratch
  // field.
  const char* raw = field.element ? field.element->GetText() : nullptr;
  XML_TB_FIELD shown;
  shown.value_text = raw ? raw : "";
  return as_written(shown);
}

// What keeps an element's text from being read as the type wanted,
// attribute by attribute ("no type attribute and no size attribute",
// "type \"struct\"", "size \"1 0\""); empty when nothing does.
std::string attribute_fault(const XML_TB_FIELD& field, const std::string& wanted) {
  // The caller must pass a field with an element. Both faults can join: a missing type and size "1
  // 0" (no columns) give "no type attribute and size \"1 0\"".
  const char* type = field.element->Attribute("type");
  const char* size = field.element->Attribute("size");
  std::string why;
  if (!type) {
    why = "no type attribute";
  } else if (field.type != wanted) {
    why = "type \"" + field.type + "\"";
  }
  if (!size || field.cols == 0) {
    if (!why.empty()) why += " and ";
    why += size ? "size \"" + field.size_text + "\"" : std::string("no size attribute");
  }
  return why;
}

}  // namespace

std::string table_value_as_written(const XML_TB_DOC& doc, const std::string& table, int rows, int row, int col,
                                   double value) {
  // The file stores the table column after column.
  const std::string text = as_written(doc.findField(table, "1"));
  // Column-major index: with rows 3, row 1 and col 2, the index is 2*3+1 = 7, so seven
  // blank-separated tokens are skipped and the eighth is returned.
  const std::size_t index = static_cast<std::size_t>(col) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(row);
  const char* blanks = " \t\r\n\v\f";
  std::string::size_type start = text.find_first_not_of(blanks);
  // Each step moves past the current token and its blanks. If the text runs out before the index,
  // start becomes npos and the value is formatted instead.
  for (std::size_t i = 0; i < index && start != std::string::npos; ++i) {
    start = text.find_first_not_of(blanks, text.find_first_of(blanks, start));
  }
  return start == std::string::npos ? xml_tb_format_number(value)
                                    : text.substr(start, text.find_first_of(blanks, start) - start);
}

std::string text_as_written(const XML_TB_DOC& doc, const std::string& path) {
  return as_written(doc.findField(path, "1"));
}

// A missing element is passed to ReadDouble only so that the manager adds its own message of the
// caller's type. On a refusal only the local v was written, so value is untouched.
READ_RESULT read_scalar(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                        double& value, int type, int line) {
  const XML_TB_FIELD field = doc.findField(path, "1");
  if (!field.element) {
    manager.ReadDouble(doc, path, value, type, kSource, line);  // its message
    return kMissing;
  }
  double v = 0;
  // A text the attributes do not let the element give is named as written,
  // with the attribute that keeps it from being read.
  const std::string keeps = attribute_fault(field, "double");
  // The attribute fault is named only when the element holds text. An empty element with wrong
  // attributes falls through to the check below and is called "\"\" is not a number".
  if (!keeps.empty() && !raw_text(field).empty()) {
    refuse(manager, doc, path,
           "\"" + raw_text(field) + "\" is not read: the element has " + keeps +
               " (a number is read from type \"double\" with its rows and columns in size)",
           line);
    return kRefused;
  }
  // This also catches a wrong type whose text is empty. one_number refuses "1 2" and "0.3x".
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
  // The message repeats the text as written, so "4294967299" is echoed rather than its double
  // form.
  const std::string fault = whole_number_fault(as_written(doc.findField(path, "1")), number, whole);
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
  // The message names the field by the last component of the path, so "root.Aero.AxisSystem 7" is
  // reported as AxisSystem.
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
  // Read by truncation toward zero, as every integer field (1.9 is 1).
  const double whole = std::trunc(value);
  // Only the bounds set.first..set.last are tested on the whole part. NaN fails both comparisons
  // and is refused; 2.9 is taken as 2.
  if (whole >= static_cast<double>(set.first) && whole <= static_cast<double>(set.last)) return true;
  const std::string written = table_value_as_written(doc, table, rows, row, col, value);
  refuse(manager, doc, table,
         "row " + std::to_string(row + 1) + ": " + value_sets::outside_set(field, written, set), line);
  return false;
}

bool values_in_bound(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& table,
                     const std::vector<double>& values, int cols, int line) {
  // With no columns nothing is checked and the values count as usable.
  if (cols < 1) return true;
  const std::size_t n = static_cast<std::size_t>(cols);
  const int rows = static_cast<int>(values.size() / n);
  // The values are row-major, cols per row. With cols 4, index 9 is row 3, value 2 (both from 1).
  // rows is passed on so the written text can be found in column order. Only the first bad value
  // is reported.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (data_value_ok(values[i])) continue;
    const int row = static_cast<int>(i / n);
    const int col = static_cast<int>(i % n);
    refuse(manager, doc, table,
           "row " + std::to_string(row + 1) + ", value " + std::to_string(col + 1) + " is " +
               table_value_as_written(doc, table, rows, row, col, values[i]) +
               ": not a finite number within the data bound",
           line);
    return false;
  }
  return true;
}

bool table_content_usable(XML_MANAGER& manager, const XML_TB_DOC& doc, const TAB_DATA& tab,
                          const std::string grids[3], const std::string& values, int line) {
  char axis = 0;
  long long index = 0;
  const char* what = tab.ContentFault(&axis, &index);
  if (!what) return true;
  // Values are split by NX. With NX 5, index 12 is row 3, value 3 (from 1). rows is NY for two
  // dimensions, NY*NZ for three and 1 for one.
  if (axis == 'V') {
    // Without a values array there is no value to quote, so only ContentFault's words are given.
    if (!tab.dTab_Val) {
      refuse(manager, doc, values, what, line);
      return false;
    }
    // Rows over Y (and Z), columns over X, as the values are stored.
    const long long nx = tab.NX > 0 ? tab.NX : 1;
    const long long rows = tab.iDim >= 2 ? static_cast<long long>(tab.NY) * (tab.iDim == 3 ? tab.NZ : 1) : 1;
    const int row = static_cast<int>(index / nx);
    const int col = static_cast<int>(index % nx);
    refuse(manager, doc, values,
           "row " + std::to_string(row + 1) + ", value " + std::to_string(col + 1) + " is " +
               table_value_as_written(doc, values, static_cast<int>(rows), row, col, tab.dTab_Val[index]) +
               ": not a finite number within the data bound",
           line);
    return false;
  }
  // Any axis other than 'X' or 'Y' is taken as Z.
  const int a = axis == 'X' ? 0 : axis == 'Y' ? 1 : 2;
  const double* grid = a == 0 ? tab.dTab_X : a == 1 ? tab.dTab_Y : tab.dTab_Z;
  const std::string& path = grids[a];
  if (!grid) {
    refuse(manager, doc, path, what, line);
    return false;
  }
  // A grid is written as one row, so rows 1, row 0 and col index pick the index-th token directly.
  refuse(manager, doc, path,
         "node " + std::to_string(index + 1) + " is " +
             table_value_as_written(doc, path, 1, 0, static_cast<int>(index), grid[index]) + ": " + what,
         line);
  return false;
}

std::string not_read(const XML_TB_DOC& doc, const std::string& path, const char* otherwise) {
  int line = 0;
  const std::string idx = doc.idxFault(path, &line);
  // An empty idxFault means no element of the path stands with another idx. In that case the plain
  // path and otherwise are used.
  if (idx.empty()) return path + otherwise;
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + idx;
}

void missing_error(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, int line) {
  // An element that is there without its idx "1" is named as it stands,
  // with its own line, not as a field below it that is missing.
  int at = 0;
  const std::string idx = doc.idxFault(path, &at);
  if (!idx.empty()) {
    manager.AddMessage(idx, XML_MSG_ERROR, kSource, line, doc.document.ValueStr(), at);
    return;
  }
  manager.AddMessage(path + " is missing", XML_MSG_ERROR, kSource, line, doc.document.ValueStr(),
                     doc.lineOf(path));
}

std::string first_error(const XML_MANAGER& manager, std::size_t from, std::size_t to) {
  const std::vector<XML_MESSAGE>& list = manager.Messages();
  if (to > list.size()) to = list.size();
  std::size_t pick = to;
  for (std::size_t i = from; i < to; ++i) {
    if (list[i].type != XML_MSG_ERROR) continue;
    if (manager.InputLine(i) > 0) {
      pick = i;
      break;
    }
    if (pick == to) pick = i;
  }
  if (pick == to) return std::string();
  std::string text = list[pick].text;
  // One line: a message's second line joins the first.
  for (std::string::size_type at; (at = text.find('\n')) != std::string::npos;) {
    // The blanks that indent the next line are dropped too, so "a\n   b" becomes "a b". A trailing
    // "\n" becomes a single space.
    const std::string::size_type end = text.find_first_not_of(' ', at + 1);
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, " ");
  }
  const int line = manager.InputLine(pick);
  return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + text;
}

bool name_fits(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, const std::string& name,
               std::size_t size, int line) {
  // Strictly less, leaving a byte for the terminating null: size 32 takes names of up to 31 bytes.
  // Size 0 refuses every name and reports a limit of 0.
  if (size > 0 && name.size() < size) return true;
  refuse(manager, doc, path,
         "the name is " + std::to_string(name.size()) + " bytes long; its field holds at most " +
             std::to_string(size > 0 ? size - 1 : 0) + " bytes",
         line);
  return false;
}

bool holds_values(const XML_TB_DOC& doc, const std::string& path) {
  const XML_TB_FIELD field = doc.findField(path, "1");
  if (!field.element) return false;
  // Depth first through the groups below it.
  std::vector<const TiXmlElement*> open = {field.element};
  while (!open.empty()) {
    const TiXmlElement* e = open.back();
    open.pop_back();
    // A child without a type attribute counts as a value too. An element that has no children, or
    // only nested structs, gives false.
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      const char* type = c->Attribute("type");
      if (!type || std::strcmp(type, "struct") != 0) return true;
      open.push_back(c);
    }
  }
  return false;
}

std::string line_prefix(const XML_TB_DOC& doc, const std::string& path) {
  const int line = doc.lineOf(path);
  return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

std::string dropped_text(const XML_TB_DOC& doc, const std::string& path) {
  const XML_TB_FIELD field = doc.findField(path, "1");
  // This speaks only when the read gave no text but the element holds some. A missing element or a
  // text that was read gives "".
  if (!field.element || !field.value_text.empty()) return std::string();
  const std::string text = raw_text(field);
  if (text.empty()) return std::string();
  std::string why = attribute_fault(field, "char");
  if (why.empty()) why = "type \"" + field.type + "\"";  // "double" without its text
  return path + " holds \"" + text + "\" but has " + why +
         " (a text is read from type \"char\" with its length in size): the text is not read";
}

std::string say_no_name(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, int line) {
  const std::string dropped = dropped_text(doc, path);
  const std::string what = dropped.empty() ? path + " is empty" : dropped;
  // The manager's message carries the element's line separately, while the returned note carries
  // it as a "line <n>: " prefix.
  manager.AddMessage(what, dropped.empty() ? XML_MSG_INFORMATION : XML_MSG_WARNING, kSource, line,
                     doc.document.ValueStr(), doc.lineOf(path));
  return line_prefix(doc, path) + what;
}

bool read_number(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                 double& value, int type, int line) {
  // read_scalar writes value only on kRead, so a refused element leaves -1.0.
  value = -1.0;
  return read_scalar(manager, doc, path, value, type, line) == kRead;
}

bool write_matrix(XML_MANAGER& manager, XML_TB_DOC& doc, const std::string& path,
                  std::vector<double> row_major, int rows, int cols, int type, int line) {
  // rows*cols is multiplied in long long so that large counts such as 100000 x 100000 cannot
  // overflow int before the comparison. For example, 2 x 3 needs exactly 6 values.
  const bool size_ok =
      rows > 0 && cols > 0 &&
      static_cast<long long>(rows) * cols == static_cast<long long>(row_major.size());
  if (!size_ok) {
    manager.AddMessage(XML_MANAGER::FieldMessage(path, true), type, kSource, line);
    return false;
  }
  // row_major is a copy taken by value, so it is reordered in place before WriteTable without
  // touching the caller's list.
  to_column_major(row_major, rows, cols);
  return manager.WriteTable(doc, path, row_major, rows, cols, type, kSource, line);
}

}  // namespace aircraft_xml
