// The sample aircraft in data/: they load completely, the XML file is the
// same aircraft as the F-16 folder, their values are the published figures
// after conversion, the committed files are exactly what the generator
// writes through the data object's writers, the F-16's compact matrices
// build back to its tables, and the checker's report on each sample is the
// committed one (tests/fixtures/data/*.checker.txt), every sign and range
// finding of which data/README.md explains.
//
// Expected values are computed here from the published numbers (copied from
// data/sources/) with the exact unit factors, independently of the
// generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "foundation/tarn_config.h"
#include "foundation/units.h"
#include "simulation/aerodynamics.h"
#include "tests/support/test_support.h"
#include "tools/sample_aircraft.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(TARN_SOURCE_DIR) + "/data/";
const std::string kF16 = kData + "f16/";
const std::string kLight = kData + "light/";
const std::string kXml = kData + "xml/f16.xml";

constexpr double kSlugFt2 = units::kSlug_kg * units::kFt_m * units::kFt_m; // kg m^2

// Deletes an aircraft without its release traces on the test output.
struct QUIET_DELETE {
  void operator()(TARN_DATA* d) const {
    testing::internal::CaptureStderr();
    delete d;
    testing::internal::GetCapturedStderr();
  }
};
using AIRCRAFT = std::unique_ptr<TARN_DATA, QUIET_DELETE>;

