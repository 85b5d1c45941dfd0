// XML_MANAGER, XML_MESSAGE and the results writers' XML helpers.
#include "aircraft_data/xml_util.h"

#include <cstring>

#include "foundation/modal_ui.h"
#include "foundation/paths.h"

namespace {

// Source name that WriteDVectorToXML passes to xml_field_check, so its "File:" part names this
// helper.
const char kSource[] = "xml_util";

// FieldMessage builds both of its texts here, with the quoted path between two fixed wordings. For
// example, path "a/b" with write gives: Cannot write to field: "a/b". Check field's name or
// properties.
std::string field_text(const char* wording_before, const std::string& path,
                       const char* wording_after) {
  std::string text = wording_before;
  text += path;
  text += wording_after;
  return text;
}

}  // namespace

// ---------------------------------------------------------------- XML_MESSAGE

void set_message_type_names(const char* names[3]) {
  // All three names are 11 characters wide, so the " : " that Report puts after each name lines up
  // in one column.
  names[XML_MSG_INFORMATION] = "Information";
  names[XML_MSG_WARNING] = "Warning    ";
  names[XML_MSG_ERROR] = "Error      ";
}

// No text and type 0. The names are still filled in so that TypeName works on a default message.
XML_MESSAGE::XML_MESSAGE() { set_message_type_names(type_names); }

XML_MESSAGE::XML_MESSAGE(const std::string& message_text, int message_type) : type(message_type) {
  set_message_type_names(type_names);
  copy_text_utf8(text, sizeof text, message_text);
}

const char* XML_MESSAGE::TypeName() const {
  // A type outside 0..2 indexes nothing and yields "", so printing a bad type still gives a valid
  // string.
  return (type >= 0 && type <= 2 && type_names[type]) ? type_names[type] : "";
}

// ---------------------------------------------------------------- XML_MANAGER

const char XML_MANAGER::kReportTitle[] = "XML data report";

void XML_MANAGER::AddMessage(const std::string& text, int type, const char* source, int line) {
  AddMessage(text, type, source, line, std::string(), 0);
}

void XML_MANAGER::AddMessage(const std::string& text, int type, const char* source, int line,
                             const std::string& input, int input_line) {
  // A message is counted before it is kept. An unknown type is printed and dropped, so neither
  // messages_ nor input_lines_ grows and the two vectors stay index-aligned.
  switch (type) {
    case XML_MSG_INFORMATION: ++information_count_; break;
    case XML_MSG_WARNING: ++warning_count_; break;
    case XML_MSG_ERROR: ++error_count_; break;
    default:
      std::fprintf(stderr, "XML_MANAGER: Wrong type of message (%d)\n", type);
      return;
  }
  messages_.emplace_back(text, type);
  // This is pushed in step with messages_: InputLine(i) and FirstErrorLine read the same index. A
  // negative input line is stored as 0.
  input_lines_.push_back(input_line > 0 ? input_line : 0);
  const XML_MESSAGE& m = messages_.back();
  // The input part is printed only for a positive line; a file name given without a line is left
  // out.
  if (input_line > 0) {
    // m.text is printed, so the console shows the text as kept, already cut to 255 bytes.
    std::fprintf(stderr, "XML %s: %s (File: %s, line: %d) (Input: %s, line: %d)\n", m.TypeName(), m.text,
                 source ? source : "", line, input.c_str(), input_line);
  } else {
    std::fprintf(stderr, "XML %s: %s (File: %s, line: %d)\n", m.TypeName(), m.text, source ? source : "", line);
  }
}

std::string XML_MANAGER::FirstErrorText() const {
  for (const XML_MESSAGE& m : messages_) {
    if (m.type == XML_MSG_ERROR) return m.text;
  }
  return std::string();
}

int XML_MANAGER::FirstErrorLine() const {
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    // The index i is valid in input_lines_ because AddMessage pushes to both vectors together.
    if (messages_[i].type == XML_MSG_ERROR) return input_lines_[i];
  }
  return 0;
}

void XML_MANAGER::Clear() {
  messages_.clear();
  input_lines_.clear();
  information_count_ = warning_count_ = error_count_ = 0;
}

std::string XML_MANAGER::Report(int selection) const {
  // The header and all three totals are always written, whatever the selection and even with no
  // messages.
  std::string report = "\t\tXML data report\n\n";
  report += "Information: " + std::to_string(information_count_) +
            ", Warning(s): " + std::to_string(warning_count_) +
            ", Error(s): " + std::to_string(error_count_) + "\n";
  if (!messages_.empty()) {
    report += "Type\t      Message\n\n";
    for (const XML_MESSAGE& m : messages_) {
      // Selection 3 passes every message; any other value keeps only equal types. Selection 5, for
      // example, gives the headers with no message lines.
      if (selection != 3 && m.type != selection) continue;
      report += m.TypeName();
      report += " : ";
      report += m.text;
      report += "\n\n";
    }
  }
  return report;
}

void XML_MANAGER::ShowReport(int selection) const {
  modal_ui().Report(kReportTitle, Report(selection));
}

