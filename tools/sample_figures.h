// The published figures of the sample aircraft as the sample generator reads
// them from data/sources/: grid tables (a header row holding the column
// breakpoints or column names, then one row per value of the row variable)
// and name,value,unit,note lists. Plain CSV with '.' decimals; no quoting.
//
// Also the unit conversions from the US customary units of the sources to
// the SI units of the aircraft data. A missing file, figure or node throws
// std::runtime_error naming it: the generator must never guess a figure.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/units.h"

using units::kDegToRad;
using units::kFt_m;
using units::kHp_W;
using units::kLbf_N;
using units::kLbm_kg;
using units::kRadToDeg;
using units::kSlug_kg;
using units::kStandardGravity_m_s2;

// Exact conversion factors (international foot and pound, standard gravity).
constexpr double kFt2_m2 = kFt_m * kFt_m;
constexpr double kSlugFt2_kgm2 = kSlug_kg * kFt_m * kFt_m;  // 1.3558179483...

// A grid table: values[r][c] belongs to row node rows[r] and column c.
struct FIGURE_TABLE {
  std::string path;                    // file it came from (for messages)
  std::string corner;                  // first header cell ("alpha_deg/de_deg")
  std::vector<std::string> col_names;  // remaining header cells as written
  std::vector<double> rows;            // first cell of every data row
  std::vector<std::vector<double>> values;

  // The header cells as numbers (throws when one is not a number).
  std::vector<double> ColumnNodes() const;
  // Index of the row whose node equals row (exactly), of the column named
  // name, or of the column whose numeric node equals col; throws when absent.
  int RowIndex(double row) const;
  int ColumnIndex(const std::string& name) const;
  int ColumnIndex(double col) const;
  // Value at the row node and the numeric column node (no interpolation).
  double At(double row, double col) const;
  // One whole column, by name, in row order.
  std::vector<double> Column(const std::string& name) const;
};

// A name,value,unit,note list; values kept as text (some are ranges).
struct FIGURE_LIST {
  std::string path;
  std::map<std::string, std::string> values;

  // The named value as a number; throws when missing or not a number.
  double Get(const std::string& name) const;
};

// Read a figure file; throw std::runtime_error when it cannot be read or a
// data row is malformed.
FIGURE_TABLE read_figure_table(const std::string& path);
FIGURE_LIST read_figure_list(const std::string& path);
