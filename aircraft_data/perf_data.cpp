// Performance data file: reader, writer and the main program's filling from
// the aircraft data object.
#include "aircraft_data/perf_data.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "aircraft_data/tab_data.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "foundation/first_fault.h"
#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/polar_fit.h"
#include "foundation/text_io.h"
#include "foundation/text_numbers.h"
#include "foundation/text_io_locale.h"
#include "foundation/units.h"

using units::kDegToRad;
using units::kRadToDeg;
using units::kStandardGravity_m_s2;

namespace {

using units::kPi;
constexpr double kMetresPerKm = 1000.0;
constexpr double kUnitsPerKilo = 1000.0;  // N per kN, W per kW

// Polar sweep: from the maximum angle of attack down to this angle [deg].
constexpr double kPolarLowestAlpha_deg = -2.0;
// Lift-coefficient iteration of the speed at each polar point.
constexpr int kLiftIterations = 20;
constexpr double kLiftTolerance = 0.001;
constexpr double kSmallestLift = 1e-4;
// Lift coefficients made from the polar's maximum.
// The drag polar CD = CD0 + CL^2 / (pi ARe) describes attached flow: it is
// fitted to the points up to the break of the lift curve - the first
// interval whose lift slope falls below kBreakSlopeFraction of the slope at
// the lowest angles - and never above kAttachedFlowLimit_deg, where
// separation starts on conventional wings (and where a strake's vortex lift
// keeps the lift curve straight while the drag grows as CL tan(alpha)).
constexpr double kAttachedFlowLimit_deg = 15.0;
constexpr double kBreakSlopeFraction = 0.5;
constexpr int kFewestFitPoints = 3;

constexpr double kGroundRunCL = 0.5;
constexpr double kTakeOffLandingFactor = 1.2;
// SFC table made from the average SFC: (power fraction, factor).
constexpr double kSfcRows[2][2] = {{0.6, 0.95}, {0.9, 1.05}};

double* new_array(int n) { return new double[n > 0 ? n : 0](); }
// The same, null when there is not enough memory (a count read from a file).
double* try_new_array(long long n) { return new (std::nothrow) double[n > 0 ? n : 0](); }

void release(double*& a) {
  delete[] a;
  a = nullptr;
}

std::string count_of(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The values of the file, read as rows: a value line or a table row holds
// exactly its numbers, which may stand on as many lines as they take (line
// ends are white space between numbers), and it ends with the line of its
// last value (a remark may follow it there). Comment lines stand between
// rows. A row short of a value, one with a number too many, a word that is
// not a number and a number left after the file's last row are refused
// with the file, the line and what was expected; the reason goes to the
// caller's buffer and the standard error stream.
class PERF_ROWS {
 public:
  // reason gets the whole refusal with the file's name, rule the same
  // from the line on (both of size bytes).
  PERF_ROWS(FILE* f, const char* path, char* reason, char* rule, size_t size)
      : f_(f), path_(path), reason_(reason), rule_(rule), size_(size), rows_(f, false) {}

  // The line of the last value read.
  int Line() const { return rows_.Line(); }

  // Always true, so that a caller can write "if (Refuse(...)) return".
  bool Refuse(int line, const std::string& text) {
    std::snprintf(reason_, size_, "Wrong data file %s (line %d): %s", path_, line, text.c_str());
    std::snprintf(rule_, size_, "line %d: %s", line, text.c_str());
    std::fprintf(stderr, "%s\n", reason_);
    return true;
  }

  // The next row of n numbers into v, each multiplied by factor. True after
  // a refusal; counts, when not empty, says what gives the row its length.
  bool RowRefused(double* v, int n, double factor, const std::string& field, const std::string& counts = "") {
    return Refused([this, v, factor](int count) { return rows_.Row(v, count, factor); }, n, field, counts,
                   " is not a number");
  }

  // The next row of whole numbers, one into each target, decimal only:
  // "3", "+3", "3.0" and "3." are 3; a word that is no decimal integer
  // ("0x33", "1x"), a fraction or a number beyond the range of an int is
  // refused as the file writes it. The row is read as numbers first, so
  // that a row that does not end with its line is named as such.
  bool IntsRefused(std::initializer_list<int*> targets, const std::string& field, const std::string& counts = "") {
    std::vector<int*> to(targets);
    std::vector<std::string> words(to.size());
    const int n = static_cast<int>(to.size());
    auto row = [this, &words](int count) {
      return rows_.RowOf(count, [&words](std::string_view word, int i) {
        // The word ends in its own marker while this runs.
        double value = 0;
        if (text_to_whole_doubles(word.data(), &value, 1) != 1) return false;
        words[static_cast<size_t>(i)] = std::string(word);
        return true;
      });
    };
    if (Refused(row, n, field, counts, " is not an integer")) return true;
    std::vector<int> v(to.size());
    for (size_t i = 0; i < to.size(); ++i) {
      if (text_to_whole_int(words[i].c_str(), &v[i])) continue;
      const std::string fault = *scan_number_fault() ? std::string(scan_number_fault()) : words[i] + " is not an integer";
      clear_scan_number_fault();
      return Refuse(Line(), field + ": " + fault);
    }
    for (size_t i = 0; i < to.size(); ++i) *to[i] = v[i];
    return false;
  }

  // After the last row: true (refused) when a number is left up to the end
  // of the file; counts says what the file's counts give.
  bool NumbersLeftRefused(const std::string& counts) {
    int line = 0;
    std::string word;
    const long long left = rows_.NumbersLeft(&line, &word);
    if (left <= 0) return false;
    return Refuse(line, word + " stands after the file's last value: the file holds " +
                            std::to_string(left) + (left == 1 ? " number" : " numbers") +
                            " more than its value lines and counts give (" + counts + ")");
  }

 private:
  // One row; no_number is how a word that is not a number is named.
  bool Refused(const std::function<int(int)>& row, int n, const std::string& field, const std::string& counts,
               const char* no_number) {
    const int converted = row(n);
    const std::string given = counts.empty() ? "" : " (" + counts + ")";
    if (converted >= n && !rows_.RunsOn()) return false;
    if (converted >= n) {
      return Refuse(rows_.RowFirstLine(),
                    field + " does not end with its line: line " + std::to_string(rows_.Line()) +
                        " holds another number after its " + count_of(n, "value", "values") +
                        " (a value missing or one too many" + (counts.empty() ? "" : "; " + counts) + ")");
    }
    if (*scan_number_fault()) {
      std::string fault = scan_number_fault();
      const std::string as_number = " is not a number";
      if (fault.size() > as_number.size() &&
          fault.compare(fault.size() - as_number.size(), as_number.size(), as_number) == 0)
        fault.replace(fault.size() - as_number.size(), as_number.size(), no_number);
      return Refuse(rows_.Line(), field + ": " + fault);
    }
    if (rows_.StoppedAtRemark()) {
      // A comment inside a row: the row is short at the line of its last value.
      return Refuse(rows_.Line(), field + ": the line holds " + std::to_string(converted) + " of its " +
                                      count_of(n, "value", "values") + given);
    }
    if (converted > 0) {
      return Refuse(rows_.Line(), field + ": the file ends after " + std::to_string(converted) + " of its " +
                                      count_of(n, "value", "values") + given);
    }
    const int line = last_line_number(f_);
    const std::string after = line > 0 ? " (after line " + std::to_string(line) + ")" : " (it holds no value line)";
    std::snprintf(reason_, size_, "Wrong data file %s: the file ends before the line of %s%s", path_, field.c_str(),
                  after.c_str());
    std::snprintf(rule_, size_, "the file ends before the line of %s%s", field.c_str(), after.c_str());
    std::fprintf(stderr, "%s\n", reason_);
    return true;
  }

  FILE* f_;
  const char* path_;
  char* reason_;
  char* rule_;
  size_t size_;
  TABLE_ROWS rows_;
};

int fail(FILE* f) {
  std::fclose(f);
  return 1;
}

// What a value of the file must be. Every number is finite and within
// kMaxDataMagnitude, the bound of the aircraft readers; the rule adds a sign.
enum VALUE_RULE { ANY_SIGN, NOT_NEGATIVE, POSITIVE };

// The rule of each value that the computations divide by or burn: reference
// area, MTOW, the maximum lift coefficients, the drag polar's CD0 and ARe,
// the drag coefficient of every polar point and the specific fuel
// consumption must be positive; the fuel mass, the
// maximum power or thrust and the values of the power table must not be
// negative (an aircraft without fuel still has a polar, a climb and a
// take-off); the fuel mass must also stay below the MTOW (checked where
// both are read). The power table's axes must ascend (kind 1: its
// altitudes must differ; checked per row).
constexpr VALUE_RULE kAreaRule = POSITIVE;
constexpr VALUE_RULE kMassRule = POSITIVE;
constexpr VALUE_RULE kFuelRule = NOT_NEGATIVE;
constexpr VALUE_RULE kMaxLiftRule = POSITIVE;
constexpr VALUE_RULE kGroundLiftRule = ANY_SIGN;
constexpr VALUE_RULE kParabolaRule = POSITIVE;
constexpr VALUE_RULE kPolarPointRule = ANY_SIGN;
constexpr VALUE_RULE kPolarDragRule = POSITIVE;
constexpr VALUE_RULE kSfcRule = POSITIVE;
constexpr VALUE_RULE kMaxPowerRule = NOT_NEGATIVE;
constexpr VALUE_RULE kPowerTableRule = NOT_NEGATIVE;
constexpr VALUE_RULE kPowerAxisRule = ANY_SIGN;
constexpr VALUE_RULE kPowerFractionRule = ANY_SIGN;

// Empty when v keeps the rule, else what it must be.
const char* rule_fault(double v, VALUE_RULE rule) {
  if (!data_value_ok(v)) return "not a finite number within the data bound";
  if (rule == POSITIVE && !(v > 0.0)) return "it must be positive";
  if (rule == NOT_NEGATIVE && v < 0.0) return "it must not be negative";
  return "";
}

// The fuel is part of the take-off mass: the aircraft without it still
// weighs something.
bool fuel_below_mtow(double fuel, double mtow) { return fuel < mtow; }

}  // namespace

std::string range_inputs_fault(double mtow, double fuel, double sfc) {
  // Every digit a field can hold: a fuel mass a gram below the take-off
  // mass reads as such.
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::string(text);
  };
  auto said = [&number](const char* field, double v, const char* unit, const char* why) {
    return std::string(field) + " (" + number(v) + unit + ") refused: " + why;
  };
  if (*rule_fault(mtow, kMassRule)) return said("Max TO mass", mtow, " kg", rule_fault(mtow, kMassRule));
  if (*rule_fault(fuel, kFuelRule)) return said("Fuel mass", fuel, " kg", rule_fault(fuel, kFuelRule));
  if (!fuel_below_mtow(fuel, mtow)) {
    const std::string why = "it must be below the Max TO mass (" + number(mtow) + " kg)";
    return said("Fuel mass", fuel, " kg", why.c_str());
  }
  if (*rule_fault(sfc, kSfcRule)) return said("Current SFC", sfc, "", rule_fault(sfc, kSfcRule));
  return "";
}