void XML_MANAGER::PrintSummary(bool box, bool window) const {
  if (box) {
    char text[160];
    // Errors and warnings get a plural "s" unless the count is exactly 1 (so "0 errors", "1
    // error"); information is never pluralised.
    std::snprintf(text, sizeof text, "XML data report: %d error%s, %d warning%s, %d information", error_count_,
                  error_count_ == 1 ? "" : "s", warning_count_, warning_count_ == 1 ? "" : "s", information_count_);
    modal_ui().Message(text);
  }
  // 3 selects every type.
  if (window) ShowReport(3);
}

void XML_MANAGER::PrintReport(std::FILE* stream, int selection) const {
  if (!stream) return;
  const std::string report = Report(selection);
  // The whole report is written in one call; the stream is neither flushed nor checked.
  std::fwrite(report.data(), 1, report.size(), stream);
}

std::string XML_MANAGER::FieldMessage(const std::string& path, bool write) {
  return write ? field_text("Cannot write to field: \"", path,
                            "\". Check field's name or properties.")
               : field_text("Cannot read from field: \"", path,
                            "\". Check field's name or properties.");
}

void XML_MANAGER::NotFound(const XML_TB_DOC& doc, const std::string& path, int type, const char* source,
                           int line) {
  // An element that is there with another idx is named as it stands, at
  // its own line; otherwise the field and the line of the nearest element
  // of its path that is there.
  int at = 0;
  // idxFault returns a non-empty text only when the element is present under another idx, and it
  // puts that element's line in at.
  const std::string idx = doc.idxFault(path, &at);
  if (!idx.empty()) {
    AddMessage(idx, type, source, line, doc.document.ValueStr(), at);
    return;
  }
  // Every failed read with no idx fault ends up here, as the generic read message.
  AddMessage(FieldMessage(path, false), type, source, line, doc.document.ValueStr(), doc.lineOf(path));
}

bool XML_MANAGER::ReadDouble(const XML_TB_DOC& doc, const std::string& path, double& value,
                             int type, const char* source, int line) {
  if (doc.readDouble(path, value)) return true;
  NotFound(doc, path, type, source, line);
  return false;
}

bool XML_MANAGER::ReadString(const XML_TB_DOC& doc, const std::string& path, std::string& text,
                             int type, const char* source, int line) {
  if (doc.readString(path, text)) return true;
  NotFound(doc, path, type, source, line);
  return false;
}

bool XML_MANAGER::ReadTable(const XML_TB_DOC& doc, const std::string& path,
                            std::vector<double>& values, int& rows, int& cols, int required_rows,
                            int required_cols, int type, const char* source, int line) {
  // These start at 0 and are copied out before any check, so the caller sees the size that was
  // found even when the read is refused.
  int found_rows = 0, found_cols = 0;
  bool complete = true;
  const bool found = doc.readMatrix(path, values, found_rows, found_cols, &complete);
  rows = found_rows;
  cols = found_cols;
  if (!found) {
    NotFound(doc, path, type, source, line);
    return false;
  }
  const int input_line = doc.lineOf(path);
  // An oversized size attribute is reported before the size comparison. Otherwise it would show up
  // as a misleading "Wrong size" message.
  if (!complete) {
    const XML_TB_FIELD field = doc.findField(path, "1");
    if (field.size_capped) {
      AddMessage("The size \"" + field.size_text + "\" of a \"" + path +
                     "\" table asks for more than a table may hold (" +
                     std::to_string(XML_TB_DOC::kMaxValues) + " values).",
                 type, source, line, doc.document.ValueStr(), input_line);
      // Returning here keeps the rule of exactly one message per failure.
      return false;
    }
  }
  // Only the dimensions are compared here. A 2x3 table, for instance, fails a 3x2 requirement even
  // though it holds the same 6 values.
  if (found_rows != required_rows || found_cols != required_cols) {
    AddMessage("Wrong size of a \"" + path + "\" table ( " + std::to_string(found_rows) +
                   " row(s), " + std::to_string(found_cols) +
                   " column(s) ).\n              Required dimension: " +
                   std::to_string(required_rows) + " row(s), " + std::to_string(required_cols) +
                   " column(s).",
               type, source, line, doc.document.ValueStr(), input_line);
    return false;
  }
  // Once the size matches, an incomplete read is explained by recounting the field's text. A
  // non-number is reported first, then too many values, else too few.
  if (!complete) {
    const XML_TB_FIELD field = doc.findField(path, "1");
    std::string bad;
    const std::size_t numbers = field.count_numbers(&bad);
    // The product is taken in size_t so a large rows x cols does not overflow int.
    const std::size_t wanted = static_cast<std::size_t>(found_rows) * static_cast<std::size_t>(found_cols);
    std::string what;
    if (!bad.empty()) {
      // The bad text is numbered after the numbers counted before it. For example, "x" after 4
      // good numbers is reported as value 5.
      what = "\"" + bad + "\" (value " + std::to_string(numbers + 1) + ") in a \"" + path +
             "\" table is not a number.";
    } else if (numbers > wanted) {
      what = "Too many values in a \"" + path + "\" table: " + std::to_string(numbers) +
             " for its size of " + std::to_string(found_rows) + " row(s), " +
             std::to_string(found_cols) + " column(s).";
    } else {
      what = "Too few values in a \"" + path + "\" table ( " + std::to_string(found_rows) +
             " row(s), " + std::to_string(found_cols) + " column(s) ).";
    }
    AddMessage(what, type, source, line, doc.document.ValueStr(), input_line);
    return false;
  }
  return true;
}

