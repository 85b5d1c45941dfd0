// SIMPLE_TAB_DATA: the Performance program's own table of one, two or three
// variables, read from a '#'-commented text file, interpolated linearly
// (extrapolated linearly beyond every grid) and printed. No parameter codes:
// the caller passes the arguments in axis order. Messages go to the standard
// error stream with the prefix "TAB_DATA:".
//
// Layout of the values: NX for one variable; NY rows of NX (x fastest) for
// two; NZ planes of NY rows of NX for three. Grids are never scaled; the
// factor of Read and Set multiplies the values only.
#pragma once

#include <cstdio>
#include <string>

class SIMPLE_TAB_DATA {
 public:
  // Largest number of values (NX NY NZ) a table may hold.
  static constexpr long long kMaxValues = 1LL << 24;
  static constexpr int kPathSize = 512;

  SIMPLE_TAB_DATA() = default;
  ~SIMPLE_TAB_DATA();
  SIMPLE_TAB_DATA(const SIMPLE_TAB_DATA&) = delete;
  SIMPLE_TAB_DATA& operator=(const SIMPLE_TAB_DATA&) = delete;

  // Reads folder + name. 0 on success; -1 when the file cannot be opened or
  // its body is wrong (nothing is held then).
  int Read(const char* folder, const char* name, double factor);
  // The body from an open file: 0, or -1 for a wrong dimension or size.
  // The dimension and the counts stand each on a line of their own; the
  // grids and rows may run over several lines, each ending with the line
  // of its last value. A value that is not wholly a number ("1,5", "2x"), a
  // dimension or count beyond the range of an int or written with a
  // fraction, a row short of its values or with a number too many, and
  // (whole_file: the body is the rest of the file, as Read reads it) a
  // number after the last row are refused at their line (NumberFault says
  // which).
  int ReadBody(FILE* f, double factor, bool whole_file = false);
  // After a refused ReadBody: "line N: <field> <value as written> is ...",
  // "line N: <field>: the line holds K of its E values", "line N: <field>
  // does not end with its line: ..." or "line N: <number> stands after the
  // table's last row: ..."; empty when the body was refused for its
  // dimension or size.
  const std::string& NumberFault() const { return number_fault_; }
  // Value at the arguments the dimension uses; 0 without data.
  double Value(double x, double y, double z) const;
  // Replaces the data by copies of the given grids and values x factor.
  void Set(int dim, const double* values, double factor, const double* X, int nx, const double* Y, int ny,
           const double* Z, int nz);
  void Copy(const SIMPLE_TAB_DATA& other);
  // The table in text to f (standard output when null).
  void Print(FILE* f) const;
  void DeleteTabs();

  double* dTab_Val = nullptr;
  double* dTab_X = nullptr;
  double* dTab_Y = nullptr;
  double* dTab_Z = nullptr;
  double* dRow = nullptr;  // NX + 1 values, used while reading
  int iDim = 0;
  int NX = 0, NY = 0, NZ = 0;
  int iRead = 0;  // 1 while data are held

 private:
  std::string number_fault_;
  bool SizesUsable(int dim, int nx, int ny, int nz) const;
  void PrintRows(FILE* f, int plane, const char* y_format) const;
};
