// File opening and small conversions shared by the readers and writers of
// the aircraft text data folder (tarn_data_txt.cpp, aero_set_files.cpp).
// Internal to the aircraft data model.
#pragma once

#include <cstdio>
#include <string>

namespace tarn_text {

// Opens path for reading; reports it on the standard error stream either way:
// "TARN_DATA: File <path> succesfully opened ( read mode )" or
// "TARN_DATA: Can not open <path> file". Null when it cannot be opened.
FILE* open_read(const std::string& path);

// Opens path for writing; reports "  File <path> succesfully opened ( write
// mode )" or, when it cannot be opened, the line
// "Can not open <path> file for writing" (or "Can not open <path> file" with
// short_failure set). Null when it cannot be opened.
FILE* open_write(const std::string& path, bool short_failure = false);

// The folder part of path (up to and including its last separator), "" when
// it has none.
std::string folder_of(const char* path);

// A number read as a double whose fraction is dropped; values that are not
// finite or do not fit an int give 0.
int truncate_to_int(double value);

}  // namespace tarn_text
