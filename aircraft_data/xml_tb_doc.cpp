// The xml_tb document layer: dotted-path lookup, the size rule, the writer
// core and the locale-independent number text of every XML file.
#include "aircraft_data/xml_tb_doc.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "foundation/paths.h"
#include "foundation/text_io_locale.h"

namespace {

const char kTopName[] = "root";
const char kLayoutVersion[] = "3.2.1";
const char kItemName[] = "item";

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next white-space separated decimal number of [*p, end). A
// number must end at a blank or at the end of the text; an unreadable
// token stops the reading (false). Independent of the locale.
bool next_number(const char*& p, const char* end, double& value) {
  while (p < end && is_blank(*p)) ++p;
  if (p >= end) return false;
  const char* start = p;
  if (*start == '+' && start + 1 < end && *(start + 1) != '-') ++start;
  double v = 0;
  std::from_chars_result r = std::from_chars(start, end, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument || r.ptr == start) return false;
  if (r.ptr < end && !is_blank(*r.ptr)) return false;
  // Out of range: from_chars leaves v untouched; take what the C library
  // makes of it (huge -> inf, tiny -> 0 or subnormal) under the "C" locale.
  if (r.ec == std::errc::result_out_of_range) {
    C_NUMERIC_SCOPE c_numbers;
    const std::string token(start, r.ptr);
    v = std::strtod(token.c_str(), nullptr);
  }
  value = v;
  p = r.ptr;
  return true;
}

// Reads a decimal integer (optional sign) after leading blanks; 0 when
// there is none; clamped to the int range.
int next_int(const char*& p, const char* end) {
  while (p < end && is_blank(*p)) ++p;
  const char* start = p;
  if (start < end && *start == '+') ++start;
  long long v = 0;
  std::from_chars_result r = std::from_chars(start, end, v);
  if (r.ptr == start) return 0;
  p = r.ptr;
  if (r.ec == std::errc::result_out_of_range) return (*start == '-') ? INT_MIN : INT_MAX;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

const char* attribute_or_empty(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? v : "";
}

// Splits at every '.', keeping empty components.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type dot = path.find('.', start);
    if (dot == std::string::npos) {
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, dot - start));
    start = dot + 1;
  }
}

// The size rule: the two numbers that a write puts into the size attribute.
std::string size_attribute(const char* text, const std::string& type, int rows, int cols) {
  long long r = 1, c = 1;
  if (type == "double") {
    r = rows == 0 ? 1 : rows;
    c = cols == 0 ? 1 : cols;
  } else if (type == "char") {
    c = text ? static_cast<long long>(std::strlen(text)) : 0;
  } else if (type == "cell") {
    c = 0;
  }
  return std::to_string(r) + " " + std::to_string(c);
}

void set_attributes(TiXmlElement* e, const std::string& size, const std::string& idx_text,
                    const std::string& type) {
  e->SetAttribute("size", size.c_str());
  e->SetAttribute("idx", idx_text.c_str());
  e->SetAttribute("type", type.c_str());
}

// The deepest element nesting the parser ever meets: the parser descends
// recursively, so a crafted file nested far deeper would exhaust the stack.
// The layout's own files nest fewer than ten levels.
constexpr int kMaxNesting = 256;

// Skips from p to just past the first occurrence of end (or to the end).
std::size_t skip_past(const std::string& text, std::size_t p, const char* end) {
  const std::size_t at = text.find(end, p);
  return at == std::string::npos ? text.size() : at + std::strlen(end);
}