// Loads a folder or an XML file; the standard error text in *log.
AIRCRAFT load(const std::string& path, bool xml, std::string* log = nullptr) {
  testing::internal::CaptureStderr();
  AIRCRAFT d(new TARN_DATA);
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  const int r = xml ? d->ReadXml(path.c_str()) : d->ReadTxt(path.c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  if (log) *log = err;
  EXPECT_EQ(r, 0) << path << "\n" << err;
  return d;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Flight-variable vector with the given angles [deg], deflections [deg],
// Mach number and altitude [m].
struct FLIGHT {
  double alpha = 0, beta = 0, de = 0, dr = 0, da = 0, mach = 0, alt = 0;
};
std::vector<double> vector_of(const FLIGHT& f) {
  std::vector<double> v(kFlightVarCount, 0.0);
  v[FV_MACH] = f.mach;
  v[FV_ALT] = f.alt;
  v[FV_ALPHA_DEG] = f.alpha;
  v[FV_ALPHA_RAD] = f.alpha / units::kRadToDeg;
  v[FV_BETA_DEG] = f.beta;
  v[FV_BETA_RAD] = f.beta / units::kRadToDeg;
  v[FV_DH_DEG] = f.de;
  v[FV_DH_RAD] = f.de / units::kRadToDeg;
  v[FV_DV_DEG] = f.dr;
  v[FV_DV_RAD] = f.dr / units::kRadToDeg;
  v[FV_DA_DEG] = f.da;
  v[FV_DA_RAD] = f.da / units::kRadToDeg;
  return v;
}

double value(const AERO_SET& set, int id, const FLIGHT& f) {
  const std::vector<double> v = vector_of(f);
  return set.AeroData.AeroChar[id]->Value(v.data());
}

int value_count(const TAB_DATA& t) {
  switch (t.iDim) {
    case 1: return t.NX;
    case 2: return t.NX * t.NY;
    case 3: return t.NX * t.NY * t.NZ;
    default: return 0;
  }
}

// Equal to six significant digits (the XML file's precision).
bool six_digits(double a, double b) {
  return std::fabs(a - b) <= 5.0001e-6 * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

void expect_same_table(const TAB_DATA& a, const TAB_DATA& b, const std::string& what,
                       double rel_tol = 0.0) {
  ASSERT_EQ(a.iDim, b.iDim) << what;
  EXPECT_EQ(a.NX, b.NX) << what;
  EXPECT_EQ(a.NY, b.NY) << what;
  EXPECT_EQ(a.NZ, b.NZ) << what;
  EXPECT_EQ(a.ParX, b.ParX) << what;
  EXPECT_EQ(a.ParY, b.ParY) << what;
  EXPECT_EQ(a.ParZ, b.ParZ) << what;
  if (a.iDim == 0) return;
  auto close = [&](double x, double y) {
    return rel_tol > 0 ? std::fabs(x - y) <= rel_tol * std::max(std::fabs(x), 1.0) : six_digits(x, y);
  };
  for (int i = 0; i < a.NX; ++i) EXPECT_PRED2(close, a.dTab_X[i], b.dTab_X[i]) << what << " X " << i;
  for (int i = 0; i < a.NY; ++i) EXPECT_PRED2(close, a.dTab_Y[i], b.dTab_Y[i]) << what << " Y " << i;
  for (int i = 0; i < a.NZ; ++i) EXPECT_PRED2(close, a.dTab_Z[i], b.dTab_Z[i]) << what << " Z " << i;
  for (int i = 0; i < value_count(a); ++i) {
    EXPECT_PRED2(close, a.dTab_Val[i], b.dTab_Val[i]) << what << " value " << i;
  }
}

void expect_doubles(const double* a, const double* b, int n, const std::string& what) {
  for (int i = 0; i < n; ++i) EXPECT_PRED2(six_digits, a[i], b[i]) << what << " [" << i << "]";
}

template <class T>
const double* as_doubles(const T& record) {
  static_assert(sizeof(T) % sizeof(double) == 0, "a record of doubles");
  return reinterpret_cast<const double*>(&record);
}

// Every file below dir, relative, sorted.
std::vector<std::string> files_below(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string checker_report(const AIRPLANE_DATA& a) {
  auto config = std::make_unique<TARN_config>();
  config->SetDefaults();
  DataAnalyzer analyzer;
  analyzer.SetRanges(config->Analyser);
  testing::internal::CaptureStderr();
  analyzer.Analyse(a);
  testing::internal::GetCapturedStderr();
  return analyzer.Report(DataAnalyzer::kAllMessages);
}

// ------------------------------------------------------------------ loading

struct LOAD_CASE {
  const char* name;
  std::string path;
  bool xml;
  int aero2;
  std::vector<std::string> optional_missing;  // files that may be reported missing
};

class SampleLoad : public testing::TestWithParam<LOAD_CASE> {};

TEST_P(SampleLoad, EveryBlockIsReadAndNoRequiredFileIsMissing) {
  const LOAD_CASE& c = GetParam();
  std::string log;
  auto d = load(c.path, c.xml, &log);
  EXPECT_EQ(d->iReadControl, 1);
  EXPECT_EQ(d->iReadLandGear, 1);
  EXPECT_EQ(d->iReadGeoMass, 1);
  EXPECT_EQ(d->iReadPower, 1);
  EXPECT_EQ(d->iReadAero, 1);
  EXPECT_EQ(d->iDataComplete, 1);
  EXPECT_EQ(d->Airplane.iAero2, c.aero2);
  EXPECT_EQ(d->Airplane.Status, AIRPLANE_DATA::POWER_THRUST_TABLE);
  for (const std::string& line : lines_of(log)) {
    if (line.find("Can not open") == std::string::npos &&
        line.find("Wrong") == std::string::npos) {
      continue;
    }
    bool allowed = false;
    for (const std::string& f : c.optional_missing) allowed |= line.find(f) != std::string::npos;
    EXPECT_TRUE(allowed) << line;
  }
}

void PrintTo(const LOAD_CASE& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleLoad,
    testing::Values(LOAD_CASE{"f16_folder", kF16, false, 1, {}},
                    LOAD_CASE{"light_folder", kLight, false, 0, {"aero2.cfg"}},
                    LOAD_CASE{"f16_xml", kXml, true, 1, {}}),
    [](const testing::TestParamInfo<LOAD_CASE>& i) { return std::string(i.param.name); });

// The XML file carries the folder's aircraft to six significant digits.
// CydP, CydR and CxdQ of a set of data type 1 are compared when the file
// carries them (a reader without their elements leaves them empty); an
// empty regulator file name is written as "$" and read back as that.
TEST(SampleXml, IsTheF16FolderToSixDigits) {
  auto folder = load(kF16, false);
  auto xml = load(kXml, true);
  const AIRPLANE_DATA& a = folder->Airplane;
  const AIRPLANE_DATA& b = xml->Airplane;

  for (int s = 0; s < 2; ++s) {
    const AERO_SET& p = a.Aero[s];
    const AERO_SET& q = b.Aero[s];
    const std::string set = "set " + std::to_string(s + 1);
    EXPECT_STREQ(p.Info, q.Info);
    EXPECT_EQ(p.AeroDataType, q.AeroDataType) << set;
    EXPECT_EQ(p.AxisSystem, q.AxisSystem) << set;
    EXPECT_PRED2(six_digits, p.S, q.S);
    EXPECT_PRED2(six_digits, p.B, q.B);
    EXPECT_PRED2(six_digits, p.MAC, q.MAC);
    for (int r = 0; r < DEL_COEFF::COUNT; ++r) {
      EXPECT_EQ(p.DelCoeff.Status[r], q.DelCoeff.Status[r]);
      expect_doubles(p.DelCoeff.Coeff[r], q.DelCoeff.Coeff[r], 4, set + " increments");
    }
    EXPECT_EQ(p.GEffect.Status, q.GEffect.Status);
    for (int id = 0; id < AC_COUNT; ++id) {
      const std::string what = set + " " + AERO_DATA::ShortName(id);
      const TAB_DATA& tp = *p.AeroData.AeroChar[id];
      const TAB_DATA& tq = *q.AeroData.AeroChar[id];
      const bool no_xml_element = id == AC_CydP || id == AC_CydR || id == AC_CxdQ;
      if (p.AeroDataType == 1 && no_xml_element && tq.iDim == 0) {
        EXPECT_GT(tp.iDim, 0) << what;
      } else if (p.AeroDataType == 0 && id != AC_Alfa_max && (id < AC_Cmda_prim || id > AC_Cndb_prim)) {
        // Built from matrices rounded to six digits: differences of rows.
        expect_same_table(tp, tq, what, 2e-4);
      } else {
        expect_same_table(tp, tq, what);
      }
    }
    if (p.AeroDataType == 0) {
      const AERO_TABLE& m = p.AeroTable;
      const AERO_TABLE& n = q.AeroTable;
      ASSERT_EQ(m.NRows, n.NRows);
      EXPECT_EQ(m.NAlpha, n.NAlpha);
      EXPECT_EQ(m.NMach, n.NMach);
      EXPECT_EQ(m.Nbeta, n.Nbeta);
      EXPECT_EQ(m.Nq, n.Nq);
      EXPECT_EQ(m.Np, n.Np);
      EXPECT_EQ(m.Nr, n.Nr);
      expect_doubles(m.dTable, n.dTable, m.NRows * m.NCols, "AeroTable");
      const CTRL_TABLE& c = p.CtrlTable;
      const CTRL_TABLE& e = q.CtrlTable;
      ASSERT_EQ(c.NRows, e.NRows);
      EXPECT_EQ(c.NElevator, e.NElevator);
      EXPECT_EQ(c.NRudder, e.NRudder);
      EXPECT_EQ(c.NAileron, e.NAileron);
      expect_doubles(c.dTable, e.dTable, c.NRows * c.NCols, "CtrlTable");
    }
  }

  ASSERT_EQ(a.NConfig, b.NConfig);
  for (int i = 0; i < a.NConfig; ++i) expect_doubles(as_doubles(a.Masses[i]), as_doubles(b.Masses[i]), 10, "mass");
  expect_doubles(as_doubles(a.PilotEye), as_doubles(b.PilotEye), 3, "pilot eye");
  ASSERT_EQ(a.NPts, b.NPts);
  for (int i = 0; i < a.NPts; ++i) {
    expect_doubles(as_doubles(a.CollPoints[i]), as_doubles(b.CollPoints[i]), 3, "collision point");
  }
  EXPECT_EQ(a.iGrid, b.iGrid);
  EXPECT_STREQ(a.cGrid, b.cGrid);
  expect_doubles(as_doubles(a.Elevator), as_doubles(b.Elevator), 4, "elevator");
  expect_doubles(as_doubles(a.Ailerons), as_doubles(b.Ailerons), 4, "ailerons");
  expect_doubles(as_doubles(a.Rudder), as_doubles(b.Rudder), 4, "rudder");
  expect_doubles(as_doubles(a.FCS.SAS), as_doubles(b.FCS.SAS), 9, "SAS");
  expect_doubles(as_doubles(a.FCS.Actuator), as_doubles(b.FCS.Actuator), 6, "actuators");
  expect_doubles(as_doubles(a.FCS.Pilot), as_doubles(b.FCS.Pilot), 24, "pilot model");
  const std::string lqr = b.FCS.LQR_Martix;
  EXPECT_EQ(a.FCS.LQR_Martix, lqr == "$" ? std::string() : lqr);
  ASSERT_EQ(a.NWheels, b.NWheels);
  for (int i = 0; i < a.NWheels; ++i) {
    const WHEEL_DATA& w = a.Wheels[i];
    const WHEEL_DATA& v = b.Wheels[i];
    const double p[] = {w.x, w.y, w.z, w.Stiffness, w.Damping, w.FrictLong, w.FrictLat, w.MaxRunDrag, w.MaxBrakeForce};
    const double q[] = {v.x, v.y, v.z, v.Stiffness, v.Damping, v.FrictLong, v.FrictLat, v.MaxRunDrag, v.MaxBrakeForce};
    expect_doubles(p, q, 9, "wheel");
    EXPECT_EQ(w.Type, v.Type);
    EXPECT_EQ(w.Brake, v.Brake);
  }
  EXPECT_EQ(a.Status, b.Status);
  ASSERT_EQ(a.NEng, b.NEng);
  for (int i = 0; i < a.NEng; ++i) expect_doubles(as_doubles(a.Engines[i]), as_doubles(b.Engines[i]), 11, "engine");
  EXPECT_EQ(a.Thrust->iDegree, b.Thrust->iDegree);
  expect_same_table(*a.Thrust, *b.Thrust, "thrust");
}

// ------------------------------------------------------ published figures

// The published F-16 figures at table nodes, rebuilt from the sample's
// tables through TARN's coefficient conventions: Cx = -CX, Cz = -CZ (set 1,
// body axes), derivatives per radian, rate derivatives as published.
TEST(SampleF16, TablesGiveThePublishedFigures) {
  auto d = load(kF16, false);
  const AERO_SET& s1 = d->Airplane.Aero[0];
  auto at = [&](int id, FLIGHT f) { return value(s1, id, f); };
  const double de_rad = 12.0 / units::kRadToDeg;

  // Basic coefficients (CX0, CZ0, Cm0 tables of the source).
  EXPECT_NEAR(at(AC_Cx, {10, 0, 12}), -0.006, 1e-5);
  EXPECT_NEAR(at(AC_Cx, {-10, 0, -24}), 0.099, 1e-5);
  EXPECT_NEAR(at(AC_Cz, {20, 0}), 1.366, 1e-5);
  EXPECT_NEAR(at(AC_Cz, {5, 0}), 0.416, 1e-5);
  EXPECT_NEAR(at(AC_Cz, {20, 10}), 1.366 * (1 - (10 / 57.3) * (10 / 57.3)), 1e-5);
  EXPECT_NEAR(at(AC_Cm, {35, 0}), 0.0, 1e-5);
  // Cm + CmdDh*de is Cm0(alpha, de) at every elevator node.
  const struct {
    double alpha, de, cm0;
  } cm_cases[] = {{40, 24, -0.041}, {45, 12, -0.006}, {0, -24, 0.186}, {-5, -12, 0.077}};
  for (const auto& c : cm_cases) {
    const FLIGHT f{c.alpha, 0, c.de};
    EXPECT_NEAR(at(AC_Cm, f) + at(AC_CmdDh, f) * c.de / units::kRadToDeg, c.cm0, 2e-5) << c.alpha << " " << c.de;
  }
  // Elevator lift: CZ_de = -0.19 per de/25 deg.
  EXPECT_NEAR(at(AC_CzdDh, {10}) * de_rad, 0.19 * 12.0 / 25.0, 1e-5);
  // Aileron and rudder derivatives per radian (normalised by 20 and 30 deg).
  EXPECT_NEAR(at(AC_CldDl, {20, 30}), -0.003 * units::kRadToDeg / 20, 1e-5);
  EXPECT_NEAR(at(AC_CndDl, {35, -20}), 0.016 * units::kRadToDeg / 20, 1e-5);
  EXPECT_NEAR(at(AC_CldDv, {30, -10}), -0.002 * units::kRadToDeg / 30, 1e-5);
  EXPECT_NEAR(at(AC_CndDv, {-10, 30}), -0.062 * units::kRadToDeg / 30, 1e-5);
  EXPECT_NEAR(at(AC_CydDv, {0}), 0.086 * units::kRadToDeg / 30, 1e-5);
  EXPECT_NEAR(at(AC_CydBeta, {0}), -0.02 * units::kRadToDeg, 1e-5);
  // Sideslip: table times beta is sign(beta)*C0(alpha, |beta|); the book's
  // (2nd/3rd edition) rolling-moment table.
  EXPECT_NEAR(at(AC_CldBeta, {15, 30}) * 30 / units::kRadToDeg, -0.047, 2e-5);
  EXPECT_NEAR(at(AC_CldBeta, {25, -10}) * -10 / units::kRadToDeg, 0.037, 2e-5);
  EXPECT_NEAR(at(AC_CndBeta, {45, -20}) * -20 / units::kRadToDeg, 0.041, 2e-5);
  EXPECT_NEAR(at(AC_CndBeta, {0, 5}) * 5 / units::kRadToDeg, 0.018, 2e-5);
  // Rate derivatives per non-dimensional rate, corrected printings.
  EXPECT_NEAR(at(AC_CzdQ, {-5}), -25.8, 1e-5);
  EXPECT_NEAR(at(AC_CmdQ, {-5}), -5.40, 1e-5);
  EXPECT_NEAR(at(AC_CxdQ, {-5}), -0.110, 1e-5);
  EXPECT_NEAR(at(AC_CydP, {45}), -0.227, 1e-5);
  EXPECT_NEAR(at(AC_CydR, {40}), -0.493, 1e-5);
  EXPECT_NEAR(at(AC_CldP, {20}), -0.329, 1e-5);
  EXPECT_NEAR(at(AC_CldR, {35}), 0.100, 1e-5);
  EXPECT_NEAR(at(AC_CndP, {25}), 0.150, 1e-5);
  EXPECT_NEAR(at(AC_CndR, {40}), -1.02, 1e-5);
  for (int id = AC_Cmda_prim; id <= AC_Cndb_prim; ++id) EXPECT_EQ(s1.AeroData.AeroChar[id]->iDim, 0);
  // Largest angle of attack: largest lift of the tables (35 deg).
  EXPECT_NEAR(at(AC_Alfa_max, {0, 0, 0, 0, 0, 0.5}), 35.0 / units::kRadToDeg, 1e-5);

  // Reference geometry, mass (the book's 636.94 slug) and inertias.
  for (const AERO_SET& s : d->Airplane.Aero) {
    EXPECT_NEAR(s.S, 300 * units::kFt_m * units::kFt_m, 1e-6);
    EXPECT_NEAR(s.B, 30 * units::kFt_m, 1e-6);
    EXPECT_NEAR(s.MAC, 11.32 * units::kFt_m, 1e-6);
    EXPECT_EQ(s.AxisSystem, 0);
  }
  EXPECT_EQ(d->Airplane.Aero[0].AeroDataType, 1);
  EXPECT_EQ(d->Airplane.Aero[1].AeroDataType, 0);
  ASSERT_EQ(d->Airplane.NConfig, 1);
  const MASS_ELEMENT& m = d->Airplane.Masses[0];
  EXPECT_NEAR(m.M, 636.94 * units::kSlug_kg, 1e-3);
  EXPECT_NEAR(m.Ix, 9496 * kSlugFt2, 1e-3);
  EXPECT_NEAR(m.Iy, 55814 * kSlugFt2, 1e-3);
  EXPECT_NEAR(m.Iz, 63100 * kSlugFt2, 1e-3);
  EXPECT_NEAR(m.Ixz, 982 * kSlugFt2, 1e-3);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_EQ(m.Ixy, 0.0);

  // Control limits (symmetric gearing) and the actuator lag 0.0495 s at the
  // file's three decimals.
  EXPECT_DOUBLE_EQ(std::fabs(d->Airplane.Elevator.A), 25.0);
  EXPECT_DOUBLE_EQ(std::fabs(d->Airplane.Ailerons.A), 21.5);
  EXPECT_DOUBLE_EQ(std::fabs(d->Airplane.Rudder.A), 30.0);
  EXPECT_NEAR(d->Airplane.FCS.Actuator.Tau_e, 0.0495, 6e-4);
  EXPECT_STREQ(d->Airplane.FCS.LQR_Martix, "");

  // Military thrust [lbf] over altitude [ft] and Mach; full throttle gives
  // the table (degree 1); the engine momentum 160 slug ft^2/s on spool 1.
  THRUST_DATA& t = *d->Airplane.Thrust;
  EXPECT_EQ(t.iDegree, 1);
  EXPECT_EQ(t.ParX, FV_MACH);
  EXPECT_EQ(t.ParY, FV_ALT);
  EXPECT_NEAR(t.Value(0.6, 0.0), 12640 * units::kLbf_N, 1e-4);
  EXPECT_NEAR(t.Value(1.0, 50000 * units::kFt_m), 2310 * units::kLbf_N, 1e-4);
  EXPECT_NEAR(t.Value(0.2, 30000 * units::kFt_m), 4040 * units::kLbf_N, 1e-4);
  ASSERT_EQ(d->Airplane.NEng, 1);
  const ENGINE_DATA& e = d->Airplane.Engines[0];
  EXPECT_NEAR(e.Ix1 * e.Om1max, 160 * kSlugFt2, 0.1);
  EXPECT_EQ(e.y, 0.0);
  EXPECT_EQ(e.z, 0.0);
}

// The Cessna 182 cruise derivatives in velocity axes: Cx = CD, Cz = CL,
// CzdQ = -CL_q, the aileron derivatives in TARN's aileron sense.
TEST(SampleLight, TablesGiveThePublishedDerivatives) {
  auto d = load(kLight, false);
  const AERO_SET& s = d->Airplane.Aero[0];
  EXPECT_EQ(s.AeroDataType, 1);
  EXPECT_EQ(s.AxisSystem, 1);
  EXPECT_NEAR(s.S, 174 * units::kFt_m * units::kFt_m, 1e-6);
  EXPECT_NEAR(s.B, 36 * units::kFt_m, 1e-6);
  EXPECT_NEAR(s.MAC, 4.9 * units::kFt_m, 1e-6);
  auto at = [&](int id, double alpha) { return value(s, id, FLIGHT{alpha}); };
  const struct {
    int id;
    double expected;
  } constants[] = {{AC_CzdDh, 0.43},     {AC_CmdDh, -1.122},   {AC_CldDl, -0.229},
                   {AC_CndDl, 0.0216},   {AC_CldDv, 0.0147},   {AC_CndDv, -0.0645},
                   {AC_CydDv, 0.187},    {AC_CydBeta, -0.393}, {AC_CldBeta, -0.0923},
                   {AC_CndBeta, 0.0587}, {AC_CzdQ, -3.9},      {AC_CmdQ, -12.4},
                   {AC_Cmda_prim, -7.27}, {AC_Czda_prim, -1.7}, {AC_CldP, -0.484},
                   {AC_CldR, 0.0798},    {AC_CndP, -0.0278},   {AC_CndR, -0.0937},
                   {AC_CydP, -0.075},    {AC_CydR, 0.214}};
  for (const auto& c : constants) {
    for (double alpha : {-5.0, 2.0, 15.0}) {
      EXPECT_NEAR(at(c.id, alpha), c.expected, 1e-5) << AERO_DATA::ShortName(c.id) << " " << alpha;
    }
  }
  // Zero-alpha values and slopes per radian.
  EXPECT_NEAR(at(AC_Cz, 0), 0.307, 1e-5);
  // Drag: the parabola through the source's CD1 = 0.032 at CL1 = 0.307
  // with its slope CD_alpha = 0.121 there (central difference over +-1 deg,
  // exact for a parabola).
  EXPECT_NEAR(at(AC_Cx, 0), 0.032, 1e-5);
  EXPECT_NEAR(at(AC_Cm, 0), 0.04, 1e-5);
  EXPECT_NEAR((at(AC_Cz, 10) - at(AC_Cz, 0)) * units::kRadToDeg / 10, 4.41, 1e-3);
  EXPECT_NEAR((at(AC_Cm, 10) - at(AC_Cm, 0)) * units::kRadToDeg / 10, -0.613, 1e-3);
  EXPECT_NEAR((at(AC_Cx, 1) - at(AC_Cx, -1)) * units::kRadToDeg / 2, 0.121, 5e-4);
  // CD = CD0 + k CL^2 over the whole range: k from the slope, CD0 from CD1.
  const double k = 0.121 / (2 * 0.307 * 4.41), cd0 = 0.032 - k * 0.307 * 0.307;
  for (int i = 0; i <= 80; ++i) {
    const double alpha = -5.0 + 0.25 * i;
    const double cl = at(AC_Cz, alpha);
    EXPECT_NEAR(at(AC_Cx, alpha), cd0 + k * cl * cl, 2.5e-5) << alpha;
  }
  for (int id : {AC_CxdQ, AC_Cxda_prim, AC_Cydb_prim, AC_Cldb_prim, AC_Cndb_prim}) {
    EXPECT_EQ(s.AeroData.AeroChar[id]->iDim, 0) << AERO_DATA::ShortName(id);
  }

  const MASS_ELEMENT& m = d->Airplane.Masses[0];
  EXPECT_NEAR(m.M, 2650 * units::kLbm_kg, 1e-3);
  EXPECT_NEAR(m.Ix, 948 * kSlugFt2, 1e-3);
  EXPECT_NEAR(m.Iy, 1346 * kSlugFt2, 1e-3);
  EXPECT_NEAR(m.Iz, 1967 * kSlugFt2, 1e-3);
  EXPECT_EQ(m.Ixz, 0.0);

  // Full throttle: the rated 230 hp times the lapse (sigma - 0.2)/0.8
  // through a propeller of efficiency 0.8 at and above 80 m/s, whose thrust
  // rises linearly to twice that speed's at rest.
  STD_ATMOSPHERE air;
  air.Compute(0.0);
  const double rho0 = air.rho, a0 = air.a;
  air.Compute(5000 * units::kFt_m);
  const double shaft0 = 230 * 745.69987158227022;
  const double shaft = shaft0 * (air.rho / rho0 - 0.2) / 0.8;
  THRUST_DATA& t = *d->Airplane.Thrust;
  EXPECT_EQ(t.iDegree, 1);
  EXPECT_NEAR(t.Value(0.0, 0.0), 2 * 0.8 * shaft0 / 80, 1e-2);
  EXPECT_NEAR(t.Value(0.12, 0.0), 0.8 * shaft0 / 80 * (2 - 0.12 * a0 / 80), 1e-2);
  EXPECT_NEAR(t.Value(0.28, 5000 * units::kFt_m) * 0.28 * air.a, 0.8 * shaft, 1e-2 * 0.28 * air.a);
  EXPECT_NEAR(t.Value(0.0, 5000 * units::kFt_m), 2 * 0.8 * shaft / 80, 1e-2);
}

// The F-16's pitching moment as the simulation's aerodynamics forms it,
// from the text folder and from the XML file, is the published Cm0(alpha,
// de) table interpolated bilinearly - between the nodes too - over alpha
// -10..45 deg and the elevator's +-25 deg travel (linear extrapolation of
// the end intervals beyond +-24 deg, as the published model does).
TEST(SampleF16, PitchingMomentIsThePublishedTableBetweenTheNodes) {
  std::ifstream in(kData + "sources/f16/cm_alpha_de.csv");
  ASSERT_TRUE(in);
  std::string line;
  std::vector<double> de_nodes;
  std::vector<double> alpha_nodes;
  std::vector<std::vector<double>> cm0;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    std::vector<std::string> row;
    while (std::getline(cells, cell, ',')) row.push_back(cell);
    if (de_nodes.empty()) {
      for (size_t j = 1; j < row.size(); ++j) de_nodes.push_back(std::stod(row[j]));
      continue;
    }
    alpha_nodes.push_back(std::stod(row[0]));
    cm0.emplace_back();
    for (size_t j = 1; j < row.size(); ++j) cm0.back().push_back(std::stod(row[j]));
  }
  ASSERT_EQ(alpha_nodes.size(), 12u);
  ASSERT_EQ(de_nodes.size(), 5u);
  // Bilinear, the end intervals continued beyond the last elevator nodes.
  auto reference = [&](double alpha, double de) {
    size_t i = 0, j = 0;
    while (i + 2 < alpha_nodes.size() && alpha > alpha_nodes[i + 1]) ++i;
    while (j + 2 < de_nodes.size() && de > de_nodes[j + 1]) ++j;
    const double u = (alpha - alpha_nodes[i]) / (alpha_nodes[i + 1] - alpha_nodes[i]);
    const double w = (de - de_nodes[j]) / (de_nodes[j + 1] - de_nodes[j]);
    return (1 - u) * (1 - w) * cm0[i][j] + u * (1 - w) * cm0[i + 1][j] +
           (1 - u) * w * cm0[i][j + 1] + u * w * cm0[i + 1][j + 1];
  };
  for (const auto& source : {std::make_pair(kF16, false), std::make_pair(kXml, true)}) {
    SCOPED_TRACE(source.first);
    auto d = load(source.first, source.second);
    AERODYNAMICS aero;
    ASSERT_EQ(aero.Read(&d->Airplane, 0), 1);
    ASSERT_EQ(aero.AxisSystem, 0);  // body axes: Cm is the moment itself
    const double v = 150.0;
    aero.SetAtmosphere(1.0, 340.0, 2000.0);
    double largest = 0.0;
    int points = 0;
    // Off-node steps (55/149 and 50/97 deg); both ends included.
    for (int i = 0; i < 150; ++i) {
      const double alpha = -10.0 + 55.0 * i / 149;
      for (int j = 0; j < 98; ++j) {
        const double de = -25.0 + 50.0 * j / 97;
        const double a = alpha / units::kRadToDeg;
        aero.SetDeflections(de, 0.0, 0.0);
        aero.Compute(VECTOR3{v * std::cos(a), 0.0, v * std::sin(a)}, VECTOR3{});
        largest = std::max(largest, std::fabs(aero.Out.Cm - reference(alpha, de)));
        ++points;
      }
    }
    EXPECT_EQ(points, 150 * 98);
    EXPECT_LT(largest, 2e-6);
  }
}

// ------------------------------------------------- set 2 against set 1

// The F-16's compact matrices, turned into tables by the builders when the
// folder is read, agree with set 1's tables at the shared nodes. Where set 1
// holds the secant slope from zero deflection and the builder the local
// slope, both are averages of the slopes of the published segments, so the
// built value lies within their range; at zero deflection both are the
// central difference.
TEST(SampleF16, MatricesBuildBackToTheTables) {
  auto d = load(kF16, false);
  AERO_SET& s1 = d->Airplane.Aero[0];
  AERO_SET& s2 = d->Airplane.Aero[1];
  TAB_DATA** t1 = s1.AeroData.AeroChar;
  TAB_DATA** t2 = s2.AeroData.AeroChar;
  const AERO_TABLE& at = s2.AeroTable;
  ASSERT_GE(at.NMach, 2);
  const double sound = AERO_DATA::kDefaultSoundSpeed_m_s;

  // Smallest non-dimensional rate step of each rate section at a Mach
  // number: the matrix's six decimals divided by it bound the rounding.
  auto rate_step = [&](int first_plane, int col, double length, double mach) {
    const int plane_rows = at.NAlpha * at.NMach;
    double q = 1e30;
    for (int k = 0; k < 2; ++k) {
      const double x = at.dTable[(first_plane + k) * plane_rows * AT_NCOLS + col];
      q = std::min(q, std::fabs(x) / units::kRadToDeg * length / (2 * mach * sound));
    }
    return q;
  };
  const int q_plane = 1 + at.Nbeta, p_plane = q_plane + at.Nq, r_plane = p_plane + at.Np;

  for (int m = 0; m < at.NMach; ++m) {
    const double mach = at.dMachT[m];
    const double tol_q = 1e-6 / rate_step(q_plane, AT_Q, s2.MAC, mach) + 2e-5;
    const double tol_p = 1e-6 / rate_step(p_plane, AT_P, s2.B, mach) + 2e-5;
    const double tol_r = 1e-6 / rate_step(r_plane, AT_R, s2.B, mach) + 2e-5;
    for (int a = 0; a < at.NAlpha; ++a) {
      const double alpha = at.dAlphaT[a];
      const FLIGHT f{alpha, 0, 0, 0, 0, mach};
      const std::vector<double> v = vector_of(f);
      const std::string where = "Mach " + std::to_string(mach) + " alpha " + std::to_string(alpha);
      auto one = [&](TAB_DATA** t, int id) { return t[id]->Value(v.data()); };
      const struct {
        int id;
        double tol;
      } cases[] = {{AC_Cx, 2e-5},      {AC_Cz, 2e-5},      {AC_Cm, 2e-5},      {AC_CldBeta, 2e-4},
                   {AC_CzdQ, tol_q},   {AC_CmdQ, tol_q},   {AC_CxdQ, tol_q},   {AC_CldP, tol_p},
                   {AC_CndP, tol_p},   {AC_CydP, tol_p},   {AC_CldR, tol_r},   {AC_CndR, tol_r},
                   {AC_CydR, tol_r}};
      for (const auto& c : cases) {
        EXPECT_NEAR(one(t2, c.id), one(t1, c.id), c.tol) << AERO_DATA::ShortName(c.id) << " " << where;
      }
      // Sideslip derivatives the builder takes at the first angle of attack.
      if (a == 0) {
        EXPECT_NEAR(one(t2, AC_CydBeta), one(t1, AC_CydBeta), 2e-4) << where;
        EXPECT_NEAR(one(t2, AC_CndBeta), one(t1, AC_CndBeta), 2e-4) << where;
      }
      // Linear control derivatives, at every deflection node of set 2.
      const struct {
        int id;
        int code;
      } linear[] = {{AC_CzdDh, FV_DH_DEG}, {AC_CldDl, FV_DA_DEG}, {AC_CndDl, FV_DA_DEG},
                    {AC_CldDv, FV_DV_DEG}, {AC_CndDv, FV_DV_DEG}, {AC_CydDv, FV_DV_DEG}};
      for (const auto& c : linear) {
        const TAB_DATA& b = *t2[c.id];
        ASSERT_EQ(b.iDim, 3);
        for (int k = 0; k < b.NZ; ++k) {
          const double built = b.dTab_Val[m + b.NX * (a + b.NY * k)];
          EXPECT_NEAR(built, one(t1, c.id), 2e-4) << AERO_DATA::ShortName(c.id) << " " << where;
        }
      }
      // Pitching moment with elevator.
      const TAB_DATA& b = *t2[AC_CmdDh];
      std::vector<double> de(b.dTab_Z, b.dTab_Z + b.NZ), cm;
      for (double e : de) {
        const FLIGHT g{alpha, 0, e};
        cm.push_back(value(s1, AC_Cm, g) + value(s1, AC_CmdDh, g) * e / units::kRadToDeg);
      }
      double lo = 1e30, hi = -1e30;
      for (size_t k = 0; k + 1 < de.size(); ++k) {
        const double s = (cm[k + 1] - cm[k]) / ((de[k + 1] - de[k]) / units::kRadToDeg);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
      }
      for (int k = 0; k < b.NZ; ++k) {
        const double built = b.dTab_Val[m + b.NX * (a + b.NY * k)];
        EXPECT_GE(built, lo - 1e-4) << where << " de " << de[k];
        EXPECT_LE(built, hi + 1e-4) << where << " de " << de[k];
        if (de[k] == 0.0) {
          EXPECT_NEAR(built, value(s1, AC_CmdDh, FLIGHT{alpha}), 2e-4) << where;
        }
      }
    }
  }
  EXPECT_NEAR(t2[AC_Alfa_max]->Value(0.3), t1[AC_Alfa_max]->Value(0.3), 1e-9);
}

// ------------------------------------------------------- the files

// The committed folders are what the generator writes from data/sources/,
// byte for byte: no hand edit, no stray file, every name as the writers
// give it.
TEST(SampleFiles, AreTheGeneratorsOutput) {
  const std::string out = tarn_test::make_temp_dir("samples") + "/";
  testing::internal::CaptureStderr();
  const int r = make_samples(kData + "sources/", out);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(r, 0) << log;
  for (const char* dir : {"f16", "light", "xml"}) {
    const std::vector<std::string> made = files_below(out + dir);
    const std::vector<std::string> committed = files_below(kData + dir);
    EXPECT_EQ(made, committed) << dir;
    for (const std::string& name : made) {
      const std::string path = std::string(dir) + "/" + name;
      EXPECT_TRUE(tarn_test::read_file(out + path) == tarn_test::read_file(kData + path))
          << path << " differs from the generator's output";
    }
  }
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(kData)) top.insert(e.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"README.md", "batch", "f16", "light", "perf", "sources", "xml"}));
}

