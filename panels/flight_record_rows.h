// The rows of a flight-record text file, read without the record itself or
// any toolkit: the loader of the flight results tab and the fuzz target of
// the reader call the same function.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads the open file from its start: the header line skipped, then one
// row per non-blank line, each exactly `variables` finite numbers, at most
// max_rows rows (the rest of the file is not read; more, when given, is
// set when a non-blank line follows the last row read). True with the rows
// one after another in rows; false with the reason naming the line in
// error ("line N: ...") when a line is longer than a row can be, holds a
// NUL byte or a value that is not a finite number, or has another count of
// values; false with "no rows ..." when the file is empty or holds no row
// after its header line (max_rows above 0). Numbers are read with '.'
// whatever the locale.
bool read_flight_record_rows(FILE* f, int variables, int max_rows, std::vector<double>& rows, std::string& error,
                             bool* more = nullptr);