// ---------------------------------------------------------------- base

PERF_DATA_BASE::~PERF_DATA_BASE() { DeleteArrays(); }

void PERF_DATA_BASE::AfterRead() {}

void PERF_DATA_BASE::DeleteArrays() {
  release(dPolarCL);
  release(dPolarAoA);
  release(dPolarCD);
  release(dPower);
  release(dAlt);
  release(dPar);
  release(dSFCtab);
  release(dPpct);
  release(dPowerFirst);
}

int PERF_DATA_BASE::Read(const char* path) {
  cReadError[0] = '\0';
  cReadRule[0] = '\0';
  FILE* f = (path && *path) ? fopen_data_file(path) : nullptr;
  if (!f) {
    const int error = (path && *path) ? errno : ENOENT;
    if (error == EINVAL) {
      std::fprintf(stderr, "%s is not a regular file\n", path);
    } else {
      std::fprintf(stderr, "Can not open %s file\n", path ? path : "");
    }
    std::snprintf(cReadError, sizeof cReadError, "Can not open %s file: %s", path ? path : "",
                  error == EINVAL ? "not a regular file" : std::strerror(error));
    std::snprintf(cReadRule, sizeof cReadRule, "%s", cReadError);
    return 1;
  }
  return ReadOpen(f, path);
}

