// XML_TB_DOC: one XML file in the xml_tb layout (the aircraft XML data file
// and every XML results file). Elements are addressed by dotted paths such
// as "root.Control.FCS.SAS.K_p"; every element carries the attributes
// size ("rows cols"), idx (decimal text) and type ("struct", "double",
// "char" or "cell"). Numbers are written with six significant digits and
// '.' as the decimal point whatever the locale; a matrix is stored column
// by column in the file and handed back row by row by readMatrix.
//
// The layer checks no schema and prints nothing: readers return false when
// a path is missing, writers return false when the parent is missing (no
// intermediate element is ever created: write each level with writeStruct
// first). Callers turn false results into messages (xml_util.h).
//
// Used as a local object for one load or one save, on the main thread.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <vector>

// The view of one element that a lookup returns. It owns its texts.
struct XML_TB_FIELD {
  TiXmlElement* element = nullptr;  // none when the lookup failed
  std::string name;                 // the element's name
  std::string size_text;            // the size attribute as written
  std::string idx_text;             // the idx attribute as written
  std::string type;                 // the type attribute
  std::string value_text;           // element text ("char"/"double" with cols != 0)
  double value = 0;                 // first number of value_text ("double" only)
  int rows = 0;                     // first number of size, 0..kMaxValues
  int cols = 0;                     // second number of size, 0..kMaxValues
  int idx = 0;                      // idx read as a decimal integer
  // True when the size attribute asked for more than kMaxValues values (or
  // for a dimension beyond it) and rows/cols were cut down to fit.
  bool size_capped = false;

  // No element, every text empty, every number 0.
  void init();
  // Element none, value, rows, cols and idx 0; the texts are kept.
  void reset();
  // The rows x cols numbers of value_text in text order. Missing or
  // unreadable ones are delivered as 0, numbers beyond rows x cols are
  // left out; *complete (when given) is true only when the text holds
  // exactly rows x cols numbers and nothing else, and the size was not cut.
  std::vector<double> values(bool* complete = nullptr) const;
  // How many numbers value_text holds before its first text that is no
  // number (its end when there is none); *bad (when given) receives that
  // text as written, or is emptied.
  std::size_t count_numbers(std::string* bad = nullptr) const;
  // True when value_text is exactly one number (blanks around it allowed);
  // *number receives it.
  bool one_number(double* number) const;
};

class XML_TB_DOC {
 public:
  // Most numbers a numeric field may deliver (a size attribute asking for
  // more is cut down, so a crafted file cannot make a reader allocate
  // without bound).
  static constexpr int kMaxValues = 1 << 22;

  bool loaded = false;    // set by a successful load
  bool modified = false;  // set by newDocument and by every successful write
  TiXmlDocument document;

  // Empties the document, then appends the declaration and the top element
  // "root" (xml_tb_version "3.2.1", idx "1", type "struct", size "1 1").
  void newDocument();
  // Loads a file; clears modified; loaded := success. A file nesting its
  // elements deeper than the parser can follow (256 levels) fails like a
  // malformed one.
  bool load(const std::string& path);
  // Why the last load failed: "<path>: line <n>: <reason>" (empty after a
  // successful load).
  std::string load_error;
  // Writes the document when it was modified (to path, or, when path is
  // empty, under the name it was loaded from), whole (save_file_whole): a
  // file that cannot be written completely keeps what it held. False when
  // nothing was modified or the file could not be written; save_error then
  // says "<path>: <reason>".
  bool save(const std::string& path = std::string());
  std::string save_error;

  // The element at the dotted path whose every level has idx == idx_text.
  XML_TB_FIELD findField(const std::string& path, const std::string& idx_text) const;
  // Why a lookup of path by idx "1" finds nothing although the path's
  // elements are there by name: the first element of the path that is
  // present only with another idx (or none) is named as it stands ("root.
  // LandGear.NWheels has idx \"2\": it is present, but a lookup by idx \"1\"
  // finds nothing, so what it holds is not read") and *line is its line.
  // Empty (and *line 0) when the lookup finds the element, or when an
  // element of the path is not there under any idx.
  std::string idxFault(const std::string& path, int* line) const;
  // The line of the loaded file that holds the element at path (idx "1"),
  // or of the deepest element of the path that is there; 0 when none is.
  int lineOf(const std::string& path) const;

  // Readers (idx "1"). Not found (or, for a "double" field, a text that
  // does not start with a number): false, outputs untouched.
  bool readDouble(const std::string& path, double& value) const;
  bool readString(const std::string& path, std::string& text) const;
  // values := rows x cols numbers in text order (file's column order).
  // *complete, when given, tells whether every number was present and the
  // size was not capped.
  bool readVector(const std::string& path, std::vector<double>& values, int& rows, int& cols,
                  bool* complete = nullptr) const;
  // As readVector, then reordered into row order: values[i*cols + j].
  bool readMatrix(const std::string& path, std::vector<double>& values, int& rows, int& cols,
                  bool* complete = nullptr) const;
  // The texts of the cell's items in document order; true when their
  // number equals the cell's size.
  bool readCellStrings(const std::string& path, std::vector<std::string>& texts) const;

  // Writer core: changes the element found at path with idx_text, or
  // appends a new one below an existing parent (looked up with idx "1").
  // text may be null (no text). Sets modified on success.
  bool setField(const std::string& path, const char* text, const std::string& type, int rows,
                int cols, const std::string& idx_text);
  bool writeStruct(const std::string& path);
  bool writeCell(const std::string& path);
  bool writeDouble(const std::string& path, double value);
  // Writes the list as given (callers hand matrices in column order), each
  // number followed by one blank; size "rows cols" (0 written as 1).
  bool writeVector(const std::string& path, const std::vector<double>& values, int rows, int cols);
  bool writeString(const std::string& path, const std::string& text);
  // Appends one "item" (idx = item number) to an existing cell.
  bool appendCellString(const std::string& path, const std::string& text);
  bool writeCellStrings(const std::string& path, const std::vector<std::string>& texts);
  // Removes the element (and its content); does not set modified.
  bool removeField(const std::string& path, const std::string& idx_text);
};

// A number in the layout's format: six significant digits, general
// notation, '.' as the decimal point in every locale.
std::string xml_tb_format_number(double value);