// Line conventions of the '#'-commented files: LF ends, a final line end, no
// blank line directly before a comment line (the readers would take that
// comment as a value line). The set-1 list names exactly the writer's file
// names, and every file of "aero/" is named by a set.
TEST(SampleFiles, FollowTheTextConventions) {
  const std::string xml = tarn_test::read_file(kXml);
  ASSERT_FALSE(xml.empty());
  EXPECT_EQ(xml.find('\r'), std::string::npos);
  EXPECT_EQ(xml.back(), '\n');
  for (const std::string& folder : {kF16, kLight}) {
    for (const std::string& name : files_below(folder)) {
      const std::string text = tarn_test::read_file(folder + name);
      ASSERT_FALSE(text.empty()) << name;
      EXPECT_EQ(text.find('\r'), std::string::npos) << name;
      EXPECT_EQ(text.back(), '\n') << name;
      const std::vector<std::string> lines = lines_of(text);
      for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i - 1].empty() && !lines[i].empty() && lines[i][0] == '#')
            << folder + name << " line " << i + 1;
      }
    }
    std::set<std::string> named;
    auto d = load(folder, false);
    if (HasFailure()) return;
    for (int s = 0; s < 2; ++s) {
      if (s == 1 && d->Airplane.iAero2 != 1) break;
      const AERO_SET& set = d->Airplane.Aero[s];
      if (set.AeroDataType == 1) {
        for (int id = 0; id < AC_COUNT; ++id) {
          const std::string expected = std::string(AERO_DATA::ShortName(id)) + (s == 0 ? ".txt" : "_2.txt");
          EXPECT_EQ(set.AeroData.cAeroCharFile[id], expected);
          named.insert(expected);
        }
      } else {
        const std::string n = s == 0 ? "" : "2";
        for (const char* f : {"aero", "ctrl", "alfamax", "Cmda_prim_ma", "Czda_prim_ma",
                              "Cxda_prim_ma", "Cydb_prim_ma", "Cldb_prim_ma", "Cndb_prim_ma"}) {
          named.insert(std::string(f) + n + ".txt");
        }
      }
    }
    std::set<std::string> present;
    for (const auto& e : fs::directory_iterator(folder + "aero")) present.insert(e.path().filename().string());
    EXPECT_EQ(present, named) << folder;
  }
}