int PERF_DATA_BASE::ReadOpen(FILE* f, const char* path) {
  cReadError[0] = '\0';
  cReadRule[0] = '\0';
  DeleteArrays();

  // The values as rows over lines; each row holds exactly its numbers.
  static_assert(sizeof cReadError == sizeof cReadRule, "one size for both texts");
  PERF_ROWS rows(f, path, cReadError, cReadRule, sizeof cReadError);
  // The tables the counts give, for a number left after the last row.
  std::string tables;
  auto add_table = [&tables](const std::string& table) { tables += (tables.empty() ? "" : ", ") + table; };
  // A count is taken only as far as the rest of the file can hold its
  // numbers, so a short file never allocates for a huge table.
  auto fits = [f](long long numbers) { return numbers <= max_numbers_left(f); };
  // A value outside its rule refuses the file with the line of the last
  // value read, the field and the value.
  auto refuse = [&rows](const std::string& field, double v, const char* why) {
    return rows.Refuse(rows.Line(), field + " is " + FIRST_FAULT::Number(v) + ": " + why);
  };
  // A kind or count outside what the file format allows: the old message on
  // the error stream, and the reason with the line and the rule.
  auto wrong = [&rows](const char* message, const char* field, int v, const char* rule) {
    std::fprintf(stderr, message, v);
    std::fprintf(stderr, "\n");
    // An integer shown as the file gives it, every digit.
    return rows.Refuse(rows.Line(), std::string(field) + " is " + std::to_string(v) + ": " + rule);
  };
  // A count larger than the rest of the file can hold: refused before
  // anything is allocated, at the line where the file ends, with what the
  // count (on the line just read) called for.
  auto ends_early = [&rows, f](const char* message, int v, const std::string& due) {
    std::fprintf(stderr, message, v);
    std::fprintf(stderr, "\n");
    return rows.Refuse(last_line_of_file(f),
                       "the file ends before " + due + " (line " + std::to_string(rows.Line()) + ")");
  };
  // An array of a count the file gave, null when the memory cannot hold it.
  auto allocated = [&refuse](double* a, const char* field, long long count) {
    return a != nullptr || !refuse(field, static_cast<double>(count), "there is not enough memory for it");
  };
  auto bad = [&refuse](const char* field, double v, VALUE_RULE rule) {
    const char* why = rule_fault(v, rule);
    return *why != '\0' && refuse(field, v, why);
  };
  // Value n (from 1) of a table: the field is named "<field><of><n>", only
  // when the value is refused.
  auto bad_at = [&refuse](const std::string& field, const char* of, int n, double v, VALUE_RULE rule) {
    const char* why = rule_fault(v, rule);
    return *why != '\0' && refuse(field + of + std::to_string(n), v, why);
  };
  auto bad_row = [&bad_at](const std::string& field, const double* v, int n, VALUE_RULE rule) {
    for (int i = 0; i < n; ++i)
      if (bad_at(field, " ", i + 1, v[i], rule)) return true;
    return false;
  };
  // An axis of the power table: each value above the one before it.
  // The altitudes of a single column: in any order, but each only once.
  auto repeated = [&refuse](const std::string& field, const double* v, int n) {
    for (int i = 1; i < n; ++i) {
      for (int k = 0; k < i; ++k) {
        if (v[i] == v[k]) {
          const std::string why = "the values must differ (value " + std::to_string(k + 1) + " is the same)";
          return refuse(field + " " + std::to_string(i + 1), v[i], why.c_str());
        }
      }
    }
    return false;
  };
  auto not_ascending = [&refuse](const std::string& field, const double* v, int n) {
    for (int i = 1; i < n; ++i) {
      if (!(v[i] > v[i - 1])) {
        const std::string why = "the values must ascend (value " + std::to_string(i) + " is " +
                                FIRST_FAULT::Number(v[i - 1]) + ")";
        return refuse(field + " " + std::to_string(i + 1), v[i], why.c_str());
      }
    }
    return false;
  };

  // Mass and geometry.
  if (rows.RowRefused(&dSref, 1, 1.0, "reference area")) return fail(f);
  if (bad("reference area", dSref, kAreaRule)) return fail(f);
  double masses[2] = {dMTOW, dMFuel};
  if (rows.RowRefused(masses, 2, 1.0, "MTOW and fuel mass")) return fail(f);
  dMTOW = masses[0];
  dMFuel = masses[1];
  if (bad("MTOW", dMTOW, kMassRule) || bad("fuel mass", dMFuel, kFuelRule)) return fail(f);
  if (!fuel_below_mtow(dMFuel, dMTOW) && refuse("fuel mass", dMFuel, "it must be below the MTOW")) return fail(f);

  // Aerodynamic data.
  if (rows.IntsRefused({&iAeroKind}, "aero data kind")) return fail(f);
  if (iAeroKind != AERO_MINIMUM && iAeroKind != AERO_PARTIAL && iAeroKind != AERO_FULL &&
      wrong("Wrong aero data kind (%d)", "aero data kind", iAeroKind, "it must be 0, 1 or 2"))
    return fail(f);
  double lift[4] = {dCLmax, dCLg, dCLmaxTO, dCLmaxL};
  if (rows.RowRefused(lift, 4, 1.0, "CLmax, CLg, CLmax(take-off) and CLmax(landing)")) return fail(f);
  dCLmax = lift[0];
  dCLg = lift[1];
  dCLmaxTO = lift[2];
  dCLmaxL = lift[3];
  if (bad("CLmax", dCLmax, kMaxLiftRule) || bad("CLg", dCLg, kGroundLiftRule) ||
      bad("CLmax(take-off)", dCLmaxTO, kMaxLiftRule) || bad("CLmax(landing)", dCLmaxL, kMaxLiftRule))
    return fail(f);
  double parabola[2] = {dCD0, dARe};
  if (rows.RowRefused(parabola, 2, 1.0, "CD0 and ARe")) return fail(f);
  dCD0 = parabola[0];
  dARe = parabola[1];
  if (bad("CD0", dCD0, kParabolaRule) || bad("ARe", dARe, kParabolaRule)) return fail(f);
  if (iAeroKind == AERO_PARTIAL || iAeroKind == AERO_FULL) {
    if (rows.IntsRefused({&NAero}, "number of aero data points")) return fail(f);
    const std::string points_rule = "it must be 1 to " + std::to_string(kMaxPoints);
    if ((NAero < 1 || NAero > kMaxPoints) &&
        wrong("Wrong number of aero data points (%d)", "number of aero data points", NAero, points_rule.c_str()))
      return fail(f);
    if (!fits(3LL * NAero) && ends_early("Wrong number of aero data points (%d)", NAero,
                                         "the " + count_of(NAero, "aero data point", "aero data points") +
                                             " its count gives"))
      return fail(f);
    dPolarCL = try_new_array(NAero);
    dPolarAoA = try_new_array(NAero);
    dPolarCD = try_new_array(NAero);
    if (!allocated(dPolarCL && dPolarAoA ? dPolarCD : nullptr, "number of aero data points", NAero))
      return fail(f);
    const std::string points_given = "the count gives " + count_of(NAero, "point", "points");
    add_table(count_of(NAero, "polar point", "polar points"));
    for (int i = 0; i < NAero; ++i) {
      double point[3] = {};
      if (rows.RowRefused(point, 3, 1.0, "polar point " + std::to_string(i + 1) + " (AoA, CL, CD)", points_given))
        return fail(f);
      dPolarAoA[i] = point[0];
      dPolarCL[i] = point[1];
      dPolarCD[i] = point[2];
      const char* const of_point = " of polar point ";
      if (bad_at("AoA", of_point, i + 1, dPolarAoA[i], kPolarPointRule) ||
          bad_at("CL", of_point, i + 1, dPolarCL[i], kPolarPointRule) ||
          bad_at("CD", of_point, i + 1, dPolarCD[i], kPolarDragRule))
        return fail(f);
    }
  }

  // Power plant.
  // A number left on the line of the value after a table is a row more
  // than its count gives.
  const std::string after_points =
      iAeroKind == AERO_MINIMUM ? "" : "it follows the " + count_of(NAero, "polar point", "polar points") + " of their count";
  if (rows.IntsRefused({&iPlantType}, "power plant type", after_points)) return fail(f);
  if (iPlantType != PLANT_JET && iPlantType != PLANT_PROPELLER &&
      wrong("Wrong power plant type (%d)", "power plant type", iPlantType, "it must be 1 (jet) or 2 (propeller)"))
    return fail(f);
  if (rows.RowRefused(&dSFCavg, 1, 1.0, "average SFC")) return fail(f);
  if (bad("average SFC", dSFCavg, kSfcRule)) return fail(f);
  if (rows.RowRefused(&dPmax, 1, 1.0, "maximum power or thrust")) return fail(f);
  if (bad("maximum power or thrust", dPmax, kMaxPowerRule)) return fail(f);
  if (rows.IntsRefused({&iPowerKind}, "power data kind")) return fail(f);
  if (iPowerKind != POWER_NONE && iPowerKind != POWER_VS_ALTITUDE && iPowerKind != POWER_VS_ALTITUDE_AND_PAR &&
      wrong("Wrong power data kind (%d)", "power data kind", iPowerKind, "it must be 0, 1 or 2"))
    return fail(f);
  if (iPowerKind == POWER_VS_ALTITUDE || iPowerKind == POWER_VS_ALTITUDE_AND_PAR) {
    if (rows.IntsRefused({&iFirstPar}, "first parameter")) return fail(f);
    if (iFirstPar != PAR_MACH && iFirstPar != PAR_VELOCITY &&
        wrong("Wrong parameter (%d)", "first parameter", iFirstPar, "it must be 1 (Mach) or 2 (velocity)"))
      return fail(f);
    if (rows.IntsRefused({&NPar, &NAlt}, "NPar and NAlt")) return fail(f);
    if (iPowerKind == POWER_VS_ALTITUDE && NPar != 1 &&
        wrong("Wrong number of \"Par\" cases (%d)", "NPar", NPar, "it must be 1 for power data kind 1"))
      return fail(f);
    if (NPar < 1 && wrong("Wrong number of \"Par\" cases (%d)", "NPar", NPar, "it must be at least 1"))
      return fail(f);
    if (NAlt < 1 && wrong("Wrong number of \"Alt\" cases (%d)", "NAlt", NAlt, "it must be at least 1"))
      return fail(f);
    const std::string table_rule = "NPar x NAlt must be at most " + std::to_string(kMaxPowerValues);
    if (static_cast<long long>(NPar) * NAlt > kMaxPowerValues &&
        wrong("Wrong number of \"Alt\" cases (%d)", "NAlt", NAlt, table_rule.c_str()))
      return fail(f);
    if (!fits(static_cast<long long>(NPar) * NAlt + NPar + NAlt) &&
        ends_early("Wrong number of \"Alt\" cases (%d)", NAlt,
                   "the " + std::to_string(NPar) + " x " + std::to_string(NAlt) + " table its counts give"))
      return fail(f);
    dPar = try_new_array(NPar);
    dAlt = try_new_array(NAlt);
    dPowerFirst = try_new_array(NAlt);
    dPower = try_new_array(static_cast<long long>(NPar) * NAlt);
    if (!allocated(dPar && dAlt && dPowerFirst ? dPower : nullptr, "NAlt", NAlt)) return fail(f);
    const std::string par_given = "NPar " + std::to_string(NPar) + " gives " + count_of(NPar, "value", "values");
    if (rows.RowRefused(dPar, NPar, 1.0, "1st parameter values", par_given)) return fail(f);
    if (bad_row("1st parameter", dPar, NPar, kPowerAxisRule)) return fail(f);
    if (not_ascending("1st parameter", dPar, NPar)) return fail(f);
    const std::string alt_given = "NAlt " + std::to_string(NAlt) + " gives " + count_of(NAlt, "value", "values");
    if (rows.RowRefused(dAlt, NAlt, kMetresPerKm, "altitudes [km]", alt_given)) return fail(f);
    if (bad_row("altitude [m]", dAlt, NAlt, kPowerAxisRule)) return fail(f);
    // The single column of power kind 1 is sorted by altitude where it is
    // used; the bilinear table of kind 2 needs both axes in order.
    if (iPowerKind == POWER_VS_ALTITUDE_AND_PAR ? not_ascending("altitude [m]", dAlt, NAlt)
                                                : repeated("altitude [m]", dAlt, NAlt))
      return fail(f);
    const std::string rows_given = "NPar " + std::to_string(NPar) + " and NAlt " + std::to_string(NAlt) +
                                   " give " + count_of(NAlt, "row", "rows") + " of " +
                                   count_of(NPar, "value", "values");
    add_table("NPar " + std::to_string(NPar) + " x NAlt " + std::to_string(NAlt) + " power values");
    for (int k = 0; k < NAlt; ++k) {
      double* row = dPower + static_cast<long long>(k) * NPar;
      if (rows.RowRefused(row, NPar, 1.0, "thrust or power of altitude " + std::to_string(k + 1), rows_given))
        return fail(f);
      for (int j = 0; j < NPar; ++j) {
        if (*rule_fault(row[j], kPowerTableRule) &&
            bad_at("thrust or power of altitude " + std::to_string(k + 1), ", value ", j + 1, row[j],
                   kPowerTableRule))
          return fail(f);
      }
      dPowerFirst[k] = row[0];
    }
  }

  // Specific fuel consumption.
  const bool power_table = iPowerKind == POWER_VS_ALTITUDE || iPowerKind == POWER_VS_ALTITUDE_AND_PAR;
  const std::string after_power =
      power_table ? "it follows the power table's " + count_of(NAlt, "row", "rows") + " of NAlt" : "";
  if (rows.IntsRefused({&iSFCstatus}, "SFC status", after_power)) return fail(f);
  if (iSFCstatus != SFC_AVERAGE && iSFCstatus != SFC_TABLE &&
      wrong("Wrong SFC data type (%d)", "SFC status", iSFCstatus, "it must be 1 (average) or 2 (table)"))
    return fail(f);
  if (iSFCstatus == SFC_TABLE) {
    if (rows.IntsRefused({&NSFC}, "number of SFC rows")) return fail(f);
    const std::string rows_rule = "it must be 1 to " + std::to_string(kMaxPoints);
    if ((NSFC < 1 || NSFC > kMaxPoints) &&
        wrong("Wrong number of SFC rows (%d)", "number of SFC rows", NSFC, rows_rule.c_str()))
      return fail(f);
    if (!fits(2LL * NSFC) && ends_early("Wrong number of SFC rows (%d)", NSFC,
                                        "the " + count_of(NSFC, "SFC row", "SFC rows") + " its count gives"))
      return fail(f);
    dSFCtab = try_new_array(NSFC);
    dPpct = try_new_array(NSFC);
    if (!allocated(dSFCtab ? dPpct : nullptr, "number of SFC rows", NSFC)) return fail(f);
    const std::string sfc_given = "the count gives " + count_of(NSFC, "row", "rows");
    add_table(count_of(NSFC, "SFC row", "SFC rows"));
    for (int i = 0; i < NSFC; ++i) {
      double sfc_row[2] = {};
      if (rows.RowRefused(sfc_row, 2, 1.0, "SFC row " + std::to_string(i + 1) + " (power fraction, SFC)",
                          sfc_given))
        return fail(f);
      dPpct[i] = sfc_row[0];
      dSFCtab[i] = sfc_row[1];
      if (bad_at("power fraction", " of SFC row ", i + 1, dPpct[i], kPowerFractionRule) ||
          bad_at("SFC", " of SFC row ", i + 1, dSFCtab[i], kSfcRule))
        return fail(f);
    }
  }

  if (rows.NumbersLeftRefused(tables.empty() ? "no table" : tables)) return fail(f);
  std::fclose(f);
  AfterRead();
  return 0;
}

