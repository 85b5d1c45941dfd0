// DataAnalyzer: one finding per faulty set (signs, typical ranges, missing
// tables, matrix layout, copied compatibility warnings), the clean report,
// the second set, data type 1, selections, refused types and set names
// holding '%'.
#include "aircraft_data/data_analyzer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/units.h"
#include "tests/support/test_support.h"

namespace {

// Typical ranges of the test, kAnalyserNames order (LP, NP, ZQ, MQ, LR, NR,
// ZdH, MdH, LdL, YdV, LdV, NdV, MAPRIM, ZAPRIM, YBETA, LBETA, NBETA).
const ANALYSER_RANGE kRanges[kAnalyserRanges] = {
    {-0.9, -0.1}, {-0.5, 0.5}, {-5.0, -0.5}, {-15.0, -0.5}, {-0.5, 0.8}, {-1.0, -0.005},
    {0.0, 4.0},   {-3.0, 0.0}, {-1.5, 0.0},  {0.0, 1.0},    {-0.1, 0.1}, {-0.5, 0.0},
    {-4.0, 0.0},  {-2.0, 0.0}, {-2.0, 0.0},  {-0.5, 0.5},   {0.0, 0.5}};

// A value of each table that passes every check with kRanges.
double clean_value(int id) {
  // Each value lies inside its kRanges pair and has the sign the sign checks expect. For example,
  // CmdDh -1.0 is negative and inside MdH (-3.0, 0.0), and CldP -0.4 is inside LP (-0.9, -0.1).
  // Tables that no range or sign rule covers fall to 0.3.
  switch (id) {
    case AC_CzdDh: return 0.5;
    case AC_CmdDh: return -1.0;
    case AC_CldDl: return -0.2;
    case AC_CldDv: return 0.02;
    case AC_CndDv: return -0.1;
    case AC_CydDv: return 0.2;
    case AC_CydBeta: return -0.5;
    case AC_CldBeta: return -0.1;
    case AC_CndBeta: return 0.1;
    case AC_CzdQ: return -2.0;
    case AC_CmdQ: return -8.0;
    case AC_Cmda_prim: return -2.0;
    case AC_CldP: return -0.4;
    case AC_CldR: return 0.1;
    case AC_CndP: return -0.05;
    case AC_CndR: return -0.2;
    default: return 0.3;
  }
}

// One-dimensional table over the angle of attack [deg] with two values.
void set_table(TAB_DATA& t, double v0, double v1) {
  // There is one axis, alpha in degrees; the second and third axes are unused, so their node
  // arrays are null with count 0.
  const int par[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  const double x[2] = {0.0, 10.0};
  const double v[2] = {v0, v1};
  // v0 lies at node alpha 0 and v1 at node alpha 10. The finding texts below rely on this, because
  // each spoiled value is put in v1.
  t.Set(1, par, v, 1.0, x, 2, nullptr, 0, nullptr, 0);
}

// Rows of a compact matrix: NAlpha = 2, NMach = 1, every section two
// planes (variable -5 and +5). set_row fills the coefficient columns.
constexpr int kAlpha = 2;
// Each of the sideslip, q, p and r sections, and each control section, has two planes. The basic
// section has only one.
constexpr int kPlanes = 2;
const double kPlaneValue[kPlanes] = {-5.0, 5.0};

// The layout is one basic section of kAlpha rows, then four sections of kPlanes × kAlpha rows,
// giving NRows = 2 × (1 + 4 × 2) = 18. The trailing () zero-fills every cell. Any section variable
// that is not set below stays 0.0, which is exactly what the matrix definition checks require. The
// arrays are allocated with new[] and are not freed in this function.
void fill_aero_table(AERO_TABLE& t) {
  t.NAlpha = kAlpha;
  t.NMach = 1;
  t.Nbeta = t.Nq = t.Np = t.Nr = kPlanes;
  t.NCols = AT_NCOLS;
  t.NRows = kAlpha * (1 + 4 * kPlanes);
  t.dTable = new double[t.NRows * t.NCols]();
  t.dAlphaT = new double[kAlpha]{0.0, 10.0};
  t.dMachT = new double[1]{0.2};
  // Section variable column of the basic plane (none), sideslip, q, p, r.
  const int var_col[5] = {-1, AT_BETA, AT_Q, AT_P, AT_R};
  int row = 0;
  for (int s = 0; s < 5; ++s) {
    // s == 0 is the basic section, where every section variable is zero, so it needs only a single
    // plane.
    const int planes = s == 0 ? 1 : kPlanes;
    for (int pl = 0; pl < planes; ++pl) {
      for (int a = 0; a < kAlpha; ++a, ++row) {
        double* r = t.dTable + row * AT_NCOLS;
        r[AT_ALPHA] = t.dAlphaT[a];
        r[AT_MACH] = 0.2;
        // Only the section's own variable column gets ±5. For example, rows of section 3 hold AT_P
        // = -5 or +5, while AT_BETA, AT_Q and AT_R stay 0.
        if (var_col[s] >= 0) r[var_col[s]] = kPlaneValue[pl];
        r[AT_CZ] = 0.5;
        r[AT_CX] = 0.03;
        r[AT_CM] = -0.1;
        // Asymmetric coefficients only where sideslip, p or r are not 0.
        const bool asymmetric = s == 1 || s == 3 || s == 4;
        r[AT_CY] = asymmetric ? 0.01 * kPlaneValue[pl] : 0.0;
        r[AT_CL] = asymmetric ? -0.002 * kPlaneValue[pl] : 0.0;
        r[AT_CN] = asymmetric ? 0.003 * kPlaneValue[pl] : 0.0;
      }
    }
  }
}

// There are three sections of kPlanes × kAlpha rows, so NRows = 2 × 3 × 2 = 12. Zero-filling keeps
// the other two deflection columns at 0.0 in each row.
void fill_ctrl_table(CTRL_TABLE& t) {
  t.NAlpha = kAlpha;
  t.NMach = 1;
  t.NElevator = t.NRudder = t.NAileron = kPlanes;
  t.NCols = CT_NCOLS;
  t.NRows = kAlpha * 3 * kPlanes;
  t.dTable = new double[t.NRows * t.NCols]();
  t.dAlphaT = new double[kAlpha]{0.0, 10.0};
  t.dMachT = new double[1]{0.2};
  const int var_col[3] = {CT_ELEVATOR, CT_RUDDER, CT_AILERON};
  int row = 0;
  for (int s = 0; s < 3; ++s)
    for (int pl = 0; pl < kPlanes; ++pl)
      for (int a = 0; a < kAlpha; ++a, ++row) {
        double* r = t.dTable + row * CT_NCOLS;
        r[CT_ALPHA] = t.dAlphaT[a];
        r[CT_MACH] = 0.2;
        // Only the section's own deflection column gets ±5; the other two stay 0.0.
        r[var_col[s]] = kPlaneValue[pl];
        r[CT_CZ] = 0.5;
        r[CT_CM] = -0.1;
      }
}

// Row index of plane pl, angle-of-attack node a of section s of the
// AeroTable (0 basic, 1 sideslip, 2 q, 3 p, 4 r) or the CtrlTable (0
// elevator, 1 rudder, 2 ailerons).
int aero_row(int s, int pl, int a) { return s == 0 ? a : kAlpha * (1 + (s - 1) * kPlanes + pl) + a; }
// Example: ctrl_row(2, 1, 1) = 2 × (2 × 2 + 1) + 1 = 11, which is the last of the 12 rows.
// Likewise aero_row(2, 0, 0) = 2 × (1 + 2 + 0) = 6.
int ctrl_row(int s, int pl, int a) { return kAlpha * (s * kPlanes + pl) + a; }

// It returns a reference, so a test can overwrite one cell of a set that is already built and
// spoil exactly one value.
double& aero_cell(AERO_SET& set, int s, int pl, int a, int col) {
  return set.AeroTable.dTable[aero_row(s, pl, a) * AT_NCOLS + col];
}
double& ctrl_cell(AERO_SET& set, int s, int pl, int a, int col) {
  return set.CtrlTable.dTable[ctrl_row(s, pl, a) * CT_NCOLS + col];
}

// A set of data type 0 that passes every check.
void make_clean_set(AERO_SET& set, const char* name) {
  // Info is the set name that the findings print as "( name )". The "%s" format copies it
  // literally and truncates it to the buffer.
  std::snprintf(set.Info, sizeof set.Info, "%s", name);
  set.AeroDataType = 0;
  // Both nodes get the same clean value, so a case that changes only the node at alpha 10 is the
  // sole deviation.
  for (int id = 0; id < AC_COUNT; ++id)
    set_table(*set.AeroData.AeroChar[id], clean_value(id), clean_value(id));
  fill_aero_table(set.AeroTable);
  fill_ctrl_table(set.CtrlTable);
}

// Each instance starts with set 1 holding a clean type-0 set named "Clean".
struct AIRCRAFT {
  TARN_DATA data;  // releases the matrices
  AIRCRAFT() { make_clean_set(data.Airplane.Aero[0], "Clean"); }
  AERO_SET& set1() { return data.Airplane.Aero[0]; }
};

// The ranges are filled before every Analyse. The return value is a copy of Messages, so a later
// analysis does not change a list the caller already holds.
std::vector<XML_MESSAGE> analyse(AIRCRAFT& aircraft, DataAnalyzer& checker) {
  checker.SetRanges(kRanges);
  checker.Analyse(aircraft.data.Airplane);
  return checker.Messages;
}

// Every report starts with this title and a blank line, before the counts line.
const char kHeader[] = "\t\tData analysis report\n\n";

// ------------------------------------------------------------ one finding each

struct FINDING_CASE {
  std::string name;
  // Applied to a fresh clean set, this should cause exactly one finding.
  std::function<void(AERO_SET&)> spoil;
  // This is the expected message type, one of XML_MSG_INFORMATION, XML_MSG_WARNING or
  // XML_MSG_ERROR.
  int type;
  std::string text;
};

// It formats a single double into a buffer of 64 chars; longer output is truncated by snprintf.
std::string format(const char* f, double x) {
  char text[64];
  std::snprintf(text, sizeof text, f, x);
  return text;
}

// Where a finding is: the table, its value and node, and how many of the
// table's values share it (the spoiled tables hold two, over alpha 0 and 10
// deg, and the spoiled value is the one at 10 deg).
std::string table_detail(int table, double value) {
  // The value uses %.5g. For example, the CldR range case's 0.81 prints as "0.81", and 0.0 prints
  // as "0".
  return std::string("\t\t") + AERO_DATA::ShortName(table) + " = " + format("%.5g", value) +
         " at alpha 10 deg (1 of 2 values)\n";
}

// A matrix finding: the first value that breaks the rule, its row (from 0)
// with that row's alpha and Mach, and its column.
std::string matrix_detail(const char* matrix, int row, double alpha, int column, double value,
                          int count = 1) {
  // The row is the index from 0 into dTable. The alpha uses %g, so node 10 prints as "10".
  std::string text = std::string("\t\t") + matrix + " row " + std::to_string(row) + " (alpha " +
                     format("%g", alpha) + " deg, Mach 0.2), column " + std::to_string(column) +
                     " = " + format("%.5g", value);
  // A single value gets no suffix. The two-cell pitch-rate case adds " (2 values)".
  if (count > 1) text += " (" + std::to_string(count) + " values)";
  return text + "\n";
}

std::string sign_text(const char* wording, const std::string& detail) {
  // The set name follows the wording in "( … )", and the detail line comes after it.
  return std::string(wording) + " ( Clean )\n" + detail;
}

std::string range_text(const char* wording, double min, double max, const std::string& detail) {
  char numbers[80];
  // %6.4f prints the pair. For example, LR (-0.5, 0.8) becomes "-0.5000 and 0.8000".
  std::snprintf(numbers, sizeof numbers, "%6.4f and %6.4f", min, max);
  return std::string(wording) + "out of range\n\t\tTypical values are between " + numbers +
         " [1/rad] ( Clean )\n" + detail;
}

std::vector<FINDING_CASE> finding_cases() {
  std::vector<FINDING_CASE> cases;
  // Signs: one value of exactly 0.0 (inside the table's range) is wrong.
  struct SIGN {
    const char* name;
    int table;
    double good;
    const char* wording;
  };
  // Each table keeps its good value at alpha 0 and gets 0.0 at alpha 10. Zero counts as a wrong
  // sign for both negative and positive rules, yet it lies inside each table's range. For example,
  // CndBeta's NBETA is (0.0, 0.5). So only the sign finding appears.
  const SIGN signs[] = {
      {"SideForceBeta", AC_CydBeta, -0.5,
       "Wrong sign of side force derivative with respect to sideslip angle\n\t\tThe value "
       "should be negative"},
      {"YawBeta", AC_CndBeta, 0.1,
       "Wrong sign of yawing moment derivative with respect to sideslip angle\n\t\tThe value "
       "sign should be positive"},
      {"LiftElevator", AC_CzdDh, 0.5,
       "Wrong sign of lift force derivative with respect to elevator deflection\n\t\tThe value "
       "sign should be positive"},
      {"PitchElevator", AC_CmdDh, -1.0,
       "Wrong sign of pitching moment derivative with respect to elevator deflection\n\t\tThe "
       "value should be negative"},
      {"RollAilerons", AC_CldDl, -0.2,
       "Wrong sign of rolling moment derivative with respect to ailerons deflection\n\t\tThe "
       "value should be negative"},
      {"YawRudder", AC_CndDv, -0.1,
       "Wrong sign of yawing moment derivative with respect to rudder deflection\n\t\tThe value "
       "should be negative"},
  };
  for (const SIGN& s : signs) {
    // The loop variables are copied into locals so the lambda can capture them by value. The
    // lambda runs after this function has returned.
    const int table = s.table;
    const double good = s.good;
    // The elevator's sign is that of the pitching moment the simulation
    // forms, Cm + CmdDh de, from zero to the deflection (1 deg when no
    // table has an elevator axis).
    const std::string detail =
        table == AC_CmdDh
            ? "\t\tCm + CmdDh de: effective dCm/dde = 0 [1/rad] from 0 at alpha 10 deg, elevator "
              "1 deg (1 of 2 nodes)\n"
            : table_detail(table, 0.0);
    // The case name is "Sign" plus the short label, for example "SignYawRudder", and SCOPED_TRACE
    // shows it.
    cases.push_back({std::string("Sign") + s.name,
                     [table, good](AERO_SET& set) { set_table(*set.AeroData.AeroChar[table], good, 0.0); },
                     XML_MSG_ERROR, sign_text(s.wording, detail)});
  }

  // Ranges: one value beyond the pair, on the side that keeps the sign.
  struct RANGE {
    int table;
    int range;
    bool above;
    const char* wording;
  };
  const RANGE ranges[] = {
      {AC_CzdDh, AR_ZdH, true, "Lift force derivative with respect to elevator deflection "},
      {AC_CmdDh, AR_MdH, false, "Pitching moment derivative with respect to elevator deflection "},
      {AC_CldDl, AR_LdL, false, "Rolling moment derivative with respect to ailerons deflection "},
      {AC_CldDv, AR_LdV, true, "Rolling moment derivative with respect to rudder deflection "},
      {AC_CndDv, AR_NdV, false, "Yawing moment derivative with respect to rudder deflection "},
      {AC_CydDv, AR_YdV, true, "Side force derivative with respect to rudder deflection "},
      {AC_CydBeta, AR_YBETA, false, "Side force derivative with respect to sideslip angle "},
      {AC_CldBeta, AR_LBETA, true, "Rolling moment derivative with respect to sideslip angle "},
      {AC_CndBeta, AR_NBETA, true, "Yawing moment derivative with respect to sideslip angle "},
      {AC_CzdQ, AR_ZQ, true, "Lift force derivative with respect to pitch rate "},
      {AC_CmdQ, AR_MQ, true, "Pitching moment derivative with respect to pitch rate "},
      {AC_Cmda_prim, AR_MAPRIM, false, "Pitching moment derivative with respect to Alpha dot "},
      {AC_CldP, AR_LP, true, "Rolling moment derivative with respect to roll rate "},
      {AC_CldR, AR_LR, true, "Rolling moment derivative with respect to yaw rate "},
      {AC_CndP, AR_NP, true, "Yawing moment derivative with respect to roll rate "},
      {AC_CndR, AR_NR, false, "Yawing moment derivative with respect to yaw rate "},
  };
  for (const RANGE& r : ranges) {
    const int table = r.table;
    // The value steps 0.01 past the limit on the side that keeps the sign right, so only the range
    // check fires. For example, LR above gives 0.8 + 0.01 = 0.81, and NR below gives -1.0 - 0.01 =
    // -1.01, which is still negative.
    const double bad = r.above ? kRanges[r.range].max + 0.01 : kRanges[r.range].min - 0.01;
    cases.push_back({std::string("Range") + AERO_DATA::ShortName(table),
                     [table, bad](AERO_SET& set) {
                       // The alpha 0 node keeps its clean value, so the finding names only the
                       // alpha 10 node, as table_detail states.
                       set_table(*set.AeroData.AeroChar[table], clean_value(table), bad);
                     },
                     XML_MSG_INFORMATION,
                     range_text(r.wording, kRanges[r.range].min, kRanges[r.range].max,
                                table_detail(table, bad))});
  }
  // A table that holds no data: existence only (sign and range skip it).
  cases.push_back({"MissingCheckedTable",
                   [](AERO_SET& set) {
                     // DeleteTabs leaves the table without data. The new name is checked for,
                     // because the existence message opens with cAeroCharName.
                     set.AeroData.AeroChar[AC_CndBeta]->DeleteTabs();
                     std::snprintf(set.AeroData.cAeroCharName[AC_CndBeta], AERO_DATA::kNameSize,
                                   "Weathercock stability");
                   },
                   XML_MSG_INFORMATION,
                   "Weathercock stability data does not exist\n\t\tThe returned value will be 0.0 "
                   "at each time ( Clean )\n"});
  cases.push_back({"MissingUncheckedTable",
                   [](AERO_SET& set) {
                     // CxdQ has no sign or range rule, yet the existence check still reports it.
                     set.AeroData.AeroChar[AC_CxdQ]->DeleteTabs();
                     std::snprintf(set.AeroData.cAeroCharName[AC_CxdQ], AERO_DATA::kNameSize,
                                   "Drag due to pitch rate");
                   },
                   XML_MSG_INFORMATION,
                   "Drag due to pitch rate data does not exist\n\t\tThe returned value will be 0.0 "
                   "at each time ( Clean )\n"});
  // Compact aerodynamic matrix: one message however many rows are wrong.
  const std::string asym = "\n\t\tAsymmetrical coefficients for typical airplanes should be equal to 0.0 ( Clean )\n";
  cases.push_back({"AeroBasicAsymmetric",
                   [](AERO_SET& set) { aero_cell(set, 0, 0, 1, AT_CL) = 0.001; },
                   XML_MSG_INFORMATION,
                   "Wrong aero coefficients data in aero table for beta=q=p=r=0.0" + asym +
                       matrix_detail("AeroTable", aero_row(0, 0, 1), 10, AT_CL, 0.001)});
  cases.push_back({"AeroPitchRateAsymmetric",
                   [](AERO_SET& set) {
                     // Two wrong cells are set, at rows aero_row(2, 0, 0) = 6 and aero_row(2, 1,
                     // 1) = 9. The message names the first one and counts both.
                     aero_cell(set, 2, 0, 0, AT_CY) = 0.02;
                     aero_cell(set, 2, 1, 1, AT_CN) = -0.02;
                   },
                   XML_MSG_INFORMATION,
                   "Wrong aero coefficients data in aero table for q!=0 and beta=p=r=0.0" + asym +
                       matrix_detail("AeroTable", aero_row(2, 0, 0), 0, AT_CY, 0.02, 2)});
  const std::string zero_rates = " angular velocities should be equal to 0.0 ( Clean )\n";
  cases.push_back({"AeroBasicSideslip",
                   [](AERO_SET& set) { aero_cell(set, 0, 0, 1, AT_BETA) = 2.0; },
                   XML_MSG_WARNING,
                   "Wrong aero table definition for main aero coefficient section\n\t\tSideslip "
                   "angle, q, p and r" + zero_rates +
                       matrix_detail("AeroTable", aero_row(0, 0, 1), 10, AT_BETA, 2.0)});
  cases.push_back({"AeroSideslipSectionRate",
                   [](AERO_SET& set) { aero_cell(set, 1, 1, 0, AT_Q) = 1.0; },
                   XML_MSG_WARNING,
                   "Wrong aero table definition for sideslip angle section\n\t\tQ, p and r" +
                       zero_rates + matrix_detail("AeroTable", aero_row(1, 1, 0), 0, AT_Q, 1.0)});
  cases.push_back({"AeroPitchSectionRoll",
                   [](AERO_SET& set) { aero_cell(set, 2, 0, 1, AT_P) = 1.0; },
                   XML_MSG_WARNING,
                   "Wrong aero table definition for q angular velocity section\n\t\tSideslip "
                   "angle, p and r" + zero_rates +
                       matrix_detail("AeroTable", aero_row(2, 0, 1), 10, AT_P, 1.0)});
  cases.push_back({"AeroRollSectionSideslip",
                   [](AERO_SET& set) { aero_cell(set, 3, 1, 1, AT_BETA) = -1.0; },
                   XML_MSG_WARNING,
                   "Wrong aero table definition for p angular velocity section\n\t\tSideslip "
                   "angle, q and r" + zero_rates +
                       matrix_detail("AeroTable", aero_row(3, 1, 1), 10, AT_BETA, -1.0)});
  cases.push_back({"AeroYawSectionRoll",
                   [](AERO_SET& set) { aero_cell(set, 4, 1, 1, AT_P) = 3.0; },
                   XML_MSG_WARNING,
                   "Wrong aero table definition for r angular velocity section\n\t\tSideslip "
                   "angle, q and p" + zero_rates +
                       matrix_detail("AeroTable", aero_row(4, 1, 1), 10, AT_P, 3.0)});
  // Compact control matrix.
  const std::string zero_defl = " deflection angles should be equal to 0.0 ( Clean )\n";
  cases.push_back({"CtrlElevatorSection",
                   [](AERO_SET& set) { ctrl_cell(set, 0, 1, 0, CT_RUDDER) = 1.0; },
                   XML_MSG_WARNING,
                   "Wrong control table definition for elevator section\n\t\tRudder and ailerons" +
                       zero_defl + matrix_detail("CtrlTable", ctrl_row(0, 1, 0), 0, CT_RUDDER, 1.0)});
  cases.push_back({"CtrlRudderSection",
                   [](AERO_SET& set) { ctrl_cell(set, 1, 0, 1, CT_AILERON) = -2.0; },
                   XML_MSG_WARNING,
                   "Wrong control table definition for rudder section\n\t\tElevator and ailerons" +
                       zero_defl + matrix_detail("CtrlTable", ctrl_row(1, 0, 1), 10, CT_AILERON, -2.0)});
  cases.push_back({"CtrlAileronSection",
                   [](AERO_SET& set) { ctrl_cell(set, 2, 1, 1, CT_ELEVATOR) = 4.0; },
                   XML_MSG_WARNING,
                   "Wrong control table definition for ailerons section\n\t\tElevator and rudder" +
                       zero_defl + matrix_detail("CtrlTable", ctrl_row(2, 1, 1), 10, CT_ELEVATOR, 4.0)});
  // The characteristic sets' compatibility warnings are copied as warnings.
  cases.push_back({"CompatibilityWarning",
                   [](AERO_SET& set) {
                     // The copied text is expected verbatim, with no "( Clean )" suffix and no
                     // detail line.
                     set.AeroCharSet.Messages.emplace_back("Elevator table differs at zero",
                                                           XML_MSG_WARNING);
                   },
                   XML_MSG_WARNING, "Elevator table differs at zero"});
  return cases;
}

// Every case builds its own aircraft and checker, so no case sees another case's spoiling or
// messages.
TEST(DataAnalyzer, EachSpoiledSetGivesExactlyItsOneFinding) {
  for (const FINDING_CASE& c : finding_cases()) {
    SCOPED_TRACE(c.name);
    AIRCRAFT aircraft;
    c.spoil(aircraft.set1());
    DataAnalyzer checker;
    const std::vector<XML_MESSAGE> messages = analyse(aircraft, checker);
    EXPECT_EQ(messages.size(), 1u);
    // If the count is wrong, indexing messages[0] could read past the end, so the rest of the case
    // is skipped.
    if (messages.size() != 1u) continue;
    EXPECT_EQ(messages[0].type, c.type);
    EXPECT_EQ(std::string(messages[0].text), c.text);
    EXPECT_EQ(checker.NInformation, c.type == XML_MSG_INFORMATION ? 1 : 0);
    EXPECT_EQ(checker.NWarnings, c.type == XML_MSG_WARNING ? 1 : 0);
    EXPECT_EQ(checker.NErrors, c.type == XML_MSG_ERROR ? 1 : 0);
    // The array is indexed by c.type, so it relies on information, warning and error being 0, 1
    // and 2. The padding gives each name the same width.
    const char* type_name[3] = {"Information", "Warning    ", "Error      "};
    char counts[96];
    std::snprintf(counts, sizeof counts, "Information: %d, Warning(s): %d, Error(s): %d\n",
                  checker.NInformation, checker.NWarnings, checker.NErrors);
    // Selection 3 shows the title, the counts line, a heading and then each message as "Type :
    // text" followed by one more newline.
    EXPECT_EQ(checker.Report(3), std::string(kHeader) + counts + "Type\t      Message\n\n" +
                                     type_name[c.type] + " : " + c.text + "\n");
  }
}

TEST(DataAnalyzer, CleanSetReportsTitleAndZeroCountsOnly) {
  AIRCRAFT aircraft;
  DataAnalyzer checker;
  EXPECT_TRUE(analyse(aircraft, checker).empty());
  const std::string expected =
      std::string(kHeader) + "Information: 0, Warning(s): 0, Error(s): 0\n";
  // For a clean set, every selection from 0 to 3 gives just the title and the zero counts, with no
  // "Type" heading.
  for (int selection = 0; selection <= 3; ++selection)
    EXPECT_EQ(checker.Report(selection), expected);
}

TEST(DataAnalyzer, RangeLimitsComeFromTheFilledPairs) {
  // The same CldR value is out of range for one pair and inside another.
  AIRCRAFT aircraft;
  // The value 0.9 at alpha 10 exceeds kRanges' LR maximum of 0.8, so the first analysis finds
  // exactly one range problem.
  set_table(*aircraft.set1().AeroData.AeroChar[AC_CldR], 0.1, 0.9);
  DataAnalyzer checker;
  ASSERT_EQ(analyse(aircraft, checker).size(), 1u);
  ANALYSER_RANGE wide[kAnalyserRanges];
  for (int i = 0; i < kAnalyserRanges; ++i) wide[i] = kRanges[i];
  wide[AR_LR] = {-0.25, 1.125};
  // The same checker is reused. SetRanges replaces the old pair, and -0.25 ≤ 0.9 ≤ 1.125 holds, so
  // nothing is found.
  checker.SetRanges(wide);
  checker.Analyse(aircraft.data.Airplane);
  EXPECT_TRUE(checker.Messages.empty());
  // Lowering the maximum to 0.75 puts 0.9 outside again, and the text prints the new pair with
  // %6.4f.
  wide[AR_LR] = {-0.25, 0.75};
  checker.SetRanges(wide);
  checker.Analyse(aircraft.data.Airplane);
  ASSERT_EQ(checker.Messages.size(), 1u);
  EXPECT_NE(std::string(checker.Messages[0].text).find("between -0.2500 and 0.7500 [1/rad]"),
            std::string::npos);
}

TEST(DataAnalyzer, SecondSetOnlyWhenReadAndAfterTheFirst) {
  AIRCRAFT aircraft;
  AERO_SET& second = aircraft.data.Airplane.Aero[1];
  make_clean_set(second, "Flaps");
  set_table(*aircraft.set1().AeroData.AeroChar[AC_CmdDh], -1.0, 0.0);  // error in set 1
  set_table(*second.AeroData.AeroChar[AC_CzdDh], 0.5, 0.0);            // error in set 2
  aero_cell(second, 0, 0, 0, AT_Q) = 1.0;                              // warning in set 2

  DataAnalyzer checker;
  // iAero2 = 0 means the second set is not analysed, so only set 1's CmdDh error, named "( Clean
  // )", appears.
  aircraft.data.Airplane.iAero2 = 0;
  std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(std::string(m[0].text).find("( Clean )"), std::string::npos);

  aircraft.data.Airplane.iAero2 = 1;
  m = analyse(aircraft, checker);
  // There are three findings: set 1's error first, then set 2's matrix warning, then set 2's sign
  // error, each named after its own set.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NE(std::string(m[0].text).find("pitching moment derivative with respect to elevator"),
            std::string::npos);
  EXPECT_NE(std::string(m[0].text).find("( Clean )"), std::string::npos);
  // Within set 2 the matrix checks come before the sign checks.
  EXPECT_EQ(m[1].type, XML_MSG_WARNING);
  EXPECT_NE(std::string(m[1].text).find("main aero coefficient section"), std::string::npos);
  EXPECT_NE(std::string(m[1].text).find("( Flaps )"), std::string::npos);
  EXPECT_EQ(m[2].type, XML_MSG_ERROR);
  EXPECT_NE(std::string(m[2].text).find("lift force derivative"), std::string::npos);
  EXPECT_NE(std::string(m[2].text).find("( Flaps )"), std::string::npos);
  EXPECT_EQ(checker.NErrors, 2);
  EXPECT_EQ(checker.NWarnings, 1);

  // A later analysis starts from an empty list.
  aircraft.data.Airplane.iAero2 = 0;
  EXPECT_EQ(analyse(aircraft, checker).size(), 1u);
  EXPECT_EQ(checker.NErrors, 1);
  EXPECT_EQ(checker.NWarnings, 0);
}

TEST(DataAnalyzer, DataTypeOneGetsNoMatrixChecksNorCompatibilityWarnings) {
  AIRCRAFT aircraft;
  AERO_SET& set = aircraft.set1();
  aero_cell(set, 0, 0, 0, AT_CL) = 0.5;
  ctrl_cell(set, 0, 0, 0, CT_RUDDER) = 1.0;
  set.AeroCharSet.Messages.emplace_back("incompatible", XML_MSG_WARNING);
  set_table(*set.AeroData.AeroChar[AC_CndDv], 0.0, -0.1);  // the sign check still runs
  // Type 1 skips the spoiled AeroTable cell, the CtrlTable cell and the copied "incompatible"
  // warning. Only CndDv's 0.0 sign error remains.
  set.AeroDataType = 1;
  DataAnalyzer checker;
  const std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].type, XML_MSG_ERROR);
  set.AeroDataType = 0;
  // Under type 0 the same set gives four findings: the copied warning, the aero matrix, the
  // control matrix and the sign error.
  EXPECT_EQ(analyse(aircraft, checker).size(), 4u);
}

