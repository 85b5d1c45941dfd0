// Small pieces shared by the readers and writers of the XML aircraft data
// file (tarn_data_xml.cpp for the blocks, aero_set_xml.cpp for the
// aerodynamic sets and table elements). Internal to the aircraft data model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aircraft_data/xml_util.h"

namespace aircraft_xml {

// Source name passed with every field access of the aircraft file.
inline constexpr char kSource[] = "tarn_data";

// Largest counts the readers accept before they size an array; a larger
// count is refused with an error (no file of a real aircraft comes near).
inline constexpr int kMaxWheels = 1000;
inline constexpr int kMaxMassElements = 10000;
inline constexpr int kMaxCollPoints = 100000;
inline constexpr int kMaxMatrixCount = 10000;  // each count of a compact matrix

// An integer field stored as a number: truncated toward zero. Values beyond
// the int range saturate (so an absurd count stays absurd and is refused);
// NaN gives INT_MIN.
int to_int(double value);

// printf-style text for a message (cut at 1023 bytes).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// n values from p as a list (empty when p is null or n < 1).
std::vector<double> as_vector(const double* p, long long n);

// One number through the manager into value, which is -1.0 when the read
// fails (the readers' temporary): true when it was read.
bool read_number(XML_MANAGER& manager, const XML_TB_DOC& doc, const std::string& path,
                 double& value, int type, int line);

// Writes a row-major rows x cols matrix (column order in the file). A list
// that does not hold rows x cols values, or an empty size, is not written:
// the write-failure message of the path and false.
bool write_matrix(XML_MANAGER& manager, XML_TB_DOC& doc, const std::string& path,
                  std::vector<double> row_major, int rows, int cols, int type, int line);

}  // namespace aircraft_xml