void PERF_DATA_BASE::Write(FILE* f) const {
  if (!f) return;
  const C_NUMERIC_SCOPE numbers_with_point;
  // A table is written only with its arrays; without them its kind falls
  // back to the one that needs none, so the file always reads back.
  const bool points = NAero >= 1 && dPolarCL && dPolarAoA && dPolarCD;
  const bool power_table = NPar >= 1 && NAlt >= 1 && dPar && dAlt && dPower &&
                           (iPowerKind != POWER_VS_ALTITUDE || NPar == 1);
  const bool sfc_table = NSFC >= 1 && dSFCtab && dPpct;
  int aero_kind = iAeroKind;
  if ((aero_kind == AERO_PARTIAL || aero_kind == AERO_FULL) && !points) aero_kind = AERO_MINIMUM;
  int power_kind = iPowerKind;
  if ((power_kind == POWER_VS_ALTITUDE || power_kind == POWER_VS_ALTITUDE_AND_PAR) &&
      !power_table)
    power_kind = POWER_NONE;
  int sfc_status = iSFCstatus;
  if (sfc_status == SFC_TABLE && !sfc_table) sfc_status = SFC_AVERAGE;

  std::fprintf(f, "#\n#\tPerformance data\n");
  std::fprintf(f, "#\n# Mass and geo data\n#\n");
  std::fprintf(f, "%8.3f\t\t\t\t# Reference area [sq.m]\n", dSref);
  std::fprintf(f, "%10.3f %10.3f\t# MTOW[kg] MFuel [kg]\n", dMTOW, dMFuel);

  std::fprintf(f, "#\n# Aero data\n#\n");
  std::fprintf(f, "%d\t\t\t\t\t\t\t# data kind: 0 - minimum, 1 - partial, 2 - full\n", aero_kind);
  std::fprintf(f, "%6.2f %6.2f %6.2f %6.2f\t# CLmax[-] CLg[-] CLmax(take-off)[-] CLmax(landing)[-]\n",
               dCLmax, dCLg, dCLmaxTO, dCLmaxL);
  std::fprintf(f, "%7.5f %5.2f\t\t\t\t# CD0[-] ARe[-]\n", dCD0, dARe);
  if (aero_kind == AERO_PARTIAL || aero_kind == AERO_FULL) {
    std::fprintf(f, "%d\t\t\t\t\t\t\t# Number of aero data points\n", NAero);
    std::fprintf(f, "# AoA[deg] CL[-] CD[-]\n");
    for (int i = 0; i < NAero; ++i)
      std::fprintf(f, "%6.2f\t%6.2f\t%7.5f\n", dPolarAoA[i], dPolarCL[i], dPolarCD[i]);
  }

  std::fprintf(f, "#\n# Power plant data\n#\n");
  std::fprintf(f, "%d\t# power plant type: 1 - jet , 2- propeller\n", iPlantType);
  std::fprintf(f, "%8.3f\t# Average SFC[kg/(kW*h) (PROP) or SFC[kg/(daN*h) (JET)\n", dSFCavg);
  std::fprintf(f, "%8.3f\t# Maximum power [kW](propeller) or thrus [kN] (jet)\n", dPmax);
  std::fprintf(f,
               "%d\t\t\t# Data kind: 0  - (none),1  - Power (or thrust ) vs Altitude , 2  - "
               "Power ( or thrust ) vs Altitude and Mach number (or Velocity)\n",
               power_kind);
  if (power_kind == POWER_VS_ALTITUDE || power_kind == POWER_VS_ALTITUDE_AND_PAR) {
    std::fprintf(f,
                 "%d\t\t\t# first parameter ( possible values: 1 (Mach [-]), 2 (velocity [m/s]) "
                 ")\n",
                 iFirstPar);
    std::fprintf(f, "%d %d\t\t# NPar - number of 1st parameter cases, NAlt number of Altitude cases\n",
                 NPar, NAlt);
    for (int j = 0; j < NPar; ++j) std::fprintf(f, "%6.2f  ", dPar[j]);
    std::fprintf(f, "\t# 1st parameter\n");
    for (int k = 0; k < NAlt; ++k) std::fprintf(f, "%8.3f  ", dAlt[k] / kMetresPerKm);
    std::fprintf(f, "\t# Altitude [km]\n");
    std::fprintf(f, "# Thrust or power\n");
    for (int k = 0; k < NAlt; ++k) {
      const double* row = dPower + static_cast<long long>(k) * NPar;
      for (int j = 0; j < NPar; ++j) std::fprintf(f, "%8.3f  ", row[j]);
      std::fprintf(f, "\n");
    }
  }

  std::fprintf(f, "#\n# SFC\n#\n");
  std::fprintf(f, "%d\t# SFC status: 1 - use average SFC, 2 - SFC vs power[%c]\n", sfc_status,
               '%');
  if (sfc_status == SFC_TABLE) {
    std::fprintf(f, "%d\n", NSFC);
    std::fprintf(f, "# P[%c] SFC\n", '%');
    for (int i = 0; i < NSFC; ++i) std::fprintf(f, "%5.3f %7.4f\n", dPpct[i], dSFCtab[i]);
  }
}