// Two-dimensional table over alpha (0, 10 deg) and elevator (-20, 0, 20
// deg); v holds alpha fastest.
void set_alpha_elevator_table(TAB_DATA& t, const std::vector<double>& v) {
  const int par[3] = {FV_ALPHA_DEG, FV_DH_DEG, FV_NONE};
  const double x[2] = {0.0, 10.0};
  const double y[3] = {-20.0, 0.0, 20.0};
  // The values are indexed as v[a + 2 × e], where a is the alpha node (0, 1) and e is the elevator
  // node (0, 1, 2 for -20, 0, 20 deg).
  t.Set(2, par, v.data(), 1.0, x, 2, y, 3, nullptr, 0);
}

// The elevator's sign check reads the pitching moment the simulation forms,
// Cm + CmdDh de, from zero deflection to each deflection node: an elevator
// effect held in Cm(alpha, de) with CmdDh 0 is right, a CmdDh of the right
// sign that Cm(alpha, de) outweighs is wrong, named at its node.
TEST(DataAnalyzer, ElevatorSignIsThatOfThePitchingMomentAsFlown) {
  // This converts 20 deg to radians, about 0.3491; the elevator nodes are ±20 deg.
  const double rad = 20.0 / units::kRadToDeg;  // 20 deg
  {
    AIRCRAFT aircraft;
    AERO_SET& set = aircraft.set1();
    set.AeroDataType = 1;
    // Cm falls 0.2 per 20 deg at both angles; CmdDh is 0.
    set_alpha_elevator_table(*set.AeroData.AeroChar[AC_Cm], {0.3, 0.2, 0.1, 0.1, -0.1, -0.1});
    set_table(*set.AeroData.AeroChar[AC_CmdDh], 0.0, 0.0);
    DataAnalyzer checker;
    const std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
    EXPECT_EQ(checker.NErrors, 0);
    // The range check still reads CmdDh itself (0 is inside MdH).
    EXPECT_TRUE(m.empty()) << (m.empty() ? "" : m[0].text);
  }
  {
    AIRCRAFT aircraft;
    AERO_SET& set = aircraft.set1();
    set.AeroDataType = 1;
    // At alpha 10 deg Cm rises 0.5 towards +20 deg against CmdDh -1 per rad.
    set_alpha_elevator_table(*set.AeroData.AeroChar[AC_Cm], {0.1, 0.0, 0.0, 0.0, -0.1, 0.5});
    set_table(*set.AeroData.AeroChar[AC_CmdDh], -1.0, -1.0);
    DataAnalyzer checker;
    const std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
    ASSERT_EQ(checker.NErrors, 1);
    const std::string text = m[0].text;
    EXPECT_EQ(text.rfind("Wrong sign of pitching moment derivative with respect to elevator", 0), 0u);
    // ΔCm = 0.5 + (-1.0 × rad) from de 0 to +20 deg, divided by rad, gives about 0.4324 > 0, which
    // is the wrong sign. At -20 the slope is (0 + rad)/(-rad) = -1, which is right. "1 of 4 nodes"
    // counts 2 alphas × 2 nonzero elevator nodes.
    const double slope = (0.5 - 1.0 * rad) / rad;
    EXPECT_NE(text.find("\t\tCm + CmdDh de: effective dCm/dde = " + format("%.5g", slope) +
                        " [1/rad] from 0 at alpha 10 deg, elevator 20 deg (1 of 4 nodes)\n"),
              std::string::npos)
        << text;
  }
}

