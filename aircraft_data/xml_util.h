// XML field access with message collection, and the helpers of the XML
// results writers.
//
// XML_MANAGER wraps the typed reads and writes of an XML_TB_DOC: a failure
// returns false and becomes one message (0 information, 1 warning,
// 2 error) with the caller's source name and line; each message is printed
// on the standard error stream as it arrives and kept for the
// "XML data report", which is shown through the modal-UI gateway. The
// aircraft data object holds one manager; its XML file reader and writer
// go through it. XML_MESSAGE is also the message record of the
// characteristic table sets and of the aerodynamic data checker.
//
// The free functions serve the analyses' results writers: xml_field_check
// prints a "Field not found" line for a failed call, make_path_dirs creates
// a result file's folder, to_column_major reorders a row-major matrix into
// the file's column order and WriteDVectorToXML writes a matrix field (or
// the number 0 when its size is wrong).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/xml_tb_doc.h"

// Message types.
enum { XML_MSG_INFORMATION = 0, XML_MSG_WARNING = 1, XML_MSG_ERROR = 2 };

// Fills names[0..2] with "Information", "Warning    ", "Error      ".
void set_message_type_names(const char* names[3]);

// One message: its type names, its text (at most 255 bytes, cut at a
// character boundary when longer) and its type.
struct XML_MESSAGE {
  const char* type_names[3] = {};
  char text[256] = {};
  int32_t type = 0;

  XML_MESSAGE();
  XML_MESSAGE(const std::string& message_text, int message_type);
  // The name of the message's type ("" for a type outside 0..2).
  const char* TypeName() const;
};

class XML_MANAGER {
 public:
  // Title of the report window.
  static const char kReportTitle[];

  XML_MANAGER() = default;

  // Counts and keeps one message and prints
  // "XML <type name>: <text> (File: <source>, line: <line>)". A type outside
  // 0..2 is refused with a line on the standard error stream.
  void AddMessage(const std::string& text, int type, const char* source, int line);
  // The same with the line of the input file the message is about (0: not
  // known), printed after the source line as "(Input: <file>, line: <n>)"
  // (the kept message is the text alone).
  void AddMessage(const std::string& text, int type, const char* source, int line,
                  const std::string& input, int input_line);
  // The text of the first error kept ("" when there is none).
  std::string FirstErrorText() const;
  // The input line given with the first error kept (0 when there is none
  // or it was not known).
  int FirstErrorLine() const;
  // The input line given with message i (0 when not known or no such
  // message).
  int InputLine(std::size_t i) const { return i < input_lines_.size() ? input_lines_[i] : 0; }
  // Forgets every message; the counts return to 0.
  void Clear();
  // The report text: header, the three totals and the messages of one type
  // (selection 0..2) or of all types (3).
  std::string Report(int selection) const;
  // Shows Report(selection) in the report window titled "XML data report".
  void ShowReport(int selection) const;
  // box: the summary message box; window: the report of every message.
  void PrintSummary(bool box, bool window) const;
  // Writes Report(selection) to an open stream.
  void PrintReport(std::FILE* stream, int selection) const;
  // "Cannot write to field: ..." or "Cannot read from field: ..." for path.
  static std::string FieldMessage(const std::string& path, bool write);

  // Typed access. On failure exactly one message of the given type, source
  // and line is added and false returned (for an element that is there
  // with another idx than "1", the idx as it stands at the element's line); a failed read leaves its outputs
  // untouched (ReadTable always sets rows and cols, 0 when missing).
  bool ReadDouble(const XML_TB_DOC& doc, const std::string& path, double& value, int type,
                  const char* source, int line);
  bool ReadString(const XML_TB_DOC& doc, const std::string& path, std::string& text, int type,
                  const char* source, int line);
  // A matrix in row order. False, with a message, when the field is
  // missing, its size attribute is beyond what a table may hold (shown as
  // written), its size differs from the required one, or its text does not
  // hold exactly the numbers its size says (fewer, more, or a text that is
  // no number).
  bool ReadTable(const XML_TB_DOC& doc, const std::string& path, std::vector<double>& values,
                 int& rows, int& cols, int required_rows, int required_cols, int type,
                 const char* source, int line);
  bool WriteDouble(XML_TB_DOC& doc, const std::string& path, double value, int type,
                   const char* source, int line);
  bool WriteString(XML_TB_DOC& doc, const std::string& path, const std::string& text, int type,
                   const char* source, int line);
  // values already in column order (to_column_major).
  bool WriteTable(XML_TB_DOC& doc, const std::string& path, const std::vector<double>& values,
                  int rows, int cols, int type, const char* source, int line);
  bool WriteStruct(XML_TB_DOC& doc, const std::string& path, int type, const char* source,
                   int line);

  const std::vector<XML_MESSAGE>& Messages() const { return messages_; }
  int InformationCount() const { return information_count_; }
  int WarningCount() const { return warning_count_; }
  int ErrorCount() const { return error_count_; }

 private:
  // The message of a read whose lookup found nothing: the element present
  // with another idx at its own line (XML_TB_DOC::idxFault), else "Cannot
  // read from field" at the line of the nearest element of the path.
  void NotFound(const XML_TB_DOC& doc, const std::string& path, int type, const char* source, int line);

  std::vector<XML_MESSAGE> messages_;
  std::vector<int> input_lines_;  // per message, 0 when not known
  int information_count_ = 0;
  int warning_count_ = 0;
  int error_count_ = 0;
};

// Copies text into a fixed field of size bytes: cut to size - 1 bytes at a
// UTF-8 character boundary when longer, always terminated (nothing is
// written for a null field or size 0).
void copy_text_utf8(char* dest, std::size_t size, const std::string& text);

// Returns result; when it is false prints
// "XML <kind>: \tField not found. ( File: <source>, line <line> )" and the
// call text on the standard error stream.
bool xml_field_check(const char* source, int line, const char* call, bool result,
                     const char* kind);

// Creates the folder part of a file path (and its missing parents) when it
// does not exist. The path's separators are normalised in place. True when
// the folder exists afterwards or the path has no folder part.
bool make_path_dirs(char* path);
bool make_path_dirs(std::string& path);

// Reorders a row-major rows x cols matrix into column-major order in place.
// False, list unchanged, when the list does not hold exactly rows x cols
// values.
bool to_column_major(std::vector<double>& values, int rows, int cols);

// Writes a row-major rows x cols matrix as a matrix field (column order in
// the file); when the size does not match the list, writes the number 0
// instead. Returns the result of the write made.
bool WriteDVectorToXML(const std::vector<double>& values, XML_TB_DOC& doc, const std::string& path,
                       int rows, int cols);