int PERF_DATA_BASE::ReadsBack(std::string* why) const {
  // The file as Write makes it, in memory, then through the reader.
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (!out) {
    if (why) *why = std::string("the file could not be made in memory: ") + std::strerror(errno);
    return 1;
  }
  Write(out);
  std::fclose(out);
  FILE* in = size > 0 ? fmemopen(text, size, "r") : nullptr;
  int result = 1;
  PERF_DATA_BASE probe;
  if (in) {
    result = probe.ReadOpen(in, "(the performance data as they would be written)");
  } else {
    std::snprintf(probe.cReadRule, sizeof probe.cReadRule, "the file could not be read back from memory");
  }
  std::free(text);
  if (result != 0 && why) *why = probe.cReadRule;
  return result;
}

int PERF_DATA_BASE::WriteFile(const char* path) {
  cWriteError[0] = '\0';
  cWriteReason[0] = '\0';
  const std::string why = platform_write_whole(path, [this](FILE* f) { Write(f); });
  if (why.empty()) return 0;
  std::snprintf(cWriteReason, sizeof cWriteReason, "%s", why.c_str());
  std::snprintf(cWriteError, sizeof cWriteError, "Can not write %s file: %s", path ? path : "", why.c_str());
  std::fprintf(stderr, "%s\n", cWriteError);
  return 1;
}