// The coarse grids: a "PANELS" file whose panel count, numbered rows,
// trailing-edge count and component list read as the grid reader expects,
// with the wing tips at half the reference span.
TEST(SampleFiles, GridsAreWellFormedPanelFiles) {
  const struct {
    std::string folder;
    double half_span;
  } grids[] = {{kF16, 15 * units::kFt_m}, {kLight, 18 * units::kFt_m}};
  for (const auto& g : grids) {
    std::ifstream in(g.folder + "grid/grid.inp");
    ASSERT_TRUE(in) << g.folder;
    std::string word;
    double version = 0;
    int code = -1, panels = 0;
    in >> word;
    EXPECT_EQ(word, "PANELS");
    in >> word >> version >> code;
    EXPECT_EQ(word, "ver");
    EXPECT_EQ(version, 4.0);
    double head[6];
    in >> panels;
    for (double& h : head) in >> h;
    EXPECT_EQ(head[5], 1.0);  // scale: coordinates in metres
    ASSERT_GT(panels, 0);
    double max_y = 0, min_x = 1e9, nose_x = 1e9, min_z = 1e9, max_z = -1e9;
    for (int i = 0; i < panels; ++i) {
      int number = 0;
      in >> number;
      EXPECT_EQ(number, i + 1);
      for (int k = 0; k < 12; ++k) {
        double c = 0;
        in >> c;
        if (k % 3 == 0) min_x = std::min(min_x, c);
        if (k % 3 == 0 && i == 0) nose_x = std::min(nose_x, c);
        if (k % 3 == 1) max_y = std::max(max_y, std::fabs(c));
        if (k % 3 == 2) min_z = std::min(min_z, c);
        if (k % 3 == 2) max_z = std::max(max_z, c);
      }
    }
    // The panel geometry axes of the grid view: x aft, z up. The first
    // panel is the nose, furthest forward; the fin reaches higher above the
    // centre of gravity than the fuselage reaches below it.
    EXPECT_DOUBLE_EQ(nose_x, min_x) << g.folder;
    EXPECT_LT(min_x, 0) << g.folder;
    EXPECT_GT(max_z, -min_z) << g.folder;
    int lines = -1, parts = 0;
    in >> lines >> parts;
    EXPECT_EQ(lines, 0);
    ASSERT_TRUE(in) << g.folder;
    EXPECT_NEAR(max_y, g.half_span, 1e-6) << g.folder;
    int covered = 0;
    for (int p = 0; p < parts; ++p) {
      int c[9];
      for (int& v : c) in >> v;
      std::string name;
      std::getline(in, name);
      EXPECT_EQ(c[0], covered + 1) << name;
      covered = c[1];
    }
    EXPECT_TRUE(in);
    EXPECT_EQ(covered, panels);
  }
}

