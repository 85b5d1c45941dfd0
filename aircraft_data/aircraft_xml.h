// Small pieces shared by the readers and writers of the XML aircraft data
// file (tarn_data_xml.cpp for the blocks, aero_set_xml.cpp for the
// aerodynamic sets and table elements). Internal to the aircraft data model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aircraft_data/tab_data.h"
#include "aircraft_data/value_sets.h"
#include "aircraft_data/xml_util.h"

namespace aircraft_xml {

// Source name passed with every field access of the aircraft file.
inline constexpr char kSource[] = "tarn_data";

// Largest count of a compact matrix the readers accept before they size an
// array; a larger count is refused with an error. The wheel, mass-element
// and collision-point counts keep to their ranges in value_sets.h.
inline constexpr int kMaxMatrixCount = 10000;  // each count of a compact matrix

// An integer field stored as a number: truncated toward zero. Values beyond
// the int range saturate (so an absurd count stays absurd and is refused);
// NaN gives INT_MIN.
int to_int(double value);

// printf-style text for a message (cut at 1023 bytes).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// n values from p as a list (empty when p is null or n < 1).
std::vector<double> as_vector(const double* p, long long n);

// How one value element was found.
enum READ_RESULT {
  kRead,     // there and wholly what it must be
  kMissing,  // no element: the manager's "Cannot read from field" message of
             // the caller's type
  kRefused,  // there but not usable: one error naming the element, its
             // line (the message's input line) and the text as written
};

// One number element: its text must be exactly one number ("0.3x", "-25,5"
// or "1 2" are refused). value is changed only when read.
READ_RESULT read_scalar(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                        double& value, int type, int line);
// An integer field: one number (read_scalar) truncated toward zero ("3.0"
// and "3.9" are 3, "-1.5" is -1); a number whose whole part lies beyond the
// int range is refused ("4294967299 is beyond the range of an integer
// (...)").
READ_RESULT read_whole(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                       int& value, int type, int line);
// A whole number within its set ("AxisSystem 7 is not 0 (...) or 1 (...)").
READ_RESULT read_code(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                      const VALUE_SET& set, int& value, int type, int line);
// The value at row, col (from 0) of a table of rows rows read with
// ReadTable, when it holds a code: true when its whole part (truncated
// toward zero) is a member of the set;
// otherwise an error naming the table, its line, the row (from 1), the
// field, the value as written and the set
// ("root.LandGear.Table: row 2: wheel type 9 is not ...").
bool code_in_set(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& table, int rows, int row,
                 int col, const char* field, double value, const VALUE_SET& set, int line);
// An error naming a missing element and the line of the nearest element of
// its path that is there ("root.Control.FCS.Pilot.Yaw.W is missing"), or
// the element of its path that is there with another idx, at its own line
// (XML_TB_DOC::idxFault).
void missing_error(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, int line);
// The text of the value at row, col (from 0) of the table at path, of rows
// rows, as the file writes it (a table is written column after column);
// value formatted when the text does not hold it.
std::string table_value_as_written(const XML_TB_DOC& doc, const std::string& table, int rows, int row, int col,
                                   double value);
// The values of a table read with ReadTable, row by row (cols a row): true
// when each is finite and within the data bound; otherwise an error naming
// the table, its line, the row and the place in it (from 1) of the first
// that is not and its text as written ("root.LandGear.Table: row 1, value 4
// is 1e13: not a finite number within the data bound").
bool values_in_bound(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& table,
                     const std::vector<double>& values, int cols, int line);
// The content of a table filled from the file (TAB_DATA::ContentFault):
// true when every node and value is usable; otherwise an error naming the
// element that holds the first fault (grids[0..2] for the X, Y and Z
// grids, values for the values), its line, the node ("node 3 is nan: a
// node that is not finite") or the row and value ("row 2, value 5 is
// 1e13: not a finite number within the data bound") and its text as
// written.
bool table_content_usable(XML_MANAGER& manager, const XML_TB_DOC& doc, const TAB_DATA& tab,
                          const std::string grids[3], const std::string& values, int line);
// How a note or an error names an element at path that a lookup by idx
// "1" does not find: the element of its path that is there with another
// idx (or none), at its own line ("line 429: root.LandGear.NWheels has idx
// \"2\": it is present, but a lookup by idx \"1\" finds nothing, so what
// it holds is not read"); else the path followed by otherwise
// ("root.LandGear.NWheels is missing").
std::string not_read(const XML_TB_DOC& doc, const std::string& path, const char* otherwise = " is missing");
// The reason of a refused part of the file, from the messages [from, to) of
// the manager: the first error that names a line of the file, else the
// first error; "line <n>: <text>" with a message's second line joined to
// its first ("" when there is no error).
std::string first_error(const XML_MANAGER& manager, std::size_t from, std::size_t to);
// A name of the file stored in a fixed field of size bytes: true when it
// fits (size - 1 bytes at most); otherwise an error naming the element, its
// line, the name's length and the limit, and false - a name is never cut.
bool name_fits(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, const std::string& name,
               std::size_t size, int line);
// True when the element at path holds at least one element that is not a
// group ("struct"): a block written without its values (its read flag was
// 0) holds only its empty groups.
bool holds_values(const XML_TB_DOC& doc, const std::string& path);

// The text of the element at path as written, without the blanks around
// it ("" when there is no element).
std::string text_as_written(const XML_TB_DOC& doc, const std::string& path);

// A text element (a name) that holds a text the layout does not let it
// give: its type is not "char" or its size gives no length (an attribute
// left out or another), so a read gives it as empty. Then what a message
// says of it: "root.Aero.Info holds \"F-16\" but has no type attribute (a
// text is read from type \"char\" with its length in size): the text is not
// read"; empty when the element is missing or gives its text.
std::string dropped_text(const XML_TB_DOC& doc, const std::string& path);
// How a name element without a usable name is said, for the caller's note
// ("line <n>: " + the words of dropped_text, or "root.cGrid is empty"), and
// one message of the manager with the element's line: a warning for a text
// not read, information for an empty element.
std::string say_no_name(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path, int line);
// "line <n>: " for the element at path ("" when the file has no line).
std::string line_prefix(const XML_TB_DOC& doc, const std::string& path);

// One number through the manager into value, which is -1.0 when the read
// fails (the readers' temporary): true when it was read (read_scalar).
bool read_number(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                 double& value, int type, int line);

// Writes a row-major rows x cols matrix (column order in the file). A list
// that does not hold rows x cols values, or an empty size, is not written:
// the write-failure message of the path and false.
bool write_matrix(XML_MANAGER& manager, XML_TB_DOC& doc, const std::string& path,
                  std::vector<double> row_major, int rows, int cols, int type, int line);

}  // namespace aircraft_xml