// ---------------------------------------------------------------- from the aircraft

int TARN_PERF_DATA::SetFromAircraft(TARN_DATA& data, int set) {
  DeleteArrays();
  cRefusal[0] = '\0';
  AIRPLANE_DATA& airplane = data.Airplane;
  iAeroKind = AERO_FULL;
  iPowerKind = POWER_VS_ALTITUDE_AND_PAR;
  // Odd engine types are jets (a negative odd number counts as even).
  iPlantType = airplane.iEngineType % 2 == 1 ? PLANT_JET : PLANT_PROPELLER;
  dMTOW = airplane.dMaxTOMass;
  dMFuel = airplane.dFuelMass;
  const int polar = SetPolar(data, set);

  dSFCavg = airplane.dSFC;
  iSFCstatus = SFC_TABLE;
  NSFC = 2;
  dPpct = new_array(NSFC);
  dSFCtab = new_array(NSFC);
  for (int i = 0; i < NSFC; ++i) {
    dPpct[i] = kSfcRows[i][0];
    dSFCtab[i] = kSfcRows[i][1] * dSFCavg;
  }

  SetPowerPlant(data);
  // What Performance would refuse is not handed to it: first the inputs
  // the Range tab sets, said with its fields, then the polar's fit, then
  // every value of the file as written.
  const std::string inputs = range_inputs_fault(airplane.dMaxTOMass, airplane.dFuelMass, airplane.dSFC);
  std::string read_back;
  if (!inputs.empty()) {
    std::snprintf(cRefusal, sizeof cRefusal,
                  "Performance data refused: the Range tab's %s. No performance data file is written.",
                  inputs.c_str());
  } else if (polar == 0 && ReadsBack(&read_back) != 0) {
    std::snprintf(cRefusal, sizeof cRefusal,
                  "Performance data refused: Performance would refuse its data file (%s). No performance data "
                  "file is written.",
                  read_back.c_str());
  }
  if (cRefusal[0] == '\0') return 0;
  std::fprintf(stderr, "%s\n", cRefusal);
  return 1;
}