TEST(DataAnalyzer, FindingsOfOneSetComeInCheckOrder) {
  AIRCRAFT aircraft;
  AERO_SET& set = aircraft.set1();
  // The spoils are placed so that, within one set, the expected order is: copied warnings, aero
  // matrix, control matrix, signs in rule order, ranges, then existence.
  set.AeroCharSet.Messages.emplace_back("copied first", XML_MSG_WARNING);
  ctrl_cell(set, 2, 0, 0, CT_RUDDER) = 1.0;                  // control matrix
  aero_cell(set, 4, 0, 0, AT_Q) = 1.0;                       // aerodynamic matrix
  // Its name is not replaced, so the existence message begins with DefaultLongName(AC_CydR).
  set.AeroData.AeroChar[AC_CydR]->DeleteTabs();              // existence
  // At alpha 10, -3.0 is below NR's minimum of -1.0 while staying negative, so only the range
  // check fires.
  set_table(*set.AeroData.AeroChar[AC_CndR], -0.2, -3.0);    // range (NR)
  set_table(*set.AeroData.AeroChar[AC_CndDv], 0.0, -0.1);    // sign, 6th rule
  set_table(*set.AeroData.AeroChar[AC_CydBeta], -0.5, 0.0);  // sign, 1st rule
  DataAnalyzer checker;
  const std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
  const char* expected_start[] = {
      "copied first",
      "Wrong aero table definition for r angular velocity section",
      "Wrong control table definition for ailerons section",
      "Wrong sign of side force derivative",
      "Wrong sign of yawing moment derivative with respect to rudder",
      "Yawing moment derivative with respect to yaw rate out of range",
      AERO_DATA::DefaultLongName(AC_CydR),
  };
  ASSERT_EQ(m.size(), sizeof expected_start / sizeof expected_start[0]);
  for (size_t i = 0; i < m.size(); ++i)
    EXPECT_EQ(std::string(m[i].text).rfind(expected_start[i], 0), 0u) << m[i].text;
  // There are 2 information findings (range and existence), 3 warnings (copied, aero, control) and
  // 2 errors (both signs).
  EXPECT_EQ(checker.NInformation, 2);
  EXPECT_EQ(checker.NWarnings, 3);
  EXPECT_EQ(checker.NErrors, 2);
  // Selection 2 lists only the errors; the counts line keeps all totals.
  const std::string errors = checker.Report(2);
  EXPECT_NE(errors.find("Information: 2, Warning(s): 3, Error(s): 2\n"), std::string::npos);
  EXPECT_EQ(errors.find("Warning    "), std::string::npos);
  EXPECT_EQ(errors.find("Information :"), std::string::npos);
  size_t count = 0;
  // Each error line is counted by the padded "Error" label plus " : ". The search restarts one
  // char past each hit.
  for (size_t at = errors.find("Error       : "); at != std::string::npos;
       at = errors.find("Error       : ", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

TEST(DataAnalyzer, SetNamesHoldingPercentArePrintedAsText) {
  AIRCRAFT aircraft;
  AERO_SET& set = aircraft.set1();
  // The name is full of printf directives. It is copied literally, and every message and output
  // must print it unchanged rather than interpret it.
  std::snprintf(set.Info, sizeof set.Info, "%s", "50%s %d %n%%");
  set_table(*set.AeroData.AeroChar[AC_CldDl], -0.2, 0.0);
  set_table(*set.AeroData.AeroChar[AC_CldP], -0.4, 2.0);
  DataAnalyzer checker;
  const std::vector<XML_MESSAGE> m = analyse(aircraft, checker);
  ASSERT_EQ(m.size(), 2u);
  for (const XML_MESSAGE& message : m)
    EXPECT_NE(std::string(message.text).find("( 50%s %d %n%% )\n"), std::string::npos);

  tarn_test::ui().Clear();
  // The recorder is cleared first, so the report is the only "report" entry. Its text must equal
  // Report(3).
  checker.ShowReport(3);
  const auto reports = tarn_test::ui().Of("report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].title, DataAnalyzer::kReportTitle);
  EXPECT_EQ(reports[0].text, checker.Report(3));
  EXPECT_NE(reports[0].text.find("( 50%s %d %n%% )"), std::string::npos);

  // Selection 2 opens an "alert" box and selection 0 opens a "message" box. Each box's text equals
  // the Report of its selection.
  checker.ShowMessageBox(2);
  checker.ShowMessageBox(0);
  ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("alert")[0].text, checker.Report(2));
  ASSERT_EQ(tarn_test::ui().Of("message").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("message")[0].text, checker.Report(0));
  // Both boxes show the report in the toolkit's Courier face (font 4), 14 pt.
  for (const char* kind : {"alert", "message"}) {
    EXPECT_EQ(tarn_test::ui().Of(kind)[0].font, 4) << kind;
    EXPECT_EQ(tarn_test::ui().Of(kind)[0].font_size, 14) << kind;
  }

  // PrintReport(f, 3) writes the same text as Report(3) into the file; the file is closed before
  // it is read back.
  const std::string path = tarn_test::make_temp_dir("report") + "/report.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  checker.PrintReport(f, 3);
  std::fclose(f);
  EXPECT_EQ(tarn_test::read_file(path), checker.Report(3));
}

TEST(DataAnalyzer, MessagesOfUnknownTypeAreRefused) {
  DataAnalyzer checker;
  // stderr is captured because refused types are reported there, not added to Messages.
  testing::internal::CaptureStderr();
  // Types 3 and -1 are outside information, warning and error. Neither is stored nor counted.
  checker.AddMessage("three", 3);
  checker.AddMessage("minus", -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(checker.Messages.empty());
  EXPECT_EQ(checker.NInformation + checker.NWarnings + checker.NErrors, 0);
  EXPECT_NE(err.find("DataAnalyzer: Wrong type of message (3)\n"), std::string::npos);
  EXPECT_NE(err.find("DataAnalyzer: Wrong type of message (-1)\n"), std::string::npos);

  std::vector<XML_MESSAGE> records;
  records.emplace_back("i", XML_MSG_INFORMATION);
  records.emplace_back("e", XML_MSG_ERROR);
  records.emplace_back("w", XML_MSG_WARNING);
  // Copied records keep their order, as Messages[1] == "e" shows, and each raises the counter of
  // its type.
  checker.CopyMessages(records);
  checker.AddRecord(XML_MESSAGE("w2", XML_MSG_WARNING));
  ASSERT_EQ(checker.Messages.size(), 4u);
  EXPECT_EQ(std::string(checker.Messages[1].text), "e");
  EXPECT_EQ(checker.NInformation, 1);
  EXPECT_EQ(checker.NWarnings, 2);
  EXPECT_EQ(checker.NErrors, 1);
  // Clear empties the list and resets the counters.
  checker.Clear();
  EXPECT_TRUE(checker.Messages.empty());
  EXPECT_EQ(checker.NWarnings, 0);
}

// Each helper returns -1 for a table without data. CheckDimension reports that case on stderr as
// dimension 0.
TEST(DataAnalyzer, TableTestsCountValuesOfEveryDimension) {
  TAB_DATA one, two, three, empty;
  set_table(one, -1.0, -2.0);
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, FV_BETA_DEG};
  const double x[2] = {0.0, 1.0}, y[3] = {0.0, 5.0, 10.0}, z[2] = {-1.0, 1.0};
  double v2[6] = {1, 2, 3, 4, 5, 6};
  two.Set(2, par, v2, 1.0, x, 2, y, 3, nullptr, 0);
  double v3[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  // This is 2 × 3 × 2 = 12 values, all 1 except the last, which is 0.0.
  three.Set(3, par, v3, 1.0, x, 2, y, 3, z, 2);

  testing::internal::CaptureStderr();
  // CheckDimension returns the number of values, the product of every axis's node count: 2, 2 × 3
  // = 6 and 12.
  EXPECT_EQ(DataAnalyzer::CheckDimension(one), 2);
  EXPECT_EQ(DataAnalyzer::CheckDimension(two), 6);
  EXPECT_EQ(DataAnalyzer::CheckDimension(three), 12);
  EXPECT_EQ(DataAnalyzer::CheckDimension(empty), -1);
  // CheckSign returns 0 when every value has the given sign and 1 otherwise. For example, (-1, -2)
  // passes -1 and fails +1.
  EXPECT_EQ(DataAnalyzer::CheckSign(one, -1), 0);
  EXPECT_EQ(DataAnalyzer::CheckSign(one, +1), 1);
  EXPECT_EQ(DataAnalyzer::CheckSign(two, +1), 0);
  EXPECT_EQ(DataAnalyzer::CheckSign(three, +1), 1);  // the last value is 0.0
  EXPECT_EQ(DataAnalyzer::CheckSign(empty, +1), -1);
  // The range bounds are inclusive: values 1 to 6 pass [1, 6]. They fail [1, 5.5] because of 6,
  // and [1.5, 6] because of 1.
  EXPECT_EQ(DataAnalyzer::CheckRange(two, 1.0, 6.0), 0);
  EXPECT_EQ(DataAnalyzer::CheckRange(two, 1.0, 5.5), 1);
  EXPECT_EQ(DataAnalyzer::CheckRange(two, 1.5, 6.0), 1);
  EXPECT_EQ(DataAnalyzer::CheckRange(empty, 0.0, 1.0), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DATA_ANALYSER: Wrong data dimension (0)\n"), std::string::npos);
}

TEST(DataAnalyzer, MatrixWithFewerRowsThanItsCountsIsReadOnlyAsFarAsItGoes) {
  AIRCRAFT aircraft;
  AERO_SET& set = aircraft.set1();
  // The counts promise more sections than the rows hold: only held rows
  // are read (the sanitizers would catch a read beyond them).
  set.AeroTable.Nr = 50;
  set.CtrlTable.NAileron = 40;
  DataAnalyzer checker;
  EXPECT_TRUE(analyse(aircraft, checker).empty());
  // Row aero_row(4, 1, 1) = 17 is still read, so the one finding shows that the held rows up to
  // the last are checked.
  aero_cell(set, 4, 1, 1, AT_Q) = 1.0;  // last held row
  EXPECT_EQ(analyse(aircraft, checker).size(), 1u);
}

}  // namespace