bool XML_MANAGER::WriteDouble(XML_TB_DOC& doc, const std::string& path, double value, int type,
                              const char* source, int line) {
  if (doc.writeDouble(path, value)) return true;
  AddMessage(FieldMessage(path, true), type, source, line);
  return false;
}

bool XML_MANAGER::WriteString(XML_TB_DOC& doc, const std::string& path, const std::string& text,
                              int type, const char* source, int line) {
  if (doc.writeString(path, text)) return true;
  AddMessage(FieldMessage(path, true), type, source, line);
  return false;
}

bool XML_MANAGER::WriteTable(XML_TB_DOC& doc, const std::string& path,
                             const std::vector<double>& values, int rows, int cols, int type,
                             const char* source, int line) {
  if (doc.writeVector(path, values, rows, cols)) return true;
  AddMessage(FieldMessage(path, true), type, source, line);
  return false;
}

bool XML_MANAGER::WriteStruct(XML_TB_DOC& doc, const std::string& path, int type,
                              const char* source, int line) {
  if (doc.writeStruct(path)) return true;
  AddMessage(FieldMessage(path, true), type, source, line);
  return false;
}

// ---------------------------------------------------------------- free helpers

void copy_text_utf8(char* dest, std::size_t size, const std::string& text) {
  // Nothing is written, not even a terminator, when there is no room at all.
  if (!dest || size == 0) return;
  std::size_t n = text.size();
  if (n >= size) {
    n = size - 1;
    // Never keep the first bytes of a character whose rest was cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

bool xml_field_check(const char* source, int line, const char* call, bool result,
                     const char* kind) {
  // Prints only on failure and passes result through, so it can wrap a call's return value.
  if (!result) {
    std::fprintf(stderr, "XML %s: \tField not found. ( File: %s, line %d )\n\t\"%s\" \n",
                 kind ? kind : "", source ? source : "", line, call ? call : "");
  }
  return result;
}

bool make_path_dirs(char* path) {
  if (!path) return false;
  const int length = path_dir_length(path);  // also turns the separators to '/'
  // A length of 0 or less means the path has no folder part, so there is nothing to create.
  if (length <= 0) return true;
  std::string folder(path, static_cast<std::size_t>(length));
  // A trailing '/' is stripped before the existence check, but a lone "/" is kept.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (dir_exists(folder.c_str())) return true;
  // ensure_dir reports success as 0.
  return ensure_dir(folder.c_str()) == 0;
}

bool make_path_dirs(std::string& path) {
  if (path.empty()) return true;
  // &path[0] is the string's own buffer, so the separator normalisation shows in the caller's
  // string.
  return make_path_dirs(&path[0]);
}

bool to_column_major(std::vector<double>& values, int rows, int cols) {
  if (rows < 0 || cols < 0) return false;
  const std::size_t r = static_cast<std::size_t>(rows);
  const std::size_t c = static_cast<std::size_t>(cols);
  // A mismatch returns before values is touched.
  if (values.size() != r * c) return false;
  std::vector<double> column_order(values.size());
  for (std::size_t i = 0; i < r; ++i) {
    // Element (i,j) moves from row-major i*c+j to i+j*r. For example, 2x3 [a b c; d e f] stored as
    // a b c d e f becomes a d b e c f.
    for (std::size_t j = 0; j < c; ++j) column_order[i + j * r] = values[i * c + j];
  }
  values.swap(column_order);
  return true;
}

bool WriteDVectorToXML(const std::vector<double>& values, XML_TB_DOC& doc, const std::string& path,
                       int rows, int cols) {
  // The product is taken in long long to avoid int overflow. Zero rows or columns count as a wrong
  // size even for an empty list.
  const bool size_ok = rows > 0 && cols > 0 &&
                       static_cast<long long>(rows) * cols == static_cast<long long>(values.size());
  if (size_ok) {
    // The work is done on a copy, so the caller's row-major list is left as it was.
    std::vector<double> column_order(values);
    // The result is not checked because size_ok has already proved rows x cols equals the list
    // size.
    to_column_major(column_order, rows, cols);
    const bool ok = doc.writeVector(path, column_order, rows, cols);
    if (!ok) {
      xml_field_check(kSource, __LINE__, "xml->writeVector( myField, myVect, iRow, iCol)", ok,
                      "Error");
    }
    return ok;
  }
  std::fprintf(stderr,
               "StabilOutData:WriteDVectorToXML - Wrong size of vector to write at %s field.\n"
               "\tDefault <0> value was written.\n",
               path.c_str());
  // A wrong size still leaves a field at path: the scalar 0.
  const bool ok = doc.writeDouble(path, 0.0);
  if (!ok) xml_field_check(kSource, __LINE__, "xml->writeDouble( myField, 0.0)", ok, "Warning");
  return ok;
}