// Drag polar of one aerodynamic data set: 51 points from the maximum angle
// of attack down to -2 deg, each at the speed [m/s] that carries the maximum
// take-off mass at 4000 m, then a least-squares fit CD = CD0 + CL^2/(pi ARe).
int TARN_PERF_DATA::SetPolar(TARN_DATA& data, int set) {
  AERO_SET& aero = data.Airplane.Aero[set == 2 ? 1 : 0];
  AERO_DATA& tables = aero.AeroData;
  dSref = aero.S;
  NAero = kPolarPoints;
  dPolarCL = new_array(NAero);
  dPolarAoA = new_array(NAero);
  dPolarCD = new_array(NAero);

  STD_ATMOSPHERE atmosphere;
  atmosphere.Compute(kPolarAltitude_m);
  const double rho = atmosphere.rho;
  const double sound_speed = atmosphere.a;
  double v[kFlightVarCount] = {};
  v[FV_RHO] = rho;
  v[FV_ALT] = kPolarAltitude_m;

  // Mach number and airspeed are held inside the table grids during the
  // sweep; every table's own flags are put back afterwards.
  int saved_extr[AC_COUNT][3] = {};
  for (int i = 0; i < AC_COUNT && i < tables.NAeroChar; ++i)
    for (int axis = 0; axis < 3; ++axis) saved_extr[i][axis] = tables.AeroChar[i]->iExtr[axis];
  INTERP_OPTIONS held = aero.Interp;
  held.Opt[INTERP_OPTIONS::FlagIndex(FV_MACH)] = 0;
  held.Opt[INTERP_OPTIONS::FlagIndex(FV_TAS)] = 0;
  tables.SetInterpOptions(held);

  TAB_DATA& alpha_max_table = *tables.AeroChar[AC_Alfa_max];
  TAB_DATA& cz_table = *tables.AeroChar[AC_Cz];
  TAB_DATA& cx_table = *tables.AeroChar[AC_Cx];

  const double alpha_max = alpha_max_table.Value(v) * kRadToDeg;
  const double step = (alpha_max - kPolarLowestAlpha_deg) / (NAero - 1);
  // Weight over (rho S): V^2 = 2 m g0 / (rho S |C|).
  const double lift_area = rho * dSref;
  double mach = 0.0;
  for (int i = 0; i < NAero; ++i) {
    const double alpha = alpha_max - i * step;
    v[FV_MACH] = mach;
    v[FV_ALPHA_DEG] = alpha;
    v[FV_ALPHA_RAD] = alpha * kDegToRad;
    dPolarAoA[i] = alpha;
    double c = cz_table.Value(v);
    double c_new = c;
    for (int n = 0; n < kLiftIterations; ++n) {
      const double denominator = lift_area * std::fmax(std::fabs(c), kSmallestLift);
      const double speed = denominator > 0.0
                               ? std::sqrt(2.0 * dMTOW * kStandardGravity_m_s2 / denominator)
                               : 0.0;
      mach = std::isfinite(speed) ? speed / sound_speed : 0.0;
      v[FV_MACH] = mach;
      v[FV_TAS] = std::isfinite(speed) ? speed : 0.0;
      c_new = cz_table.Value(v);
      if (std::fabs(c_new - c) <= kLiftTolerance) break;
      c = c_new;
    }
    const double x = cx_table.Value(v);
    if (aero.AxisSystem == 1) {
      dPolarCL[i] = c_new;
      dPolarCD[i] = x;
    } else {
      const double ca = std::cos(alpha * kDegToRad);
      const double sa = std::sin(alpha * kDegToRad);
      dPolarCL[i] = c_new * ca - x * sa;
      dPolarCD[i] = x * ca + c_new * sa;
    }
  }

  dCLmax = dPolarCL[0];
  dCLg = kGroundRunCL;
  dCLmaxTO = dCLmaxL = kTakeOffLandingFactor * dCLmax;
  for (int i = 0; i < AC_COUNT && i < tables.NAeroChar; ++i) {
    for (int axis = 0; axis < 3; ++axis) tables.AeroChar[i]->iExtr[axis] = saved_extr[i][axis];
    tables.AeroChar[i]->Revise();
  }

  return FitPolar();
}