// True when no element of the text is nested deeper than limit. Counts
// start tags the way the parser sees them (comments, CDATA sections,
// declarations and other "<!" / "<?" markup hold no elements; a quoted
// attribute value may hold '>'); anything doubtful counts as one level
// more, never less.
bool nesting_within(const std::string& text, int limit) {
  int depth = 0;
  std::size_t p = 0;
  const std::size_t n = text.size();
  while ((p = text.find('<', p)) != std::string::npos) {
    if (text.compare(p, 4, "<!--") == 0) {
      p = skip_past(text, p + 4, "-->");
    } else if (text.compare(p, 9, "<![CDATA[") == 0) {
      p = skip_past(text, p + 9, "]]>");
    } else if (text.compare(p, 2, "<!") == 0 || text.compare(p, 2, "<?") == 0) {
      p = skip_past(text, p + 2, ">");
    } else if (text.compare(p, 2, "</") == 0) {
      if (depth > 0) --depth;
      p = skip_past(text, p + 2, ">");
    } else {
      if (++depth > limit) return false;
      // To the end of the tag; a value quoted after '=' may hold '>'.
      ++p;
      bool after_equals = false;
      while (p < n && text[p] != '>') {
        const char c = text[p];
        if (after_equals && (c == '"' || c == '\'')) {
          const std::size_t close = text.find(c, p + 1);
          p = close == std::string::npos ? n : close + 1;
          after_equals = false;
          continue;
        }
        if (c == '=') {
          after_equals = true;
        } else if (!is_blank(c)) {
          after_equals = false;
        }
        ++p;
      }
      if (p < n && text[p - 1] == '/' && depth > 0) --depth;  // "<a/>" holds nothing
      if (p < n) ++p;
    }
  }
  return true;
}

// The number (from 1) of the last line of text (1 for an empty text).
int last_line_of(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size()) ++lines;
  }
  return lines;
}

// The line (from 1) of the first document type declaration ("<!DOCTYPE",
// letter case ignored) outside comments and CDATA sections; 0 when there is
// none. The layout has none, and the parser would not follow one: an
// internal subset's declarations would be read as the document's text.
int doctype_line(const std::string& text) {
  std::size_t p = 0;
  while ((p = text.find('<', p)) != std::string::npos) {
    if (text.compare(p, 4, "<!--") == 0) {
      p = skip_past(text, p + 4, "-->");
    } else if (text.compare(p, 9, "<![CDATA[") == 0) {
      p = skip_past(text, p + 9, "]]>");
    } else if (text.size() - p >= 9 && strncasecmp(text.c_str() + p, "<!DOCTYPE", 9) == 0) {
      return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(p), '\n'));
    } else {
      ++p;
    }
  }
  return 0;
}

// The whole content of an open file from its current position.
std::string read_all(std::FILE* file) {
  std::string text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return text;
}

}  // namespace

namespace {

// Appends one number in the layout's format (to_chars works as printf's
// "%.6g" in the "C" locale, whatever the current locale).
void append_number(std::string& text, double value) {
  char buffer[32];
  std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  if (r.ec != std::errc()) {
    text += '0';
    return;
  }
  text.append(buffer, r.ptr);
}

}  // namespace

std::string xml_tb_format_number(double value) {
  std::string text;
  append_number(text, value);
  return text;
}

// ---------------------------------------------------------------- XML_TB_FIELD

void XML_TB_FIELD::init() {
  element = nullptr;
  name.clear();
  size_text.clear();
  idx_text.clear();
  type.clear();
  value_text.clear();
  value = 0;
  rows = cols = idx = 0;
  size_capped = false;
}

void XML_TB_FIELD::reset() {
  element = nullptr;
  value = 0;
  rows = cols = idx = 0;
  size_capped = false;
}

std::vector<double> XML_TB_FIELD::values(bool* complete) const {
  const std::size_t wanted = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  std::vector<double> out(wanted, 0.0);
  const char* p = value_text.data();
  const char* end = p + value_text.size();
  std::size_t got = 0;
  double v = 0;
  while (got < wanted && next_number(p, end, v)) out[got++] = v;
  if (complete) {
    // Anything after the last number the size asks for is one too many.
    while (p < end && is_blank(*p)) ++p;
    *complete = got == wanted && p == end && !size_capped;
  }
  return out;
}

std::size_t XML_TB_FIELD::count_numbers(std::string* bad) const {
  const char* p = value_text.data();
  const char* end = p + value_text.size();
  std::size_t got = 0;
  double v = 0;
  while (next_number(p, end, v)) ++got;
  if (bad) {
    while (p < end && is_blank(*p)) ++p;
    const char* stop = p;
    while (stop < end && !is_blank(*stop)) ++stop;
    bad->assign(p, stop);
  }
  return got;
}

