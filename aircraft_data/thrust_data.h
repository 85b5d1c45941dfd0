// Thrust characteristic of the power unit (THRUST_DATA): a two-dimensional
// table of maximum thrust [N] over two flight variables, X Mach number (code
// 0) or true airspeed (1), Y air density (2) or altitude (3), plus the degree
// n of thrust fraction = rate fraction^n.
//
// The aircraft data object owns one; the power-unit reader and writer of the
// text data folder, the XML file and the propulsion tab fill it, and the
// flight simulation's engine set looks it up with the two-argument Value on
// every step: linear in both axes, the X argument held inside its grid, the
// Y argument extrapolated beyond it down to zero thrust at most.
#pragma once

#include "aircraft_data/tab_data.h"

class THRUST_DATA : public TAB_DATA {
 public:
  int iDegree = 0;  // degree of thrust fraction versus rate fraction

  THRUST_DATA() = default;
  ~THRUST_DATA() override;

  using TAB_DATA::Value;
  // Thrust [N] at (x, y); 0.0 for an empty table, never below 0.0 (the
  // extrapolation beyond the last altitude or density stops at zero). The
  // table's own iExtr and iOrder are not used. A table that is not
  // two-dimensional answers as a TAB_DATA does, with the same floor.
  double Value(double x, double y) override;

  // Reads a thrust file: the degree line, then a table body. 0 on success,
  // the table and degree replaced; -1 for a missing file, a wrong data file,
  // a table that is not two-dimensional or axis codes outside 0..3, the
  // reason noted (note_data_refusal): the table and degree stay as they were.
  int Read(const char* path, double scale);
  // Read of folder + file (plain concatenation).
  int ReadFromDir(const char* folder, const char* file, double scale);
  // Writes the thrust file folder + file whole (save_file_whole); false
  // when it could not be written, *why (when given) := "<path>: <reason>".
  bool Write(const char* folder, const char* file, std::string* why = nullptr);
  // Replaces the table by nx Mach nodes x, ny altitude nodes y and the
  // nx*ny thrust values val (X fastest, unscaled); codes 0 and 3, degree 3.
  void SetTable(int nx, int ny, const double* x, const double* y, const double* val);

 private:
  // Read into this empty table; on a refusal it is left empty and not valid.
  int ReadFresh(const char* path, double scale);
};