int TARN_PERF_DATA::FitPolar() {
  // The points run from the largest angle of attack down: the lowest angle
  // is the last point. Attached flow ends at the lift curve's break or at
  // the limit, whichever comes first.
  const int last = NAero - 1;
  int first = last;  // the highest point of attached flow
  if (NAero >= 2) {
    const double low_slope =
        (dPolarCL[last - 1] - dPolarCL[last]) / (dPolarAoA[last - 1] - dPolarAoA[last]);
    while (first > 0 && dPolarAoA[first - 1] <= kAttachedFlowLimit_deg + 1e-9) {
      const double slope = (dPolarCL[first - 1] - dPolarCL[first]) /
                           (dPolarAoA[first - 1] - dPolarAoA[first]);
      if (!(slope >= kBreakSlopeFraction * low_slope)) break;
      --first;
    }
  }
  const int n = NAero - first;
  dFitAlpha = NAero > 0 ? dPolarAoA[first] : 0.0;
  double c[2] = {0.0, 0.0};
  int status = -1;
  if (n >= kFewestFitPoints) least_squares_fit2(dPolarCL + first, dPolarCD + first, n, c, &status);
  if (status != 0 || !(c[0] > 0.0) || !(c[1] > 0.0)) {
    std::snprintf(cRefusal, sizeof cRefusal,
                  "Performance data refused: the drag polar fitted over attached flow (%d points, "
                  "alpha up to %.2f deg) gives CD0 = %.5f and CL^2 coefficient %.5f; both must "
                  "be positive. No performance data file is written.",
                  n, dFitAlpha, c[0], c[1]);
    dCD0 = c[0];
    dARe = c[1] > 0.0 ? 1.0 / (kPi * c[1]) : 0.0;
    return 1;
  }
  dCD0 = c[0];
  dARe = 1.0 / (kPi * c[1]);
  return 0;
}

// Power-plant table from the thrust table [N] over (X Mach number or
// airspeed, Y altitude or density), all engines together: thrust [kN] for a
// jet; for a propeller the thrust power T V [kW] over airspeed [m/s], which
// is what the Performance program reads for that plant.
void TARN_PERF_DATA::SetPowerPlant(TARN_DATA& data) {
  AIRPLANE_DATA& airplane = data.Airplane;
  THRUST_DATA* thrust = airplane.Thrust;
  NPar = NAlt = 0;
  iFirstPar = 0;
  dPmax = 0.0;
  if (!thrust || thrust->iDim != 2 || thrust->NX < 1 || thrust->NY < 1 || !thrust->dTab_Val ||
      !thrust->dTab_X || !thrust->dTab_Y) {
    iPowerKind = POWER_NONE;
    return;
  }
  NPar = thrust->NX;
  NAlt = thrust->NY;
  const bool mach_axis = thrust->ParX == FV_MACH;
  const bool propeller = iPlantType == PLANT_PROPELLER;
  iFirstPar = (mach_axis && !propeller) ? PAR_MACH : PAR_VELOCITY;
  dPar = new_array(NPar);
  dAlt = new_array(NAlt);
  dPower = new_array(NPar * NAlt);

  if (thrust->ParY == FV_ALT) {
    for (int k = 0; k < NAlt; ++k) dAlt[k] = thrust->dTab_Y[k];
  } else {
    STD_ATMOSPHERE density;
    double h = 0.0;
    for (int k = 0; k < NAlt; ++k) {
      h = density.AltitudeForDensity(thrust->dTab_Y[k], h);
      dAlt[k] = h;
    }
  }

  STD_ATMOSPHERE atmosphere;
  atmosphere.Compute(0.0);
  const double sea_level_sound_speed = atmosphere.a;
  const double engines = airplane.NEng;
  for (int j = 0; j < NPar; ++j) {
    // A propeller's Mach axis becomes airspeeds at sea level.
    dPar[j] = (propeller && mach_axis) ? thrust->dTab_X[j] * sea_level_sound_speed
                                       : thrust->dTab_X[j];
  }
  for (int k = 0; k < NAlt; ++k) {
    double sound_speed = sea_level_sound_speed;
    if (propeller && mach_axis) {
      atmosphere.Compute(dAlt[k]);
      sound_speed = atmosphere.a;
    }
    for (int j = 0; j < NPar; ++j) {
      const double node_thrust = thrust->dTab_Val[j + thrust->NX * k];
      double value;
      if (!propeller) {
        value = node_thrust / kUnitsPerKilo;
      } else if (!mach_axis) {
        value = node_thrust * dPar[j] / kUnitsPerKilo;
      } else {
        // Thrust at this airspeed and altitude from the table's own lookup.
        const double t = thrust->Value(dPar[j] / sound_speed, thrust->dTab_Y[k]);
        value = t * dPar[j] / kUnitsPerKilo;
      }
      dPower[k * NPar + j] = value * engines;
    }
  }
  // A density axis ascends, so its altitudes descend: the file's altitude
  // axis ascends, rows and all.
  if (NAlt > 1 && dAlt[0] > dAlt[NAlt - 1]) {
    for (int lo = 0, hi = NAlt - 1; lo < hi; ++lo, --hi) {
      std::swap(dAlt[lo], dAlt[hi]);
      for (int j = 0; j < NPar; ++j) std::swap(dPower[lo * NPar + j], dPower[hi * NPar + j]);
    }
  }
  dPmax = dPower[0];
  for (int i = 1; i < NPar * NAlt; ++i) dPmax = std::fmax(dPmax, dPower[i]);
}