bool XML_TB_FIELD::one_number(double* number) const {
  const char* p = value_text.data();
  const char* end = p + value_text.size();
  double v = 0;
  if (!next_number(p, end, v)) return false;
  while (p < end && is_blank(*p)) ++p;
  if (p != end) return false;
  if (number) *number = v;
  return true;
}

// ---------------------------------------------------------------- XML_TB_DOC

void XML_TB_DOC::newDocument() {
  modified = true;
  document.Clear();
  document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  TiXmlElement* top = new TiXmlElement(kTopName);
  top->SetAttribute("xml_tb_version", kLayoutVersion);
  top->SetAttribute("idx", "1");
  top->SetAttribute("type", "struct");
  top->SetAttribute("size", "1 1");
  document.LinkEndChild(top);
}

bool XML_TB_DOC::load(const std::string& path) {
  modified = false;
  loaded = false;
  load_error.clear();
  // Only a regular file; the parser itself reads CR LF like LF.
  std::FILE* file = fopen_data_file(path.c_str());
  if (!file) {
    load_error = path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
    return false;
  }
  errno = 0;
  const std::string text = read_all(file);
  if (std::ferror(file)) {
    const int error = errno != 0 ? errno : EIO;
    std::fclose(file);
    document.Clear();
    load_error = path + ": cannot be read: " + std::strerror(error);
    return false;
  }
  // The parser ends its text at a zero byte, so one inside an element's
  // text would be met as a cut file at its end: it is refused at its own
  // line (an XML document holds no zero byte anywhere).
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) {
    std::fclose(file);
    document.Clear();
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(zero), '\n'));
    load_error = path + ": line " + std::to_string(line) + ": a zero byte, which an XML file does not hold";
    return false;
  }
  if (const int line = doctype_line(text)) {
    std::fclose(file);
    document.Clear();
    load_error = path + ": line " + std::to_string(line) +
                 ": a document type declaration (<!DOCTYPE ...>), which an aircraft data file does not take";
    return false;
  }
  // A file nesting too deeply for the parser is refused like a malformed one.
  if (!nesting_within(text, kMaxNesting)) {
    std::fclose(file);
    document.Clear();
    load_error = path + ": elements nested more than " + std::to_string(kMaxNesting) + " deep";
    return false;
  }
  std::rewind(file);
  loaded = document.LoadFile(file);
  std::fclose(file);
  if (!loaded) {
    const char* what = document.ErrorDesc();
    // The parser gives no row for a fault it meets at the end of the text (a
    // file cut inside an element): that is the file's last line.
    const int row = document.ErrorRow();
    const std::string where = row > 0 ? "line " + std::to_string(row)
                                      : "line " + std::to_string(last_line_of(text)) + " (the end of the file)";
    load_error = path + ": " + where + ": " + (what && what[0] ? what : "not XML");
  }
  document.SetValue(path);  // the name a save without a path writes to
  return loaded;
}

bool XML_TB_DOC::save(const std::string& path) {
  save_error.clear();
  const std::string name = path.empty() ? document.ValueStr() : path;
  if (!modified) {
    save_error = name + ": nothing was changed";
    return false;
  }
  if (name.empty()) {
    save_error = "no file name";
    return false;
  }
  // TinyXML reports a failed write through the stream's error flag, which
  // the whole-file save checks with the flush and the close.
  const std::string why = save_file_whole(name.c_str(), [this](std::FILE* file) { document.SaveFile(file); });
  if (why.empty()) return true;
  save_error = name + ": " + why;
  return false;
}

int XML_TB_DOC::lineOf(const std::string& path) const {
  if (!loaded) return 0;
  const TiXmlNode* node = &document;
  int line = 0;
  for (const std::string& part : split_path(path)) {
    const TiXmlElement* found = nullptr;
    for (const TiXmlElement* c = node->FirstChildElement(); c; c = c->NextSiblingElement()) {
      if (c->ValueStr() == part && std::string("1") == attribute_or_empty(c, "idx")) {
        found = c;
        break;
      }
    }
    if (!found) break;
    node = found;
    line = found->Row();
  }
  return line;
}