// ------------------------------------------------------------ the checker

struct CHECK_CASE {
  const char* name;
  std::string path;
  bool xml;
  const char* golden;
};

class SampleChecker : public testing::TestWithParam<CHECK_CASE> {};

TEST_P(SampleChecker, ReportIsTheCommittedOneAndExplained) {
  const CHECK_CASE& c = GetParam();
  auto d = load(c.path, c.xml);
  const std::string report = checker_report(d->Airplane);
  const std::string golden = tarn_test::read_file(tarn_test::fixture(std::string("data/") + c.golden));
  EXPECT_EQ(report, golden) << "report:\n" << report;

  // Every sign error and range message is explained in data/README.md,
  // which quotes its first line.
  const std::string readme = tarn_test::read_file(kData + "README.md");
  for (const std::string& line : lines_of(report)) {
    const bool sign = line.rfind("Error", 0) == 0;
    const bool range = line.find("out of range") != std::string::npos;
    if (!sign && !range) continue;
    const std::string text = line.substr(line.find(" : ") + 3);
    EXPECT_NE(readme.find(text), std::string::npos) << "not explained in data/README.md: " << text;
  }
}

void PrintTo(const CHECK_CASE& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleChecker,
    testing::Values(CHECK_CASE{"f16_folder", kF16, false, "f16.checker.txt"},
                    CHECK_CASE{"f16_xml", kXml, true, "f16.checker.txt"},
                    CHECK_CASE{"light_folder", kLight, false, "light.checker.txt"}),
    [](const testing::TestParamInfo<CHECK_CASE>& i) { return std::string(i.param.name); });

}  // namespace