std::string XML_TB_DOC::idxFault(const std::string& path, int* line) const {
  *line = 0;
  if (!loaded && !modified) return std::string();
  const TiXmlNode* node = &document;
  std::string walked;
  for (const std::string& part : split_path(path)) {
    walked += (walked.empty() ? "" : ".") + part;
    const TiXmlElement* found = nullptr;
    const TiXmlElement* named = nullptr;
    for (const TiXmlElement* c = node->FirstChildElement(); c && !found; c = c->NextSiblingElement()) {
      if (c->ValueStr() != part) continue;
      if (std::string("1") == attribute_or_empty(c, "idx")) {
        found = c;
      } else if (!named) {
        named = c;
      }
    }
    if (!found) {
      if (!named) return std::string();
      *line = named->Row();
      const char* idx = named->Attribute("idx");
      return walked + (idx ? " has idx \"" + std::string(idx) + "\"" : std::string(" has no idx attribute")) +
             ": it is present, but a lookup by idx \"1\" finds nothing, so what it holds is not read";
    }
    node = found;
  }
  return std::string();
}

XML_TB_FIELD XML_TB_DOC::findField(const std::string& path, const std::string& idx_text) const {
  XML_TB_FIELD field;
  if (!loaded && !modified) return field;

  const TiXmlNode* node = &document;
  for (const std::string& part : split_path(path)) {
    const TiXmlElement* found = nullptr;
    for (const TiXmlElement* c = node->FirstChildElement(); c; c = c->NextSiblingElement()) {
      if (c->ValueStr() == part && idx_text == attribute_or_empty(c, "idx")) {
        found = c;
        break;
      }
    }
    if (!found) return field;
    node = found;
  }
  // A lookup hands out a writable view of the document it belongs to.
  TiXmlElement* e = const_cast<TiXmlElement*>(node->ToElement());
  if (!e) return field;

  field.element = e;
  field.name = e->ValueStr();
  field.size_text = attribute_or_empty(e, "size");
  const char* p = field.size_text.data();
  const char* end = p + field.size_text.size();
  int rows = next_int(p, end);
  int cols = next_int(p, end);
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  if (cols > kMaxValues) {
    cols = kMaxValues;
    field.size_capped = true;
  }
  if (rows > kMaxValues) {
    rows = kMaxValues;
    field.size_capped = true;
  }
  if (cols > 0 && rows > kMaxValues / cols) {
    rows = kMaxValues / cols;
    field.size_capped = true;
  }
  field.rows = rows;
  field.cols = cols;
  field.idx_text = attribute_or_empty(e, "idx");
  p = field.idx_text.data();
  field.idx = next_int(p, p + field.idx_text.size());
  field.type = attribute_or_empty(e, "type");
  const bool is_double = field.type == "double";
  if ((is_double || field.type == "char") && field.cols != 0) {
    const char* text = e->GetText();
    if (text) field.value_text = text;
  }
  if (is_double) {
    const char* q = field.value_text.data();
    double v = 0;
    if (next_number(q, q + field.value_text.size(), v)) field.value = v;
  }
  return field;
}

bool XML_TB_DOC::readDouble(const std::string& path, double& value) const {
  XML_TB_FIELD field = findField(path, "1");
  if (!field.element) return false;
  // A number field whose text is not a number is not read as 0.
  if (field.type == "double") {
    const char* q = field.value_text.data();
    double v = 0;
    if (!next_number(q, q + field.value_text.size(), v)) return false;
  }
  value = field.value;
  return true;
}

bool XML_TB_DOC::readString(const std::string& path, std::string& text) const {
  XML_TB_FIELD field = findField(path, "1");
  if (!field.element) return false;
  text = field.value_text;
  return true;
}

bool XML_TB_DOC::readVector(const std::string& path, std::vector<double>& values, int& rows,
                            int& cols, bool* complete) const {
  XML_TB_FIELD field = findField(path, "1");
  if (!field.element) return false;
  values = field.values(complete);
  rows = field.rows;
  cols = field.cols;
  return true;
}

bool XML_TB_DOC::readMatrix(const std::string& path, std::vector<double>& values, int& rows,
                            int& cols, bool* complete) const {
  std::vector<double> file_order;
  int r = 0, c = 0;
  if (!readVector(path, file_order, r, c, complete)) return false;
  values.assign(file_order.size(), 0.0);
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) {
      values[static_cast<std::size_t>(i) * c + j] = file_order[static_cast<std::size_t>(j) * r + i];
    }
  }
  rows = r;
  cols = c;
  return true;
}

bool XML_TB_DOC::readCellStrings(const std::string& path, std::vector<std::string>& texts) const {
  XML_TB_FIELD field = findField(path, "1");
  if (!field.element) return false;
  texts.clear();
  for (const TiXmlElement* c = field.element->FirstChildElement(); c; c = c->NextSiblingElement()) {
    const char* text = c->GetText();
    texts.push_back(text ? text : "");
  }
  return texts.size() == static_cast<std::size_t>(field.cols);
}

bool XML_TB_DOC::setField(const std::string& path, const char* text, const std::string& type,
                          int rows, int cols, const std::string& idx_text) {
  const std::string size = size_attribute(text, type, rows, cols);

  XML_TB_FIELD field = findField(path, idx_text);
  if (field.element) {
    set_attributes(field.element, size, idx_text, type);
    TiXmlNode* first = field.element->FirstChild();
    if (text && first && first->ToText()) first->SetValue(text);
    modified = true;
    return true;
  }

  if (path.empty()) return false;
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  // An element without a name would make the saved file unreadable.
  if (dot + 1 == path.size()) return false;
  XML_TB_FIELD parent = findField(path.substr(0, dot), "1");
  if (!parent.element) return false;

  TiXmlElement* e = new TiXmlElement(path.substr(dot + 1));
  set_attributes(e, size, idx_text, type);
  if (text) e->LinkEndChild(new TiXmlText(text));
  parent.element->LinkEndChild(e);
  modified = true;
  return true;
}

bool XML_TB_DOC::writeStruct(const std::string& path) {
  return setField(path, nullptr, "struct", 0, 0, "1");
}

bool XML_TB_DOC::writeCell(const std::string& path) {
  return setField(path, nullptr, "cell", 0, 0, "1");
}

bool XML_TB_DOC::writeDouble(const std::string& path, double value) {
  const std::string text = xml_tb_format_number(value);
  return setField(path, text.c_str(), "double", 0, 0, "1");
}

bool XML_TB_DOC::writeVector(const std::string& path, const std::vector<double>& values, int rows,
                             int cols) {
  std::string text;
  text.reserve(values.size() * 13);
  for (double v : values) {
    append_number(text, v);
    text += ' ';
  }
  return setField(path, text.c_str(), "double", rows, cols, "1");
}

bool XML_TB_DOC::writeString(const std::string& path, const std::string& text) {
  return setField(path, text.c_str(), "char", 0, 0, "1");
}

bool XML_TB_DOC::appendCellString(const std::string& path, const std::string& text) {
  XML_TB_FIELD cell = findField(path, "1");
  if (!cell.element) return false;
  // The raw size numbers (not the capped view): an item is counted on.
  const char* p = cell.size_text.data();
  const char* end = p + cell.size_text.size();
  const int r = next_int(p, end);
  const int c = next_int(p, end);
  if (c == INT_MAX) return false;
  const int n = c + 1;
  const bool ok = setField(path + "." + kItemName, text.c_str(), "char", 0, 0, std::to_string(n));
  if (ok) cell.element->SetAttribute("size", (std::to_string(r) + " " + std::to_string(n)).c_str());
  return ok;
}

bool XML_TB_DOC::writeCellStrings(const std::string& path, const std::vector<std::string>& texts) {
  writeCell(path);
  bool ok = true;
  for (const std::string& text : texts) {
    ok = appendCellString(path, text);
    if (!ok) break;
  }
  return ok;
}

bool XML_TB_DOC::removeField(const std::string& path, const std::string& idx_text) {
  XML_TB_FIELD field = findField(path, idx_text);
  if (!field.element) return false;
  TiXmlNode* parent = field.element->Parent();
  return parent && parent->RemoveChild(field.element);
}
