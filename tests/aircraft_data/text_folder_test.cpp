// The aircraft text data folder: whole-folder reads of both data types,
// missing files, refused counts, the power-unit file, the line conventions
// (remarks, CR LF, blank lines before comments) and writing a folder that
// reads back to the same aircraft.
//
// Fixtures: tests/fixtures/aircraft_data/folders/type1 (set 1 of data type 1
// with 29 table files, set 2 of data type 0) and .../type0 (set 1 of data
// type 0, thrust file under its own name). Each test that changes files
// works on a copy below the temporary home folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/paths.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string fixture_dir(const std::string& name) {
  return tarn_test::fixture("aircraft_data/folders/" + name) + "/";
}

// A copy of a fixture folder; the path ends with '/'.
std::string copy_fixture(const std::string& name) {
  const std::string dir = tarn_test::make_temp_dir(name);
  fs::copy(fixture_dir(name), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return dir + "/";
}

std::string read(const std::string& path) { return tarn_test::read_file(path); }

void write(const std::string& path, const std::string& text) {
  ASSERT_TRUE(tarn_test::write_file(path, text)) << path;
}

// Replaces the first occurrence of `from` in a file.
void edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = read(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  write(path, text);
}

// Keeps the header line of a matrix file and its first n rows; the rows
// after them go (a matrix holds exactly its header's rows).
void keep_rows(const std::string& path, int n) {
  std::istringstream in(read(path));
  std::string line, text;
  int values = -1;  // the header is the first value line
  while (std::getline(in, line)) {
    const bool value_line = !line.empty() && line[0] != '#';
    if (value_line && ++values > n) break;
    text += line + "\n";
  }
  write(path, text);
}

// Every file below dir (recursively) passed through fn.
void transform_files(const std::string& dir, const std::function<std::string(const fs::path&, const std::string&)>& fn) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string p = entry.path().string();
    write(p, fn(entry.path(), read(p)));
  }
}

struct LOADED {
  std::unique_ptr<TARN_DATA> data;
  int result = 0;
  std::string err;
};

LOADED load(const std::string& dir) {
  LOADED l;
  testing::internal::CaptureStderr();
  l.data = std::make_unique<TARN_DATA>();
  l.result = l.data->ReadTxt(dir.c_str());
  l.err = testing::internal::GetCapturedStderr();
  return l;
}

std::string quiet_write(TARN_DATA& d, const std::string& dir) {
  testing::internal::CaptureStderr();
  d.WriteTxt(dir.c_str());
  return testing::internal::GetCapturedStderr();
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string opened(const std::string& path) {
  return "TARN_DATA: File " + path + " succesfully opened ( read mode )\n";
}
std::string missing(const std::string& path) { return "TARN_DATA: Can not open " + path + " file\n"; }

// ------------------------------------------------------ aircraft comparison

// Tolerances of a comparison; all zero for two reads of equivalent files.
struct PRECISION {
  double ctrl = 0;       // controls.cfg ("%6.3f")
  double gear = 0;       // wheel positions and friction ("%8.3f", "%6.2f")
  double stiff_rel = 0;  // stiffness and damping, relative ("%4.1e": two digits)
  double geo = 0;        // gmas.cfg ("%8.3f", "%10.3f")
  double power = 0;      // engines ("%8.3f")
  double aero = 0;       // aero.cfg numbers ("%f"; H "%8.3f")
  double table = 0;      // table files ("%10.5lf")
  double matrix = 0;     // matrix files ("%f")
};
const PRECISION kExact;
const PRECISION kWriters = {5e-4, 5e-3, 0.05, 5e-4, 5e-4, 5e-4, 5e-6, 5e-7};

void expect_near_rel(double a, double b, double rel, const char* what) {
  EXPECT_LE(std::fabs(a - b), rel * std::fabs(b)) << what << ": " << a << " vs " << b;
}

void expect_same_table(const TAB_DATA& a, const TAB_DATA& b, double tol, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(a.iDim, b.iDim);
  ASSERT_EQ(a.NX, b.NX);
  ASSERT_EQ(a.NY, b.NY);
  ASSERT_EQ(a.NZ, b.NZ);
  EXPECT_EQ(a.ParX, b.ParX);
  EXPECT_EQ(a.ParY, b.ParY);
  EXPECT_EQ(a.ParZ, b.ParZ);
  const int counts[3] = {a.NX, a.NY, a.NZ};
  const double* ga[3] = {a.dTab_X, a.dTab_Y, a.dTab_Z};
  const double* gb[3] = {b.dTab_X, b.dTab_Y, b.dTab_Z};
  int values = a.iDim > 0 ? 1 : 0;
  for (int k = 0; k < a.iDim; ++k) {
    for (int i = 0; i < counts[k]; ++i) EXPECT_NEAR(ga[k][i], gb[k][i], tol);
    values *= counts[k];
  }
  for (int i = 0; i < values; ++i) EXPECT_NEAR(a.dTab_Val[i], b.dTab_Val[i], tol);
}

template <class MATRIX>
void expect_same_matrix(const MATRIX& a, const MATRIX& b, double tol) {
  ASSERT_EQ(a.NRows, b.NRows);
  ASSERT_EQ(a.NCols, b.NCols);
  ASSERT_EQ(a.NAlpha, b.NAlpha);
  ASSERT_EQ(a.NMach, b.NMach);
  for (int i = 0; i < a.NRows * a.NCols; ++i) ASSERT_NEAR(a.dTable[i], b.dTable[i], tol) << i;
  for (int i = 0; i < a.NAlpha; ++i) EXPECT_NEAR(a.dAlphaT[i], b.dAlphaT[i], tol);
  for (int i = 0; i < a.NMach; ++i) EXPECT_NEAR(a.dMachT[i], b.dMachT[i], tol);
}

void expect_same_set(const AERO_SET& a, const AERO_SET& b, const PRECISION& p) {
  EXPECT_STREQ(a.Info, b.Info);
  EXPECT_EQ(a.AeroDataType, b.AeroDataType);
  EXPECT_EQ(a.AxisSystem, b.AxisSystem);
  EXPECT_NEAR(a.S, b.S, p.aero);
  EXPECT_NEAR(a.B, b.B, p.aero);
  EXPECT_NEAR(a.MAC, b.MAC, p.aero);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(a.DelCoeff.Status[r], b.DelCoeff.Status[r]);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.DelCoeff.Coeff[r][k], b.DelCoeff.Coeff[r][k], p.aero);
  }
  EXPECT_EQ(a.GEffect.Status, b.GEffect.Status);
  EXPECT_NEAR(a.GEffect.H, b.GEffect.H, p.aero);
  EXPECT_NEAR(a.GEffect.DelCLift, b.GEffect.DelCLift, p.aero);
  for (int i = 0; i < AC_COUNT; ++i) {
    const bool own_table = i == AC_Alfa_max || (i >= AC_Cmda_prim && i <= AC_Cndb_prim);
    // Tables of a type-0 set built from the matrices follow from them.
    if (a.AeroDataType == 0 && !own_table) continue;
    expect_same_table(*a.AeroData.AeroChar[i], *b.AeroData.AeroChar[i], p.table,
                      AERO_DATA::ShortName(i));
    if (a.AeroDataType == 1) { EXPECT_STREQ(a.AeroData.cAeroCharName[i], b.AeroData.cAeroCharName[i]); }
  }
  if (a.AeroDataType == 0) {
    expect_same_matrix(a.AeroTable, b.AeroTable, p.matrix);
    expect_same_matrix(a.CtrlTable, b.CtrlTable, p.matrix);
    EXPECT_EQ(a.AeroCharSet.iBuilt, b.AeroCharSet.iBuilt);
    EXPECT_EQ(a.AeroCharSet.Messages.size(), b.AeroCharSet.Messages.size());
    for (int i = 0; i < 6; ++i) {
      expect_same_table(*a.AeroCharSet.AeroChar0[i], *b.AeroCharSet.AeroChar0[i], p.matrix, "AeroChar0");
      expect_same_table(*a.AeroCharSet.CtrlCharAil[i], *b.AeroCharSet.CtrlCharAil[i], p.matrix, "CtrlCharAil");
    }
  }
}

void expect_same_gearing(const CONTROL_GEARING& a, const CONTROL_GEARING& b, double tol) {
  EXPECT_NEAR(a.A, b.A, tol);
  EXPECT_NEAR(a.B, b.B, tol);
  EXPECT_NEAR(a.Delay, b.Delay, tol);
  EXPECT_NEAR(a.SinCorr, b.SinCorr, tol);
}

void expect_same_pilot(const PILOT_MODEL_AXIS& a, const PILOT_MODEL_AXIS& b, double tol) {
  const double va[8] = {a.TD, a.Tau_1, a.K_2, a.Tau_2, a.Tau_3, a.Omega, a.Zeta, a.W};
  const double vb[8] = {b.TD, b.Tau_1, b.K_2, b.Tau_2, b.Tau_3, b.Omega, b.Zeta, b.W};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(va[i], vb[i], tol) << i;
}

void expect_same_aircraft(const TARN_DATA& x, const TARN_DATA& y, const PRECISION& p) {
  EXPECT_EQ(x.iReadAero, y.iReadAero);
  EXPECT_EQ(x.iReadControl, y.iReadControl);
  EXPECT_EQ(x.iReadLandGear, y.iReadLandGear);
  EXPECT_EQ(x.iReadGeoMass, y.iReadGeoMass);
  EXPECT_EQ(x.iReadPower, y.iReadPower);
  EXPECT_EQ(x.iDataComplete, y.iDataComplete);
  const AIRPLANE_DATA& a = x.Airplane;
  const AIRPLANE_DATA& b = y.Airplane;
  EXPECT_EQ(a.iAero2, b.iAero2);

  expect_same_gearing(a.Elevator, b.Elevator, p.ctrl);
  expect_same_gearing(a.Ailerons, b.Ailerons, p.ctrl);
  expect_same_gearing(a.Rudder, b.Rudder, p.ctrl);
  const SAS_PARAMS& sa = a.FCS.SAS;
  const SAS_PARAMS& sb = b.FCS.SAS;
  const double sas_a[9] = {sa.K_q, sa.Tau_q, sa.K_p, sa.Tau_p, sa.K_r, sa.Tau_r, sa.Range_E, sa.Range_A, sa.Range_R};
  const double sas_b[9] = {sb.K_q, sb.Tau_q, sb.K_p, sb.Tau_p, sb.K_r, sb.Tau_r, sb.Range_E, sb.Range_A, sb.Range_R};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(sas_a[i], sas_b[i], p.ctrl) << "SAS " << i;
  const ACTUATOR_PARAMS& aa = a.FCS.Actuator;
  const ACTUATOR_PARAMS& ab = b.FCS.Actuator;
  const double act_a[6] = {aa.K_e, aa.Tau_e, aa.K_a, aa.Tau_a, aa.K_r, aa.Tau_r};
  const double act_b[6] = {ab.K_e, ab.Tau_e, ab.K_a, ab.Tau_a, ab.K_r, ab.Tau_r};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(act_a[i], act_b[i], p.ctrl) << "actuator " << i;
  expect_same_pilot(a.FCS.Pilot.Pitch, b.FCS.Pilot.Pitch, p.ctrl);
  expect_same_pilot(a.FCS.Pilot.Roll, b.FCS.Pilot.Roll, p.ctrl);
  expect_same_pilot(a.FCS.Pilot.Yaw, b.FCS.Pilot.Yaw, p.ctrl);
  EXPECT_STREQ(a.FCS.LQR_Martix, b.FCS.LQR_Martix);

  ASSERT_EQ(a.NWheels, b.NWheels);
  for (int i = 0; i < a.NWheels; ++i) {
    const WHEEL_DATA& u = a.Wheels[i];
    const WHEEL_DATA& v = b.Wheels[i];
    EXPECT_NEAR(u.x, v.x, p.gear);
    EXPECT_NEAR(u.y, v.y, p.gear);
    EXPECT_NEAR(u.z, v.z, p.gear);
    expect_near_rel(u.Stiffness, v.Stiffness, p.stiff_rel, "Stiffness");
    expect_near_rel(u.Damping, v.Damping, p.stiff_rel, "Damping");
    EXPECT_EQ(u.Type, v.Type);
    EXPECT_EQ(u.Brake, v.Brake);
    EXPECT_NEAR(u.FrictLong, v.FrictLong, p.gear);
    EXPECT_NEAR(u.FrictLat, v.FrictLat, p.gear);
    EXPECT_NEAR(u.MaxRunDrag, v.MaxRunDrag, p.gear);
    EXPECT_NEAR(u.MaxBrakeForce, v.MaxBrakeForce, p.gear);
  }

  EXPECT_NEAR(a.PilotEye.X, b.PilotEye.X, p.geo);
  EXPECT_NEAR(a.PilotEye.Y, b.PilotEye.Y, p.geo);
  EXPECT_NEAR(a.PilotEye.Z, b.PilotEye.Z, p.geo);
  ASSERT_EQ(a.NConfig, b.NConfig);
  for (int i = 0; i < a.NConfig; ++i) {
    const MASS_ELEMENT& u = a.Masses[i];
    const MASS_ELEMENT& v = b.Masses[i];
    const double va[10] = {u.M, u.x, u.y, u.z, u.Ix, u.Iy, u.Iz, u.Ixy, u.Ixz, u.Iyz};
    const double vb[10] = {v.M, v.x, v.y, v.z, v.Ix, v.Iy, v.Iz, v.Ixy, v.Ixz, v.Iyz};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(va[k], vb[k], p.geo) << "mass " << i << "," << k;
  }
  ASSERT_EQ(a.NPts, b.NPts);
  for (int i = 0; i < a.NPts; ++i) {
    EXPECT_NEAR(a.CollPoints[i].x, b.CollPoints[i].x, p.geo);
    EXPECT_NEAR(a.CollPoints[i].y, b.CollPoints[i].y, p.geo);
    EXPECT_NEAR(a.CollPoints[i].z, b.CollPoints[i].z, p.geo);
  }
  EXPECT_EQ(a.iGrid, b.iGrid);
  EXPECT_STREQ(a.cGrid, b.cGrid);

  EXPECT_EQ(a.Status, b.Status);
  ASSERT_EQ(a.NEng, b.NEng);
  for (int i = 0; i < a.NEng; ++i) {
    const ENGINE_DATA& u = a.Engines[i];
    const ENGINE_DATA& v = b.Engines[i];
    const double va[11] = {u.x, u.y, u.z, u.alfa, u.beta, u.Ix1, u.Ix2, u.Om1max, u.Om2max, u.T1max, u.T2max};
    const double vb[11] = {v.x, v.y, v.z, v.alfa, v.beta, v.Ix1, v.Ix2, v.Om1max, v.Om2max, v.T1max, v.T2max};
    for (int k = 0; k < 11; ++k) EXPECT_NEAR(va[k], vb[k], p.power) << "engine " << i << "," << k;
  }
  EXPECT_EQ(a.Thrust->iDegree, b.Thrust->iDegree);
  expect_same_table(*a.Thrust, *b.Thrust, p.table, "thrust");

  {
    SCOPED_TRACE("set 1");
    expect_same_set(a.Aero[0], b.Aero[0], p);
  }
  if (a.iAero2 == 1) {
    SCOPED_TRACE("set 2");
    expect_same_set(a.Aero[1], b.Aero[1], p);
  }
}

// ------------------------------------------------------------ whole folders

TEST(TextFolder, CompleteLoadOfTheDataType1Folder) {
  const std::string dir = fixture_dir("type1");
  LOADED l = load(dir);
  ASSERT_EQ(l.result, 0) << l.err;
  const TARN_DATA& d = *l.data;
  EXPECT_EQ(d.iReadControl, 1);
  EXPECT_EQ(d.iReadLandGear, 1);
  EXPECT_EQ(d.iReadGeoMass, 1);
  EXPECT_EQ(d.iReadPower, 1);
  EXPECT_EQ(d.iReadAero, 1);
  EXPECT_EQ(d.iDataComplete, 1);
  EXPECT_STREQ(d.cDataDir, dir.c_str());
  for (const char* f : {"controls.cfg", "landing_gear.cfg", "gmas.cfg", "power.cfg", "aero.cfg", "aero2.cfg"}) {
    EXPECT_TRUE(has(l.err, opened(dir + f))) << f;
  }

  const AIRPLANE_DATA& a = d.Airplane;
  EXPECT_EQ(a.iAero2, 1);
  // controls.cfg
  EXPECT_DOUBLE_EQ(a.Elevator.A, -25.0);
  EXPECT_DOUBLE_EQ(a.Elevator.B, 0.5);
  EXPECT_DOUBLE_EQ(a.Ailerons.B, -0.25);
  EXPECT_DOUBLE_EQ(a.Rudder.B, 0.125);
  EXPECT_DOUBLE_EQ(a.Ailerons.Delay, 0.06);
  EXPECT_DOUBLE_EQ(a.Ailerons.SinCorr, 0.25);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.K_q, 0.3);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Tau_q, 0.04);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Range_E, 6.0);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Tau_p, 0.05);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Range_R, 8.0);
  EXPECT_DOUBLE_EQ(a.FCS.Actuator.K_a, 1.2);
  EXPECT_DOUBLE_EQ(a.FCS.Actuator.Tau_r, 0.05);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Pitch.K_2, 1.5);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Roll.Tau_3, 0.52);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Yaw.W, 0.03);
  EXPECT_STREQ(a.FCS.LQR_Martix, "lqr_gains.txt");
  // landing_gear.cfg
  ASSERT_EQ(a.NWheels, 3);
  EXPECT_DOUBLE_EQ(a.Wheels[0].x, 2.5);
  EXPECT_DOUBLE_EQ(a.Wheels[1].y, -1.4);
  EXPECT_DOUBLE_EQ(a.Wheels[0].Stiffness, 1.2e5);
  EXPECT_DOUBLE_EQ(a.Wheels[2].Damping, 5.2e3);
  EXPECT_EQ(a.Wheels[0].Type, WHEEL_DATA::CONTROLLED);
  EXPECT_EQ(a.Wheels[2].Type, WHEEL_DATA::FREE);
  EXPECT_EQ(a.Wheels[0].Brake, 0);
  EXPECT_EQ(a.Wheels[1].Brake, 1);
  EXPECT_DOUBLE_EQ(a.Wheels[2].FrictLat, 0.5);
  EXPECT_DOUBLE_EQ(a.Wheels[2].MaxRunDrag, 160.0);
  EXPECT_DOUBLE_EQ(a.Wheels[2].MaxBrakeForce, 4100.0);
  // gmas.cfg
  EXPECT_DOUBLE_EQ(a.PilotEye.X, 3.0);
  EXPECT_DOUBLE_EQ(a.PilotEye.Z, -0.8);
  ASSERT_EQ(a.NConfig, 3);
  EXPECT_DOUBLE_EQ(a.Masses[0].M, 900.0);
  EXPECT_DOUBLE_EQ(a.Masses[0].Ixz, 50.0);
  EXPECT_DOUBLE_EQ(a.Masses[2].Iyz, 0.3);
  ASSERT_EQ(a.NPts, 2);
  EXPECT_DOUBLE_EQ(a.CollPoints[1].x, -3.0);
  EXPECT_DOUBLE_EQ(a.CollPoints[1].z, -1.0);
  EXPECT_EQ(a.iGrid, 1);
  EXPECT_STREQ(a.cGrid, "grid/trainer.inp");
  // power.cfg and the thrust file
  EXPECT_EQ(a.Status, 1);
  ASSERT_EQ(a.NEng, 2);
  EXPECT_DOUBLE_EQ(a.Engines[1].y, 2.0);
  EXPECT_DOUBLE_EQ(a.Engines[1].T1max, 5000.0);
  EXPECT_STREQ(a.cPowerFile, (dir + "power.cfg").c_str());
  EXPECT_STREQ(a.cThrustFile, (dir + "thrust.cfg").c_str());
  EXPECT_EQ(a.Thrust->iDegree, 2);
  ASSERT_EQ(a.Thrust->iDim, 2);
  EXPECT_DOUBLE_EQ(a.Thrust->Value(0.4, 5000.0), 10000.0 - 2000.0 * 0.4 - 0.6 * 5000.0);
  // aero.cfg: data type 1
  const AERO_SET& s1 = a.Aero[0];
  EXPECT_EQ(s1.AeroDataType, 1);
  EXPECT_STREQ(s1.Info, "Trainer clean");
  EXPECT_EQ(s1.AxisSystem, 0);
  EXPECT_DOUBLE_EQ(s1.S, 16.0);
  EXPECT_DOUBLE_EQ(s1.MAC, 1.6);
  EXPECT_DOUBLE_EQ(s1.B, 10.0);
  EXPECT_EQ(s1.DelCoeff.Status[DEL_COEFF::AIRBRAKE], 0);
  EXPECT_EQ(s1.DelCoeff.Status[DEL_COEFF::LANDGEAR], 1);
  EXPECT_DOUBLE_EQ(s1.DelCoeff.Coeff[DEL_COEFF::FLAPS2][DEL_COEFF::DCZ], 0.35);
  EXPECT_DOUBLE_EQ(s1.DelCoeff.Coeff[DEL_COEFF::FLAPS1][DEL_COEFF::RANGE], 40.0);
  EXPECT_EQ(s1.GEffect.Status, 1);
  EXPECT_DOUBLE_EQ(s1.GEffect.H, 5.0);
  EXPECT_DOUBLE_EQ(s1.GEffect.DelCLift, 0.15);
  for (int i = 0; i < AC_COUNT; ++i) EXPECT_GT(s1.AeroData.AeroChar[i]->iDim, 0) << i;
  // Cx at Mach 0.6, alpha 10: 0.02 + 0.002 * 10 + 0.01 * 0.6
  EXPECT_NEAR(s1.AeroData.AeroChar[AC_Cx]->Value(0.6, 10.0), 0.046, 1e-12);
  EXPECT_EQ(s1.AeroData.AeroChar[AC_CldDl]->iDim, 3);
  EXPECT_EQ(s1.AeroCharSet.iBuilt, 0);
  // aero2.cfg: data type 0
  const AERO_SET& s2 = a.Aero[1];
  EXPECT_EQ(s2.AeroDataType, 0);
  EXPECT_STREQ(s2.Info, "Trainer flaps");
  EXPECT_EQ(s2.AxisSystem, 1);
  EXPECT_EQ(s2.GEffect.Status, 0);
  EXPECT_EQ(s2.AeroTable.NRows, 54);
  EXPECT_EQ(s2.CtrlTable.NRows, 36);
  EXPECT_EQ(s2.AeroCharSet.iBuilt, 1);
  EXPECT_TRUE(s2.AeroCharSet.Messages.empty());
  EXPECT_STREQ(s2.AeroCharSet.cSetName, "Trainer flaps");
}

TEST(TextFolder, CompleteLoadOfTheDataType0Folder) {
  const std::string dir = fixture_dir("type0");
  LOADED l = load(dir);
  ASSERT_EQ(l.result, 0) << l.err;
  const TARN_DATA& d = *l.data;
  EXPECT_EQ(d.iDataComplete, 1);
  EXPECT_EQ(d.Airplane.iAero2, 0);
  // The second set may be left out: its absence is no finding.
  EXPECT_EQ(l.err.find("aero2.cfg"), std::string::npos) << l.err;
  EXPECT_STREQ(d.Airplane.cThrustFile, (dir + "engine_thrust.cfg").c_str());
  EXPECT_EQ(d.Airplane.NEng, 1);

  const AERO_SET& s = d.Airplane.Aero[0];
  EXPECT_EQ(s.AeroDataType, 0);
  EXPECT_STREQ(s.Info, "Matrix set");
  EXPECT_DOUBLE_EQ(s.GEffect.H, 4.5);
  EXPECT_DOUBLE_EQ(s.GEffect.DelCLift, 0.12);
  // 3 angles of attack, 2 Mach numbers, 2 planes per section.
  const AERO_TABLE& at = s.AeroTable;
  EXPECT_EQ(at.NAlpha, 3);
  EXPECT_EQ(at.NMach, 2);
  EXPECT_EQ(at.Nbeta + at.Nq + at.Np + at.Nr, 8);
  EXPECT_EQ(at.NRows, 3 * 2 * 9);
  EXPECT_EQ(at.NCols, 12);
  EXPECT_EQ(std::vector<double>(at.dAlphaT, at.dAlphaT + 3), (std::vector<double>{-5, 0, 10}));
  EXPECT_EQ(std::vector<double>(at.dMachT, at.dMachT + 2), (std::vector<double>{0.2, 0.6}));
  // Row 6 opens the sideslip section: Mach 0.2, alpha -5, sideslip -5.
  EXPECT_DOUBLE_EQ(at.dTable[6 * 12 + 2], -5.0);
  const CTRL_TABLE& ct = s.CtrlTable;
  EXPECT_EQ(ct.NRows, 36);
  EXPECT_EQ(ct.NCols, 11);
  EXPECT_EQ(ct.NElevator, 2);
  // Tables of their own files and tables built from the matrices.
  EXPECT_DOUBLE_EQ(s.AeroData.AeroChar[AC_Alfa_max]->Value(0.2), 18.0);
  EXPECT_DOUBLE_EQ(s.AeroData.AeroChar[AC_Cmda_prim]->Value(0.6), -1.2);
  EXPECT_DOUBLE_EQ(s.AeroData.AeroChar[AC_Cndb_prim]->Value(0.2), -1.5);
  // Cz of the basic plane at Mach 0.2, alpha 0: 0.2 + 0.1 * 0.2.
  EXPECT_NEAR(s.AeroData.AeroChar[AC_Cz]->Value(0.2, 0.0), 0.22, 1e-12);
  EXPECT_EQ(s.AeroCharSet.iBuilt, 1);
  EXPECT_TRUE(s.AeroCharSet.Messages.empty());
  EXPECT_NEAR(s.AeroCharSet.AeroChar0[0]->Value(0.2, 0.0), 0.22, 1e-12);
}

// Only gmas.cfg, power.cfg (status 0) and a valid aero.cfg: complete, with
// the control defaults and no wheels; written back, it has no controls.cfg.
TEST(TextFolder, MinimumFolderIsCompleteWithControlDefaults) {
  const std::string src = fixture_dir("type0");
  const std::string dir = tarn_test::make_temp_dir("minimum") + "/";
  fs::copy(src + "gmas.cfg", dir + "gmas.cfg");
  fs::copy(src + "aero.cfg", dir + "aero.cfg");
  fs::copy(src + "aero", dir + "aero", fs::copy_options::recursive);
  write(dir + "power.cfg", "#\n# Power unit configuration file\n#\n\t0\t# Power unit status (0, 1 or 2)\n");

  LOADED l = load(dir);
  ASSERT_EQ(l.result, 0) << l.err;
  TARN_DATA& d = *l.data;
  EXPECT_EQ(d.iDataComplete, 1);
  EXPECT_EQ(d.iReadControl, 0);
  EXPECT_EQ(d.iReadLandGear, 1);
  EXPECT_EQ(d.iReadPower, 1);
  EXPECT_TRUE(has(l.err, missing(dir + "controls.cfg") + "TARN_DATA: Default control values will be set\n")) << l.err;
  EXPECT_TRUE(has(l.err, missing(dir + "landing_gear.cfg") + "Dafault (0) number of wheels will be set\n")) << l.err;
  // One note per default taken, naming the file.
  EXPECT_EQ(d.sLoadNotes, (std::vector<std::string>{dir + "controls.cfg is missing: the default control values are used",
                                                    dir + "landing_gear.cfg is missing: the aircraft has no wheels"}));

  const AIRPLANE_DATA& a = d.Airplane;
  EXPECT_EQ(a.NWheels, 0);
  EXPECT_EQ(a.Wheels, nullptr);
  EXPECT_EQ(a.Status, 0);
  EXPECT_EQ(a.NEng, 0);
  // The control defaults.
  const CONTROL_GEARING want[3] = {{-25.0, 0, 0.05, 0.2}, {-21.5, 0, 0.05, 0.2}, {-30.0, 0, 0.05, 0.0}};
  const CONTROL_GEARING* got[3] = {&a.Elevator, &a.Ailerons, &a.Rudder};
  for (int i = 0; i < 3; ++i) expect_same_gearing(*got[i], want[i], 0.0);
  const SAS_PARAMS& s = a.FCS.SAS;
  EXPECT_EQ(s.K_q + s.K_p + s.K_r, 0.0);
  EXPECT_EQ(s.Tau_q, 0.05);
  EXPECT_EQ(s.Tau_r, 0.05);
  EXPECT_EQ(s.Range_A, 5.0);
  EXPECT_EQ(a.FCS.Actuator.K_e, 1.0);
  EXPECT_EQ(a.FCS.Actuator.Tau_a, 0.05);
  expect_same_pilot(a.FCS.Pilot.Pitch, {0.05, 0.1, 0, 0.1, 0.4, 3.2, 4.43, 0}, 0.0);
  expect_same_pilot(a.FCS.Pilot.Roll, {0.05, 0.1, 0, 0.1, 0.5, 3.2, 4.43, 0}, 0.0);
  expect_same_pilot(a.FCS.Pilot.Yaw, {0.05, 0.1, 0, 0.1, 0.5, 3.2, 4.43, 0}, 0.0);

  const std::string out = tarn_test::make_temp_dir("minimum_out") + "/";
  quiet_write(d, out);
  EXPECT_EQ(read(out + "landing_gear.cfg"), "# Landing gear data\n#\n# Geometry:\n  0\t#  Number of wheels\n");
  EXPECT_EQ(read(out + "power.cfg"), "#\n# Power unit configuration file\n#\n\t0\t# Power unit status (0, 1 or 2)\n");
  EXPECT_FALSE(fs::exists(out + "controls.cfg"));
  EXPECT_TRUE(fs::is_directory(out + "aero"));
  EXPECT_TRUE(fs::is_directory(out + "grid"));
  testing::internal::CaptureStderr();
  d.SaveControls(out.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can not write control data. Read flag = 0\n");
  EXPECT_FALSE(fs::exists(out + "controls.cfg"));
}

TEST(TextFolder, MissingFilesAreReportedAndNeverStopTheLoad) {
  struct CASE {
    const char* file;           // removed from a copy of "type0"
    std::string message;        // expected on the error stream (after the folder)
    int control, gear, geo, power, aero, complete;
  };
  const CASE cases[] = {
      {"controls.cfg", "TARN_DATA: Default control values will be set\n", 0, 1, 1, 1, 1, 1},
      {"landing_gear.cfg", "Dafault (0) number of wheels will be set\n", 1, 1, 1, 1, 1, 1},
      {"gmas.cfg", "", 1, 1, 0, 1, 1, 0},
      // Without its power file the aircraft has no power unit (a glider).
      {"power.cfg", "Dafault (0) power flag will be set\n", 1, 1, 1, 1, 1, 1},
      {"engine_thrust.cfg", "", 1, 1, 1, 0, 1, 0},
      {"aero.cfg", "", 1, 1, 1, 1, 0, 0},
      {"aero/aero.txt", "", 1, 1, 1, 1, 0, 0},
      {"aero/ctrl.txt", "", 1, 1, 1, 1, 0, 0},
      {"aero/alfamax.txt", "", 1, 1, 1, 1, 0, 0},
      {"aero/Cydb_prim_ma.txt", "", 1, 1, 1, 1, 1, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string dir = copy_fixture("type0");
    fs::remove(dir + c.file);
    LOADED l = load(dir);
    const TARN_DATA& d = *l.data;
    // The file's own line: the thrust file's reader has no prefix and the
    // table files are reported by their reader.
    const std::string path = dir + c.file;
    if (std::string(c.file) == "engine_thrust.cfg") {
      EXPECT_TRUE(has(l.err, "Can not open " + path + " file\n")) << l.err;
    } else if (std::string(c.file).rfind("aero/", 0) == 0 && std::string(c.file).find("_ma") != std::string::npos) {
      EXPECT_TRUE(has(l.err, "TAB_DATA: Can not open " + path + " file\n")) << l.err;
    } else if (std::string(c.file) == "aero/alfamax.txt") {
      EXPECT_TRUE(has(l.err, "TAB_DATA: Can not open " + path + " file\n")) << l.err;
    } else {
      EXPECT_TRUE(has(l.err, missing(path) + c.message)) << l.err;
    }
    EXPECT_EQ(d.iReadControl, c.control);
    EXPECT_EQ(d.iReadLandGear, c.gear);
    EXPECT_EQ(d.iReadGeoMass, c.geo);
    EXPECT_EQ(d.iReadPower, c.power);
    EXPECT_EQ(d.iReadAero, c.aero);
    EXPECT_EQ(d.iDataComplete, c.complete);
    EXPECT_EQ(l.result, c.complete ? 0 : -1);
    // The files after the missing one were still read.
    EXPECT_TRUE(has(l.err, "TARN_DATA: File " + dir + "aero.cfg succesfully") || std::string(c.file) == "aero.cfg");
    EXPECT_TRUE(has(l.err, opened(dir + "power.cfg")) || std::string(c.file) == "power.cfg");
  }
}

TEST(TextFolder, PowerUnitFileCases) {
  const std::string engine = "   1.000    -2.000     0.500     2.000     0.000     3.000     0.000  1000.000     0.000  5000.000     0.000\n";
  auto power = [&](int status, int engines, int lines) {
    std::string s = "#\n# Power unit configuration file\n#\n\t" + std::to_string(status) + "\t# status\n";
    if (status != 0) s += "\t" + std::to_string(engines) + "\t# Number of engines\n#\n# engines\n#\n";
    for (int i = 0; i < lines; ++i) s += engine;
    if (status == 1) s += "#\n# Thrust file\n#\nengine_thrust.cfg\n";
    return s;
  };
  struct CASE {
    const char* what;
    std::string file;
    std::string message;
    int status, neng, flag;
  };
  const CASE cases[] = {
      // A refused file leaves the power unit as it was: none after the clear.
      {"13 engines", power(1, 13, 13), "Wrong number of engines (should be 1-12): 13 \n", 0, 0, 0},
      {"no engines", power(1, 0, 0), "Wrong number of engines (should be 1-12): 0 \n", 0, 0, 0},
      {"negative engines", power(2, -3, 0), "Wrong number of engines (should be 1-12): -3 \n", 0, 0, 0},
      {"12 engines", power(1, 12, 12), "THRUST_DATA: File ", 1, 12, 1},
      {"status 0", power(0, 0, 0), "", 0, 0, 1},
      {"status 2",
       power(2, 2, 2),
       "Planes with an engine without well known thrust characteristics are not supperted yet\n"
       "Dafault (0) power flag will be set\n",
       0, 2, 1},
      // An unknown status is no power unit, the rest of the file not read.
      {"status 7", power(7, 0, 0), "Wrong power unit flag (7)\nDafault (0) power flag will be set\n", 0, 0, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    write(dir + "power.cfg", c.file);
    LOADED l = load(dir);
    const AIRPLANE_DATA& a = l.data->Airplane;
    EXPECT_TRUE(has(l.err, c.message)) << l.err;
    EXPECT_EQ(a.Status, c.status);
    EXPECT_EQ(a.NEng, c.neng);
    EXPECT_EQ(a.Engines == nullptr, c.neng == 0);
    EXPECT_EQ(l.data->iReadPower, c.flag);
    EXPECT_EQ(l.data->iDataComplete, c.flag);
    if (c.neng > 0) { EXPECT_DOUBLE_EQ(a.Engines[c.neng - 1].T1max, 5000.0); }
  }
}

TEST(TextFolder, RefusedCountsRefuseTheirBlock) {
  struct CASE {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // "%s" stands for the folder
    int gear, geo, aero;
  };
  const CASE cases[] = {
      {"negative wheel count", "landing_gear.cfg", "  3\t#  Number", "  -1\t#  Number",
       "Wrong number of wheels (should be 0-1000): -1 \n", 0, 1, 1},
      {"absurd wheel count", "landing_gear.cfg", "  3\t#  Number", "  2000000000\t#  Number",
       "Wrong number of wheels (should be 0-1000): 2000000000 \n", 0, 1, 1},
      {"negative mass elements", "gmas.cfg", "\t3\t# number of elements", "\t-2\t# number of elements",
       "Wrong number of mass elements (should be 1-10000): -2 \n", 1, 0, 1},
      {"no mass elements", "gmas.cfg", "\t3\t# number of elements", "\t0\t# number of elements",
       "Wrong number of mass elements (should be 1-10000): 0 \n", 1, 0, 1},
      {"negative collision points", "gmas.cfg", "\t2\t# number of control", "\t-1\t# number of control",
       "Wrong number of collision points (should be 0-100000): -1 \n", 1, 0, 1},
      {"negative matrix count", "aero/aero.txt", "3 2 2 2 2 2\t", "3 2 -2 2 2 2\t",
       "TARN_DATA: Wrong matrix counts in %saero/aero.txt file\n", 1, 1, 0},
      {"absurd matrix count", "aero/ctrl.txt", "3 2 2 2 2\t", "3 2 2 2 99999\t",
       "TARN_DATA: Wrong matrix counts in %saero/ctrl.txt file\n", 1, 1, 0},
      {"matrix too large", "aero/aero.txt", "3 2 2 2 2 2\t", "9000 9000 2 2 2 2\t",
       "TARN_DATA: Wrong matrix counts in %saero/aero.txt file\n", 1, 1, 0},
      {"more rows than the file holds", "aero/aero.txt", "3 2 2 2 2 2\t", "3 2 2 2 2 9000\t",
       "TARN_DATA: Wrong matrix counts in %saero/aero.txt file\n", 1, 1, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    edit(dir + c.file, c.from, c.to);
    LOADED l = load(dir);
    std::string message = c.message;
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, dir);
    EXPECT_TRUE(has(l.err, message)) << l.err;
    const TARN_DATA& d = *l.data;
    const AIRPLANE_DATA& a = d.Airplane;
    EXPECT_EQ(d.iReadLandGear, c.gear);
    EXPECT_EQ(d.iReadGeoMass, c.geo);
    EXPECT_EQ(d.iReadAero, c.aero);
    // A landing-gear file that is there must be usable.
    EXPECT_EQ(d.iDataComplete, c.gear && c.geo && c.aero ? 1 : 0);
    // A refused count sizes nothing.
    if (!c.gear) { EXPECT_TRUE(a.NWheels == 0 && a.Wheels == nullptr); }
    if (a.NConfig == 0) { EXPECT_EQ(a.Masses, nullptr); }
    if (a.NPts == 0) { EXPECT_EQ(a.CollPoints, nullptr); }
    if (!c.aero) {
      EXPECT_EQ(a.Aero[0].AeroCharSet.iBuilt, 0);
      EXPECT_TRUE(a.Aero[0].AeroTable.NRows == 0 || a.Aero[0].CtrlTable.NRows == 0);
    }
  }
}

// Counts that can size a matrix but break its layout (a section needs two
// planes, each grid one node) refuse the set with a line naming the file:
// nothing is built from it and the load is not complete. Set 2 refused
// leaves the aircraft with set 1 and the reason in sAero2Refusal.
TEST(TextFolder, BrokenMatrixLayoutRefusesItsSet) {
  struct CASE {
    const char* what;
    const char* folder;
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // after "<kind> " + folder + file
    int set;              // 1 or 2
    int rows;             // the rows the new header gives (the rest go)
  };
  const CASE cases[] = {
      {"sideslip section of one plane", "type0", "aero/aero.txt", "3 2 2 2 2 2\t", "3 2 1 2 2 2\t",
       ": the sideslip section has 1 planes, at least 2 are needed\n", 1, 48},
      {"yaw-rate section left out", "type0", "aero/aero.txt", "3 2 2 2 2 2\t", "3 2 2 2 2 0\t",
       ": the yaw rate section has 0 planes, at least 2 are needed\n", 1, 42},
      {"control matrix without a Mach node", "type0", "aero/ctrl.txt", "3 2 2 2 2\t", "3 0 2 2 2\t",
       ": needs at least one angle of attack and one Mach node (NAlpha = 3, NMach = 0)\n", 1, 0},
      {"set 2 aileron section of one plane", "type1", "aero/ctrl2.txt", "3 2 2 2 2\t",
       "3 2 2 2 1\t", ": the aileron section has 1 planes, at least 2 are needed\n", 2, 30},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture(c.folder);
    edit(dir + c.file, c.from, c.to);
    keep_rows(dir + c.file, c.rows);
    LOADED l = load(dir);
    const std::string kind = std::string(c.file).find("ctrl") != std::string::npos ? "CtrlTable " : "AeroTable ";
    EXPECT_TRUE(has(l.err, kind + dir + c.file + c.message)) << l.err;
    const TARN_DATA& d = *l.data;
    const AERO_SET& set = d.Airplane.Aero[c.set - 1];
    EXPECT_EQ(set.AeroCharSet.iBuilt, 0);
    EXPECT_EQ(set.AeroData.AeroChar[AC_Cz]->iDim, 0);
    if (c.set == 1) {
      EXPECT_EQ(d.iReadAero, 0);
      EXPECT_EQ(d.iDataComplete, 0);
      EXPECT_EQ(l.result, -1);
    } else {
      // A second set that cannot be read leaves the aircraft its first.
      EXPECT_EQ(d.iReadAero, 1);
      EXPECT_EQ(d.Airplane.iAero2, 0);
      EXPECT_EQ(d.iDataComplete, 1);
      EXPECT_EQ(l.result, 0);
      EXPECT_EQ(d.sLoadError, "");
      EXPECT_NE(d.sAero2Refusal.find(c.file), std::string::npos) << d.sAero2Refusal;
    }
  }
}

// A set read again replaces its matrices; the characteristic set follows
// the new ones, or lets go of them when the new ones are refused.
TEST(TextFolder, SetReadAgainNeverKeepsReleasedMatrices) {
  const std::string dir = copy_fixture("type0");
  LOADED l = load(dir);
  ASSERT_EQ(l.result, 0) << l.err;
  TARN_DATA& d = *l.data;
  const AERO_SET& set = d.Airplane.Aero[0];
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.ReadAero(1), 0);
  EXPECT_EQ(set.AeroCharSet.iBuilt, 1);
  EXPECT_EQ(set.AeroCharSet.dAeroTab, set.AeroTable.dTable);
  fs::remove(dir + "aero/ctrl.txt");
  EXPECT_EQ(d.ReadAero(1), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(set.AeroCharSet.iBuilt, 0);
  EXPECT_EQ(set.AeroCharSet.dAeroTab, nullptr);
  d.Airplane.Aero[0].AeroCharSet.Rebuild();  // nothing to rebuild from
  EXPECT_EQ(set.AeroCharSet.iBuilt, 0);
}

// ------------------------------------------------------------ line conventions

// A remark after the values of any value line is ignored.
TEST(TextFolder, RemarksAfterValuesAreIgnored) {
  const std::string dir = copy_fixture("type0");
  transform_files(dir, [](const fs::path& p, const std::string& text) {
    const std::string name = p.filename().string();
    if (p.extension() != ".cfg" && name != "aero.txt" && name != "ctrl.txt") return text;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      const size_t first = line.find_first_not_of(" \t");
      const bool value_line = first != std::string::npos &&
                              std::string("0123456789-+.").find(line[first]) != std::string::npos;
      if (value_line) line += "\t# remark 7 8 9";
      out += line + "\n";
      start = end + 1;
    }
    return out;
  });
  ASSERT_NE(read(dir + "gmas.cfg").find("# remark 7 8 9"), std::string::npos);
  LOADED plain = load(fixture_dir("type0"));
  LOADED remarked = load(dir);
  ASSERT_EQ(remarked.result, 0) << remarked.err;
  expect_same_aircraft(*remarked.data, *plain.data, kExact);
}

TEST(TextFolder, CrLfFolderReadsLikeLf) {
  for (const char* name : {"type1", "type0"}) {
    SCOPED_TRACE(name);
    const std::string dir = copy_fixture(name);
    transform_files(dir, [](const fs::path&, const std::string& text) { return tarn_test::to_crlf(text); });
    ASSERT_NE(read(dir + "controls.cfg").find("\r\n"), std::string::npos);
    LOADED lf = load(fixture_dir(name));
    LOADED crlf = load(dir);
    ASSERT_EQ(crlf.result, 0) << crlf.err;
    expect_same_aircraft(*crlf.data, *lf.data, kExact);
    EXPECT_STREQ(crlf.data->Airplane.cGrid, "grid/trainer.inp");
  }
}

// A blank line directly before a comment line ends the comment skipping; that
// comment line is then taken as the value line (the reader's target keeps its
// value) and every later reader takes the line meant for the one before it.
TEST(TextFolder, BlankLinesBeforeCommentsShiftNoValueLine) {
  const std::string dir = copy_fixture("type0");
  edit(dir + "controls.cfg", "#\n#\tlinear function", "#\n\n#\tlinear function");
  edit(dir + "gmas.cfg", "#\n#\tCollision points", "\n\n#\n#\tCollision points");
  LOADED l = load(dir);
  LOADED reference = load(fixture_dir("type0"));
  ASSERT_EQ(l.result, 0) << l.err;
  expect_same_aircraft(*l.data, *reference.data, kExact);
}

// ------------------------------------------------------------ writing

TEST(TextFolder, WriteAndReadBackGivesTheSameAircraft) {
  for (const char* name : {"type1", "type0"}) {
    SCOPED_TRACE(name);
    LOADED first = load(fixture_dir(name));
    ASSERT_EQ(first.result, 0) << first.err;
    const std::string out = tarn_test::make_temp_dir(std::string(name) + "_out") + "/new/";
    const std::string err = quiet_write(*first.data, out);
    EXPECT_TRUE(has(err, "  File " + out + "controls.cfg succesfully opened ( write mode )\n")) << err;
    EXPECT_TRUE(fs::is_directory(out + "aero"));
    EXPECT_TRUE(fs::is_directory(out + "grid"));
    EXPECT_TRUE(fs::exists(out + "thrust.cfg"));
    LOADED second = load(out);
    ASSERT_EQ(second.result, 0) << second.err;
    expect_same_aircraft(*second.data, *first.data, kWriters);
    EXPECT_STREQ(second.data->Airplane.cThrustFile, (out + "thrust.cfg").c_str());
  }
}

// A one-set glider with the control defaults written into the folder of a
// two-set powered aircraft with its own controls and grid: the folder reads
// back as the glider. The other aircraft's second set, thrust file and
// controls go, the glider's grid comes along, and files the reader never
// reads (the user's own) stay. Written into its own folder, nothing goes.
TEST(TextFolder, AFolderWrittenOverAnotherAircraftReadsBackAsTheOneWritten) {
  // The glider: the minimum folder (no controls.cfg, power status 0) with
  // the default grid beside its data.
  const std::string src = fixture_dir("type0");
  const std::string glider = tarn_test::make_temp_dir("glider") + "/";
  fs::copy(src + "gmas.cfg", glider + "gmas.cfg");
  edit(glider + "gmas.cfg", "\t1\t# grid file", "\t0\t# grid file");
  fs::copy(src + "aero.cfg", glider + "aero.cfg");
  fs::copy(src + "aero", glider + "aero", fs::copy_options::recursive);
  write(glider + "power.cfg", "#\n# Power unit configuration file\n#\n\t0\t# Power unit status (0, 1 or 2)\n");
  ASSERT_TRUE(fs::create_directory(glider + "grid"));
  write(glider + "grid/grid.inp", "the glider's grid\n");
  LOADED source = load(glider);
  ASSERT_EQ(source.result, 0) << source.err;
  TARN_DATA& d = *source.data;
  ASSERT_EQ(d.Airplane.iAero2, 0);
  ASSERT_EQ(d.Airplane.Status, 0);
  ASSERT_EQ(d.iReadControl, 0);
  ASSERT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT);

  const std::string other = copy_fixture("type1");
  ASSERT_TRUE(fs::create_directory(other + "grid"));
  write(other + "grid/grid.inp", "the other aircraft's grid\n");
  write(other + "notes.txt", "the user's notes\n");
  write(other + "aero/extra.txt", "the user's table\n");
  const std::string empty = tarn_test::make_temp_dir("empty_target") + "/";
  EXPECT_TRUE(d.HoldsOtherAircraft(other.c_str()));
  EXPECT_FALSE(d.HoldsOtherAircraft(glider.c_str()));  // its own folder
  EXPECT_FALSE(d.HoldsOtherAircraft(empty.c_str()));

  EXPECT_EQ(d.WriteTxt(other.c_str()), 0);
  for (const char* gone : {"aero2.cfg", "controls.cfg", "thrust.cfg", "aero/aero2.txt", "aero/ctrl2.txt",
                           "aero/alfamax2.txt", "aero/Cmda_prim_ma2.txt", "aero/Cndb_prim_ma2.txt"})
    EXPECT_FALSE(fs::exists(other + gone)) << gone;
  EXPECT_EQ(read(other + "grid/grid.inp"), "the glider's grid\n");
  EXPECT_EQ(read(other + "notes.txt"), "the user's notes\n");
  EXPECT_EQ(read(other + "aero/extra.txt"), "the user's table\n");
  EXPECT_FALSE(d.HoldsOtherAircraft(other.c_str()));  // the folder last saved to

  LOADED back = load(other);
  ASSERT_EQ(back.result, 0) << back.err;
  EXPECT_EQ(back.data->Airplane.iAero2, 0);
  EXPECT_EQ(back.data->Airplane.Status, 0);
  EXPECT_EQ(back.data->iReadControl, 0);
  expect_same_aircraft(*back.data, d, kWriters);

  // Without a grid beside the glider's data, the other folder keeps none.
  const std::string second = copy_fixture("type1");
  ASSERT_TRUE(fs::create_directory(second + "grid"));
  write(second + "grid/grid.inp", "the other aircraft's grid\n");
  fs::remove(glider + "grid/grid.inp");
  EXPECT_EQ(d.WriteTxt(second.c_str()), 0);
  EXPECT_FALSE(fs::exists(second + "grid/grid.inp"));

  // Its own folder: a second-set file there that the glider could not use
  // is the user's to mend, and stays.
  write(glider + "aero2.cfg", "not yet a set\n");
  EXPECT_EQ(d.WriteTxt(glider.c_str()), 0);
  EXPECT_EQ(read(glider + "aero2.cfg"), "not yet a set\n");
}

// What survives a write and a read: each writer's format decides.
TEST(TextFolder, WrittenValuesKeepTheWritersPrecision) {
  LOADED l = load(fixture_dir("type1"));
  AIRPLANE_DATA& a = l.data->Airplane;
  a.Elevator.A = -25.12345;          // "%6.3f"
  a.FCS.SAS.Range_R = 7.77777;       // "%6.3f"
  a.Wheels[0].Stiffness = 123456.0;  // "%4.1e": two significant digits
  a.Wheels[0].Damping = 3456.0;
  a.Wheels[0].MaxRunDrag = 100.1234567;  // "%f"
  a.Wheels[0].FrictLong = 0.0251;        // "%6.2f"
  a.Masses[0].M = 900.12345;         // "%8.3f"
  a.Engines[0].x = 1.23456;          // "%8.3f"
  a.Aero[0].S = 16.1234567;          // "%f"
  a.Aero[0].GEffect.H = 5.12345;     // "%8.3f"
  a.Aero[1].AeroTable.dTable[6] = 0.12345678;  // "%f"
  const std::string out = tarn_test::make_temp_dir("precision") + "/";
  quiet_write(*l.data, out);
  LOADED r = load(out);
  const AIRPLANE_DATA& b = r.data->Airplane;
  EXPECT_DOUBLE_EQ(b.Elevator.A, -25.123);
  EXPECT_DOUBLE_EQ(b.FCS.SAS.Range_R, 7.778);
  EXPECT_DOUBLE_EQ(b.Wheels[0].Stiffness, 1.2e5);
  EXPECT_DOUBLE_EQ(b.Wheels[0].Damping, 3.5e3);
  EXPECT_DOUBLE_EQ(b.Wheels[0].MaxRunDrag, 100.123457);
  EXPECT_DOUBLE_EQ(b.Wheels[0].FrictLong, 0.03);
  EXPECT_DOUBLE_EQ(b.Masses[0].M, 900.123);
  EXPECT_DOUBLE_EQ(b.Engines[0].x, 1.235);
  EXPECT_DOUBLE_EQ(b.Aero[0].S, 16.123457);
  EXPECT_DOUBLE_EQ(b.Aero[0].GEffect.H, 5.123);
  EXPECT_DOUBLE_EQ(b.Aero[1].AeroTable.dTable[6], 0.123457);
}

// The regulator file name, the grid name and an empty LQR line.
TEST(TextFolder, NameLinesReadBack) {
  LOADED l = load(fixture_dir("type0"));
  AIRPLANE_DATA& a = l.data->Airplane;
  a.FCS.LQR_Martix[0] = '\0';
  const std::string out = tarn_test::make_temp_dir("names") + "/";
  quiet_write(*l.data, out);
  LOADED r = load(out);
  EXPECT_STREQ(r.data->Airplane.FCS.LQR_Martix, "");
  EXPECT_STREQ(r.data->Airplane.cGrid, "grid/trainer.inp");
  EXPECT_EQ(r.data->Airplane.FCS.Pilot.Yaw.Zeta, 4.6);
}

// The propulsion dialog's power file: its thrust file is written beside it
// and read from there, whatever folder the aircraft was loaded from.
TEST(TextFolder, PowerFileSavedElsewhereReadsItsOwnThrustTable) {
  LOADED l = load(fixture_dir("type0"));
  const std::string other = tarn_test::make_temp_dir("propulsion") + "/";
  testing::internal::CaptureStderr();
  l.data->WritePowerFile((other + "unit.cfg").c_str(), "my_thrust.cfg");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "  File " + other + "unit.cfg succesfully opened ( write mode )\n")) << err;
  EXPECT_TRUE(has(read(other + "unit.cfg"), "#\n# Thrust file\n#\nmy_thrust.cfg\n"));
  ASSERT_TRUE(fs::exists(other + "my_thrust.cfg"));

  testing::internal::CaptureStderr();
  TARN_DATA fresh;
  const std::string elsewhere = copy_fixture("type1");
  copy_bounded(fresh.cDataDir, elsewhere.c_str(), sizeof fresh.cDataDir);  // holds another thrust.cfg
  const int result = fresh.ReadPowerFile((other + "unit.cfg").c_str());
  const std::string read_err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0) << read_err;
  EXPECT_STREQ(fresh.Airplane.cPowerFile, (other + "unit.cfg").c_str());
  EXPECT_STREQ(fresh.Airplane.cThrustFile, (other + "my_thrust.cfg").c_str());
  EXPECT_EQ(fresh.Airplane.NEng, 1);
  EXPECT_EQ(fresh.Airplane.Thrust->iDegree, l.data->Airplane.Thrust->iDegree);
  expect_same_table(*fresh.Airplane.Thrust, *l.data->Airplane.Thrust, 5e-6, "thrust");

  // Re-reading the power unit into a loaded aircraft replaces its engines.
  testing::internal::CaptureStderr();
  EXPECT_EQ(l.data->ReadPowerFile((elsewhere + "power.cfg").c_str()), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(l.data->Airplane.NEng, 2);
  EXPECT_STREQ(l.data->Airplane.cThrustFile, (elsewhere + "thrust.cfg").c_str());
}

TEST(TextFolder, GridChoiceZeroLeavesTheNameEmpty) {
  const std::string dir = copy_fixture("type0");
  edit(dir + "gmas.cfg", "\t1\t# grid file", "\t0\t# grid file");
  LOADED l = load(dir);
  EXPECT_EQ(l.data->Airplane.iGrid, 0);
  EXPECT_STREQ(l.data->Airplane.cGrid, "");
  EXPECT_EQ(l.data->iReadGeoMass, 1);
}

// The line (from 1) of the first occurrence of part in the file's text.
int line_in(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A grid flag that names a grid file over a name line that is blank (or
// holds only blanks) takes the default grid, said with the name line's
// line, as a file that ends before its name line does.
TEST(TextFolder, ANamedGridWithABlankNameLineTakesTheDefaultGridSaid) {
  for (const char* blank : {"", " \t "}) {
    SCOPED_TRACE(std::string("name line \"") + blank + "\"");
    const std::string dir = copy_fixture("type0");
    edit(dir + "gmas.cfg", "grid/trainer.inp\n", std::string(blank) + "\n");
    const std::string text = read(dir + "gmas.cfg");
    const int line = line_in(text, "# grid file: 0 - default") + 2;
    LOADED l = load(dir);
    EXPECT_EQ(l.result, 0) << l.err;
    EXPECT_EQ(l.data->iReadGeoMass, 1);
    EXPECT_EQ(l.data->Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
    EXPECT_STREQ(l.data->Airplane.cGrid, "");
    const std::string note = dir + "gmas.cfg: line " + std::to_string(line) +
                             ": grid file flag 1 names a grid file, but its name line is blank: the default grid "
                             "(grid/grid.inp) is used";
    EXPECT_EQ(l.data->sLoadNotes, std::vector<std::string>{note});
    EXPECT_TRUE(has(l.err, "TARN_DATA: " + note + "\n")) << l.err;
  }
}

TEST(TextFolder, AerodynamicConfigurationEdgeCases) {
  struct CASE {
    const char* what;
    const char* from;
    const char* to;
    std::function<void(const TARN_DATA&, const std::string& err)> check;
  };
  const AERO_SET* (*set1)(const TARN_DATA&) = [](const TARN_DATA& d) { return &d.Airplane.Aero[0]; };
  const CASE cases[] = {
      {"empty name line", "\nMatrix set\n", "\n\n",
       [&](const TARN_DATA& d, const std::string&) { EXPECT_STREQ(set1(d)->Info, "1-st set"); }},
      {"name longer than the field", "\nMatrix set\n", "\nA very long set name beyond the field\n",
       [&](const TARN_DATA& d, const std::string&) { EXPECT_STREQ(set1(d)->Info, "A very long set nam"); }},
      {"axis system 5", "#\n1\n", "#\n5\n",
       [&](const TARN_DATA& d, const std::string&) { EXPECT_EQ(set1(d)->AxisSystem, 1); }},
      {"axis system -1", "#\n1\n", "#\n-1\n",
       [&](const TARN_DATA& d, const std::string&) { EXPECT_EQ(set1(d)->AxisSystem, 1); }},
      {"axis system 0", "#\n1\n", "#\n0\n",
       [&](const TARN_DATA& d, const std::string&) { EXPECT_EQ(set1(d)->AxisSystem, 0); }},
      {"ground effect off: no parameter line",
       "\t1\t# Ground effect flag\n#\n#\tground effect parameters: H - boundary layer height, max. Cz increment\n#\n   4.500 0.120000\n",
       "\t0\t# Ground effect flag\n",
       [&](const TARN_DATA& d, const std::string&) {
         EXPECT_EQ(set1(d)->GEffect.Status, 0);
         EXPECT_EQ(set1(d)->GEffect.H, 0.0);
         EXPECT_EQ(set1(d)->AeroDataType, 0);
         EXPECT_EQ(d.iReadAero, 1);
       }},
      {"increment status with a fraction", "1  0.010000  0.200000  -0.050000  40.000000",
       "1.9  0.010000  0.200000  -0.050000  40.000000",
       [&](const TARN_DATA& d, const std::string&) {
         EXPECT_EQ(set1(d)->DelCoeff.Status[0], 1);
         EXPECT_DOUBLE_EQ(set1(d)->DelCoeff.Coeff[0][DEL_COEFF::DCX], 0.01);
         EXPECT_DOUBLE_EQ(set1(d)->DelCoeff.Coeff[0][DEL_COEFF::DCM], -0.05);
       }},
      {"unknown data type", "#\n\t0\n", "#\n\t3\n",
       [&](const TARN_DATA& d, const std::string& err) {
         EXPECT_TRUE(has(err, "Wrong aero data flag (3)\n")) << err;
         EXPECT_EQ(d.iReadAero, 0);
         EXPECT_EQ(d.iDataComplete, 0);
       }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    edit(dir + "aero.cfg", c.from, c.to);
    LOADED l = load(dir);
    c.check(*l.data, l.err);
  }
  // Set 2 without a name, of either data type, is "2-nd set", said with
  // the blank line's place.
  const std::string dir = copy_fixture("type1");
  edit(dir + "aero2.cfg", "\nTrainer flaps\n", "\n\n");
  const int blank_line = line_in(read(dir + "aero2.cfg"), "\n\n") + 1;
  LOADED l = load(dir);
  EXPECT_STREQ(l.data->Airplane.Aero[1].Info, "2-nd set");
  EXPECT_EQ(l.data->sLoadNotes,
            std::vector<std::string>{dir + "aero2.cfg: line " + std::to_string(blank_line) +
                                     ": the set name line is blank: the set is named \"2-nd set\""});
  const std::string dir1 = copy_fixture("type1");
  write(dir1 + "aero2.cfg", read(dir1 + "aero.cfg"));
  edit(dir1 + "aero2.cfg", "\nTrainer clean\n", "\n\n");
  LOADED l1 = load(dir1);
  EXPECT_EQ(l1.data->Airplane.Aero[1].AeroDataType, 1);
  EXPECT_STREQ(l1.data->Airplane.Aero[1].Info, "2-nd set");
}

TEST(TextFolder, WritersRefuseBlocksWhoseFlagIsNotOne) {
  LOADED l = load(fixture_dir("type0"));
  TARN_DATA& d = *l.data;
  d.iReadLandGear = 2;
  d.iReadAero = 3;
  const std::string out = tarn_test::make_temp_dir("refused") + "/";
  const std::string err = quiet_write(d, out);
  EXPECT_TRUE(has(err, "Can not write landing gear data. Read flag = 2\n")) << err;
  EXPECT_TRUE(has(err, "Can not write aero data. Read flag = 3\n")) << err;
  EXPECT_FALSE(fs::exists(out + "landing_gear.cfg"));
  EXPECT_FALSE(fs::exists(out + "aero.cfg"));
  EXPECT_TRUE(fs::exists(out + "controls.cfg"));
  EXPECT_TRUE(fs::exists(out + "gmas.cfg"));
  EXPECT_TRUE(fs::exists(out + "power.cfg"));

  struct SAVE {
    bool (TARN_DATA::*save)(const char*);
    int32_t TARN_DATA::*flag;
    const char* refusal;
    const char* file;
  };
  const SAVE saves[] = {
      {&TARN_DATA::SaveControls, &TARN_DATA::iReadControl, "Can not write control data. Read flag = %d\n", "controls.cfg"},
      {&TARN_DATA::SaveLandGear, &TARN_DATA::iReadLandGear, "Can not write landing gear data. Read flag = %d\n", "landing_gear.cfg"},
      {&TARN_DATA::SaveGeoMass, &TARN_DATA::iReadGeoMass, "Can not write geomass data. Read flag = %d\n", "gmas.cfg"},
      {&TARN_DATA::SavePower, &TARN_DATA::iReadPower, "Can not write power unit data. Read flag = %d\n", "power.cfg"},
  };
  for (const SAVE& s : saves) {
    SCOPED_TRACE(s.file);
    for (int flag : {0, 1, 5}) {
      const std::string to = tarn_test::make_temp_dir("save") + "/";
      d.*s.flag = flag;
      testing::internal::CaptureStderr();
      const bool saved = (d.*s.save)(to.c_str());
      const std::string e = testing::internal::GetCapturedStderr();
      EXPECT_EQ(saved, flag == 1);
      char line[128];
      snprintf(line, sizeof line, s.refusal, flag);
      EXPECT_EQ(has(e, line), flag != 1) << e;
      EXPECT_EQ(fs::exists(to + s.file), flag == 1);
    }
  }

  testing::internal::CaptureStderr();
  d.iReadAero = 1;
  EXPECT_EQ(d.WriteAero(out.c_str(), 3), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can not write 3 aero data set\n");

  d.Airplane.Aero[0].AeroDataType = 4;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  d.WriteAero(out.c_str(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrong aero data flag (4)\n");
  EXPECT_TRUE(has(read(out + "aero.cfg"), "\t4\n"));
  EXPECT_FALSE(has(read(out + "aero.cfg"), "# Aero data info"));

  // Files that cannot be opened for writing.
  const std::string nowhere = "/nonexistent_tarn_folder/";
  testing::internal::CaptureStderr();
  d.WriteControls(nowhere.c_str());
  d.WriteGeoMass(nowhere.c_str());
  const std::string e = testing::internal::GetCapturedStderr();
  EXPECT_EQ(e, "Can not open " + nowhere + "controls.cfg file\nCan not open " + nowhere + "gmas.cfg file for writing\n");
}

TEST(TextFolder, ControlsReadAgainKeepTheirFlag) {
  LOADED l = load(fixture_dir("type0"));
  TARN_DATA& d = *l.data;
  d.Airplane.Elevator.A = 99.0;
  d.iReadControl = 7;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.ReadControls(), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(d.Airplane.Elevator.A, -25.0);
  EXPECT_EQ(d.iReadControl, 7);
}

TEST(TextFolder, AeroSetsReadAndWriteAsAPair) {
  LOADED l = load(fixture_dir("type1"));
  TARN_DATA& d = *l.data;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.ReadAero(3), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "TARN_DATA: Wrong aero set (3)\n");
  d.Airplane.iAero2 = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.ReadAeroSets(), 0);
  EXPECT_EQ(d.Airplane.iAero2, 1);
  const std::string out = tarn_test::make_temp_dir("pair") + "/";
  fs::create_directory(out + "aero");
  d.WriteAeroSets(out.c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(out + "aero.cfg"));
  EXPECT_TRUE(fs::exists(out + "aero2.cfg"));
  EXPECT_TRUE(fs::exists(out + "aero/Cx.txt"));
  EXPECT_TRUE(fs::exists(out + "aero/ctrl2.txt"));
}

TEST(TextFolder, TooLongFolderIsRefused) {
  const std::string dir = std::string(300, 'x') + "/";
  LOADED l = load(dir);
  EXPECT_EQ(l.result, -1);
  EXPECT_EQ(l.data->iDataComplete, 0);
  EXPECT_EQ(l.data->iReadGeoMass, 0);
  EXPECT_STREQ(l.data->cDataDir, "");
  EXPECT_TRUE(has(l.err, "TARN_DATA: Folder name too long")) << l.err;
}

// Numbers keep their '.' whatever the process's numeric locale says.
TEST(TextFolder, CommaDecimalLocaleChangesNothing) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  LOADED first = load(fixture_dir("type1"));
  const std::string out = tarn_test::make_temp_dir("comma") + "/";
  quiet_write(*first.data, out);
  LOADED second = load(out);
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(first.result, 0) << first.err;
  ASSERT_EQ(second.result, 0) << second.err;
  EXPECT_DOUBLE_EQ(first.data->Airplane.Elevator.B, 0.5);
  EXPECT_FALSE(has(read(out + "controls.cfg"), "0,500"));
  expect_same_aircraft(*second.data, *first.data, kWriters);
}

// ------------------------------------------------------------ hostile folders

// The number (from 1) of the line of a file that holds text.
int line_of(const std::string& path, const std::string& text) {
  const std::string bytes = read(path);
  const size_t at = bytes.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

// A value line short of a value is refused at its line: its values run on
// into the next line and do not end with their line, or meet the comment
// after them. The file is a wrong data file, named with the line, and its
// block is refused, which refuses the aircraft with the file and the line
// as the reason.
TEST(TextFolder, ValueLinesShortOfAValueRefuseTheirBlock) {
  struct CASE {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    int32_t TARN_DATA::*flag;
  } cases[] = {
      {"collision point", "gmas.cfg", "\t   4.000    0.000    0.500\n", "\t   4.000    0.000\n",
       &TARN_DATA::iReadGeoMass},
      {"pilot eye", "gmas.cfg", "\t   3.000    0.000   -0.800\t #", "\t   3.000    0.000\t #",
       &TARN_DATA::iReadGeoMass},
      {"mass element", "gmas.cfg", "\t  80.000    2.800    0.000   -0.400      5.000",
       "\t  80.000    2.800    0.000   -0.400", &TARN_DATA::iReadGeoMass},
      {"collision point count", "gmas.cfg", "\t2\t# number of control points",
       "\t# number of control points", &TARN_DATA::iReadGeoMass},
      {"elevator gearing", "controls.cfg", "-25.000\t 0.500\t# elevator", "-25.000\t# elevator",
       &TARN_DATA::iReadControl},
      {"pilot roll", "controls.cfg", " 0.070\t 0.120\t 1.600", " 0.070\t 1.600",
       &TARN_DATA::iReadControl},
      {"wheel position", "landing_gear.cfg", "  -0.500   -1.400    1.300\n", "  -0.500   -1.400\n",
       &TARN_DATA::iReadLandGear},
      {"friction", "landing_gear.cfg", "  0.03   0.40 150.000000 4000.00", "  0.03   0.40 150.000000",
       &TARN_DATA::iReadLandGear},
      {"engine", "power.cfg", "  5000.000     0.000  \n", "  5000.000  \n", &TARN_DATA::iReadPower},
      {"engine count", "power.cfg", "\t1\t# Number of engines", "\t# Number of engines",
       &TARN_DATA::iReadPower},
      {"wing area", "aero.cfg", "\t16.000000\t# wing area", "\t# wing area", &TARN_DATA::iReadAero},
      {"coefficient increment", "aero.cfg", "1  0.010000  0.200000  -0.050000  40.000000",
       "1  0.010000  0.200000  -0.050000", &TARN_DATA::iReadAero},
      {"matrix row", "aero/aero.txt", "-5.000000  0.200000  0.000000  0.000000  0.000000  0.000000  -0.180000",
       "-5.000000  0.200000  0.000000", &TARN_DATA::iReadAero},
      {"matrix counts", "aero/ctrl.txt", "3 2 2 2 2\t", "3 2 2 2\t", &TARN_DATA::iReadAero},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    const int line = line_of(dir + c.file, c.from);
    edit(dir + c.file, c.from, c.to);
    LOADED l = load(dir);
    EXPECT_TRUE(has(l.err, "Wrong data file " + dir + c.file + " (line " + std::to_string(line) + ")"))
        << l.err;
    EXPECT_EQ((*l.data).*c.flag, 0);
    EXPECT_EQ(l.data->iDataComplete, 0);
    EXPECT_EQ(l.result, -1);
    const std::string& reason = l.data->sLoadError;
    EXPECT_TRUE(has(reason, "(first refusal: " + dir + c.file + ": ")) << reason;
    EXPECT_TRUE(has(reason, "line " + std::to_string(line))) << reason;
  }
}

TEST(TextFolder, RefusedBlocksLeaveTheirValuesOrNothingHalfRead) {
  {
    // Neither the defaults nor the lines before the wrong one.
    const std::string dir = copy_fixture("type0");
    edit(dir + "controls.cfg", " 0.080\t 0.130\t 1.700", " 0.080");
    LOADED l = load(dir);
    const AIRPLANE_DATA& a = l.data->Airplane;
    EXPECT_EQ(l.result, -1);
    EXPECT_FALSE(has(l.err, "TARN_DATA: Default control values will be set\n")) << l.err;
    EXPECT_TRUE(l.data->sLoadNotes.empty());
    EXPECT_DOUBLE_EQ(a.Elevator.A, 0.0);
    EXPECT_DOUBLE_EQ(a.Elevator.B, 0.0);
    EXPECT_DOUBLE_EQ(a.Ailerons.A, 0.0);
    EXPECT_DOUBLE_EQ(a.FCS.Pilot.Pitch.Tau_3, 0.0);
  }
  {
    // Read again over a good read: the values of the good read stay.
    const std::string dir = copy_fixture("type0");
    LOADED l = load(dir);
    ASSERT_EQ(l.result, 0) << l.err;
    TARN_DATA& d = *l.data;
    const double elevator = d.Airplane.Elevator.A;
    const double pitch_lead = d.Airplane.FCS.Pilot.Pitch.Tau_3;
    edit(dir + "controls.cfg", " 0.080\t 0.130\t 1.700", " 0.080");
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.ReadControls(), TARN_DATA::kControlsRefused);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.Airplane.Elevator.A, elevator);
    EXPECT_EQ(d.Airplane.FCS.Pilot.Pitch.Tau_3, pitch_lead);
  }
  {
    const std::string dir = copy_fixture("type0");
    edit(dir + "landing_gear.cfg", "  0.04   0.50 160.000000 4100.00", "  0.04");
    LOADED l = load(dir);
    EXPECT_EQ(l.data->Airplane.NWheels, 0);
    EXPECT_EQ(l.data->Airplane.Wheels, nullptr);
  }
}

// The performance values and a file written by the project read as before;
// only a remark after the values may follow them.
TEST(TextFolder, FilesWithoutRemarksReadTheSame) {
  const std::string dir = copy_fixture("type0");
  transform_files(dir, [](const fs::path& p, const std::string& text) {
    const std::string name = p.filename().string();
    if (name != "controls.cfg" && name != "gmas.cfg" && name != "landing_gear.cfg" &&
        name != "power.cfg")
      return text;
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      const size_t hash = line.find('#');
      if (hash != std::string::npos && hash > 0) line.erase(hash);
      out += line + "\n";
    }
    return out;
  });
  LOADED l = load(dir);
  LOADED reference = load(fixture_dir("type0"));
  ASSERT_EQ(l.result, 0) << l.err;
  expect_same_aircraft(*l.data, *reference.data, kExact);
}

TEST(TextFolder, NamesFromDataFilesStayInTheirFolder) {
  const std::string outside = tarn_test::make_temp_dir("outside") + "/";
  write(outside + "thrust.cfg", read(fixture_dir("type0") + "engine_thrust.cfg"));
  struct CASE {
    const char* what;
    std::string name;
    std::string message;  // "%s" stands for the folder
  } cases[] = {
      {"climbs out to a device", "../../../../dev/zero",
       "TARN_DATA: Thrust file name \"../../../../dev/zero\" in %spower.cfg is not a file of its folder\n"},
      {"absolute path", "/dev/zero",
       "TARN_DATA: Thrust file name \"/dev/zero\" in %spower.cfg is not a file of its folder\n"},
      {"climbs out to a real thrust file", "../" + fs::path(outside).parent_path().filename().string() + "/thrust.cfg",
       "is not a file of its folder\n"},
      {"backslash climb", "sub\\..\\..\\thrust.cfg", "is not a file of its folder\n"},
      {"drive letter", "C:\\thrust.cfg", "is not a file of its folder\n"},
      {"empty name", "", "TARN_DATA: Thrust file name \"\" in %spower.cfg is not a file of its folder\n"},
      {"a folder", "aero", "THRUST_DATA: %saero is not a regular file\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    edit(dir + "power.cfg", "engine_thrust.cfg", c.name);
    LOADED l = load(dir);
    std::string message = c.message;
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, dir);
    EXPECT_TRUE(has(l.err, message)) << l.err;
    EXPECT_EQ(l.data->iReadPower, 0);
    EXPECT_EQ(l.data->iDataComplete, 0);
    EXPECT_EQ(l.data->Airplane.Thrust->iDim, 0);
  }
  // A pipe in the folder is never opened (the open would wait for a writer).
  {
    const std::string dir = copy_fixture("type0");
    ASSERT_EQ(mkfifo((dir + "pipe.cfg").c_str(), 0600), 0);
    edit(dir + "power.cfg", "engine_thrust.cfg", "pipe.cfg");
    LOADED l = load(dir);
    EXPECT_TRUE(has(l.err, "THRUST_DATA: " + dir + "pipe.cfg is not a regular file\n")) << l.err;
    EXPECT_EQ(l.data->iReadPower, 0);
  }
  // The table names of a coefficient list alike.
  for (const char* name : {"../aero/Cx.txt", "/dev/zero", "..", "."}) {
    SCOPED_TRACE(name);
    const std::string dir = copy_fixture("type1");
    edit(dir + "aero.cfg", "Cx.txt\t", std::string(name) + "\t");
    LOADED l = load(dir);
    EXPECT_EQ(l.data->iReadAero, 0);
    EXPECT_EQ(l.data->iDataComplete, 0);
    EXPECT_EQ(l.data->Airplane.Aero[0].AeroData.AeroChar[AC_Cx]->iDim, 0);
    const bool leaves = std::string(name) != ".";
    EXPECT_TRUE(has(l.err, leaves ? std::string("AERO_DATA: list line 2 names ") + name
                                   : "TAB_DATA: " + dir + "aero/. is not a regular file\n"))
        << l.err;
  }
}

TEST(TextFolder, RefusedPowerUnitReadLeavesTheAircraftAsItWas) {
  const std::string good = fixture_dir("type0");
  const std::string engine =
      "   1.000    -2.000     0.500     2.000     0.000     3.000     0.000  1000.000     0.000  "
      "5000.000     0.000\n";
  const std::string head = "#\n# Power unit configuration file\n#\n\t1\t# status\n";
  struct CASE {
    const char* what;
    std::string power;
    std::string thrust;  // written as other_thrust.cfg beside the power file
  } cases[] = {
      {"13 engines", head + "\t13\t# engines\n" + [&] {
         std::string s;
         for (int i = 0; i < 13; ++i) s += engine;
         return s;
       }() + "#\nother_thrust.cfg\n", ""},
      {"engine line short", head + "\t2\t# engines\n" + engine + "   1.000    -2.000\n#\nother_thrust.cfg\n", ""},
      {"status line empty", "#\n# Power unit\n#\n\t# status\n", ""},
      {"thrust name leaves the folder", head + "\t1\t# engines\n" + engine + "#\n../../etc/passwd\n", ""},
      {"thrust file missing", head + "\t1\t# engines\n" + engine + "#\nnowhere.cfg\n", ""},
      {"thrust file of dimension 4", head + "\t1\t# engines\n" + engine + "#\nother_thrust.cfg\n",
       "3\n4\n"},
      {"thrust grid with NaN", head + "\t1\t# engines\n" + engine + "#\nother_thrust.cfg\n",
       "3\n2\n3 0\n2 2\n 0.2 nan\n 0 50000 46000\n 1000 40000 37000\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    LOADED l = load(good);
    LOADED reference = load(good);
    ASSERT_EQ(l.result, 0) << l.err;
    const std::string other = tarn_test::make_temp_dir("refused_power") + "/";
    write(other + "power.cfg", c.power);
    if (!c.thrust.empty()) write(other + "other_thrust.cfg", c.thrust);
    testing::internal::CaptureStderr();
    const int result = l.data->ReadPowerFile((other + "power.cfg").c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1) << err;
    expect_same_aircraft(*l.data, *reference.data, kExact);
    EXPECT_STREQ(l.data->Airplane.cPowerFile, reference.data->Airplane.cPowerFile);
    EXPECT_STREQ(l.data->Airplane.cThrustFile, reference.data->Airplane.cThrustFile);
    // What is then saved reads back as the aircraft that was loaded.
    const std::string out = tarn_test::make_temp_dir("after_refusal") + "/";
    quiet_write(*l.data, out);
    LOADED again = load(out);
    ASSERT_EQ(again.result, 0) << again.err;
    expect_same_aircraft(*again.data, *reference.data, kWriters);
  }
}

}  // namespace

// A name inside a data file longer than its field is refused with its
// length and the field's limit, both in bytes: never cut, which could read
// another file; a name that fits is taken as written.
TEST(TextFolder, NamesLongerThanTheirFieldAreRefusedWithTheirLength) {
  struct CASE {
    const char* file;
    const char* name;  // as the fixture writes it
    size_t length;     // of the name written instead
    std::string reason;
  };
  const CASE cases[] = {
      {"controls.cfg", "lqr_gains.txt", 256, "the LQR gain file name is 256 bytes long; at most 255 bytes are taken"},
      {"controls.cfg", "lqr_gains.txt", 255, ""},
      {"gmas.cfg", "grid/trainer.inp", 305, "the grid file name is 305 bytes long; at most 255 bytes are taken"},
      {"power.cfg", "engine_thrust.cfg", 300, "the thrust file name is 300 bytes long; at most 255 bytes are taken"},
      {"power.cfg", "engine_thrust.cfg", 5000, "the thrust file name is more than 4096 bytes long; at most 255 bytes"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.length));
    const std::string dir = copy_fixture("type0");
    const std::string name(c.length, 'n');
    edit(dir + c.file, std::string("\n") + c.name, "\n" + name);
    LOADED l = load(dir);
    if (c.reason.empty()) {
      EXPECT_EQ(l.result, 0) << l.data->sLoadError;
      EXPECT_EQ(std::string(l.data->Airplane.FCS.LQR_Martix), name);
      continue;
    }
    EXPECT_EQ(l.result, -1);
    EXPECT_NE(l.data->sLoadError.find(dir + c.file + ": line "), std::string::npos) << l.data->sLoadError;
    EXPECT_NE(l.data->sLoadError.find(c.reason), std::string::npos) << l.data->sLoadError;
  }
}

namespace {

// The values a folder leaves out or gives a meaning to: each loads, takes
// its documented value and adds one note naming the file (and the line).
TEST(TextFolder, ValuesLeftOutOrGivenAMeaningLoadWithANote) {
  struct CASE {
    const char* what;
    std::function<void(const std::string& dir)> change;
    std::function<void(const AIRPLANE_DATA& a)> check;
    std::string note;  // "%s": the folder; "" for no note
  };
  const CASE cases[] = {
      {"a derivative table file missing",
       [](const std::string& d) { ASSERT_TRUE(fs::remove(d + "aero/Cydb_prim_ma.txt")); },
       [](const AIRPLANE_DATA& a) { EXPECT_EQ(a.Aero[0].AeroData.AeroChar[AC_Cydb_prim]->iDim, 0); },
       "%saero/Cydb_prim_ma.txt is missing: Cydb_prim is an empty table (the coefficient is 0)"},
      {"aero.cfg ending before its axis-system line",
       [](const std::string& d) { edit(d + "aero.cfg", "velocity axis system )\n#\n1\n", "velocity axis system )\n#\n"); },
       [](const AIRPLANE_DATA& a) {
         EXPECT_EQ(a.Aero[0].AxisSystem, 1);
         EXPECT_STREQ(a.Aero[0].Info, "Matrix set");
       },
       "%saero.cfg: line 33: the file ends before its axis-system line: the set uses velocity axes (axis system 1)"},
      {"aero.cfg ending before its name line",
       [](const std::string& d) {
         edit(d + "aero.cfg", "#\n# Aero data info\n#\nMatrix set\n#\n# Axis system ( 0 - body axis system, 1 - velocity "
                              "axis system )\n#\n1\n", "#\n# Aero data info\n#\n");
       },
       [](const AIRPLANE_DATA& a) {
         EXPECT_EQ(a.Aero[0].AxisSystem, 1);
         EXPECT_STREQ(a.Aero[0].Info, "1-st set");
       },
       "%saero.cfg: line 29: the file ends before its name line: the set is named \"1-st set\" and uses velocity axes "
       "(axis system 1)"},
      {"ground-effect flag 5: off, its parameter line not read",
       [](const std::string& d) {
         edit(d + "aero.cfg",
              "\t1\t# Ground effect flag\n#\n#\tground effect parameters: H - boundary layer height, max. Cz "
              "increment\n#\n   4.500 0.120000\n",
              "\t5\t# Ground effect flag\n");
       },
       [](const AIRPLANE_DATA& a) { EXPECT_EQ(a.Aero[0].GEffect.Status, 0); },
       "%saero.cfg: line 16: ground effect flag 5 is not 0 (off) or 1 (on): the ground effect is off (0)"},
      {"gmas.cfg ending before its grid file flag: the default grid",
       [](const std::string& d) {
         edit(d + "gmas.cfg", "#\n#\tGrid file\n#\n\t1\t# grid file: 0 - default, 1 - filename defined\n#\ngrid/trainer.inp\n",
              "#\n#\tGrid file\n#\n");
       },
       [](const AIRPLANE_DATA& a) {
         EXPECT_EQ(a.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
         EXPECT_STREQ(a.cGrid, "");
       },
       "%sgmas.cfg: line 24: the file ends before its grid file flag: the default grid (grid/grid.inp) is used"},
      {"grid flag 1 without its name line: the default grid",
       [](const std::string& d) { edit(d + "gmas.cfg", "#\ngrid/trainer.inp\n", "#\n"); },
       [](const AIRPLANE_DATA& a) {
         EXPECT_EQ(a.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
         EXPECT_STREQ(a.cGrid, "");
       },
       "%sgmas.cfg: line 25: grid file flag 1 names a grid file, but the file ends before its name line: the "
       "default grid (grid/grid.inp) is used"},
      {"controls.cfg ending before its gain file name line: no gain file",
       [](const std::string& d) { edit(d + "controls.cfg", "#\nlqr_gains.txt\n", "#\n"); },
       [](const AIRPLANE_DATA& a) { EXPECT_STREQ(a.FCS.LQR_Martix, ""); },
       "%scontrols.cfg: line 42: the file ends before its LQR gain file name line: the gain file name is empty"},
      {"grid flag 7: the named grid",
       [](const std::string& d) { edit(d + "gmas.cfg", "\t1\t# grid file", "\t7\t# grid file"); },
       [](const AIRPLANE_DATA& a) {
         EXPECT_EQ(a.iGrid, AIRPLANE_DATA::GRID_NAMED);
         EXPECT_STREQ(a.cGrid, "grid/trainer.inp");
       },
       ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = copy_fixture("type0");
    c.change(dir);
    LOADED l = load(dir);
    ASSERT_EQ(l.result, 0) << l.data->sLoadError;
    c.check(l.data->Airplane);
    std::vector<std::string> notes;
    if (!c.note.empty()) {
      std::string note = c.note;
      note.replace(note.find("%s"), 2, dir);
      notes.push_back(note);
      EXPECT_TRUE(has(l.err, "TARN_DATA: " + note + "\n")) << l.err;
    }
    EXPECT_EQ(l.data->sLoadNotes, notes);
  }
}

// A second set whose reference geometry cannot be used leaves the aircraft
// with its first set, the reason kept for the load to show.
TEST(TextFolder, ASecondSetOfImpossibleGeometryLeavesTheFirst) {
  const std::string dir = copy_fixture("type0");
  fs::copy_file(dir + "aero.cfg", dir + "aero2.cfg");
  fs::copy_file(dir + "aero/aero.txt", dir + "aero/aero2.txt");
  fs::copy_file(dir + "aero/ctrl.txt", dir + "aero/ctrl2.txt");
  fs::copy_file(dir + "aero/alfamax.txt", dir + "aero/alfamax2.txt");
  {
    LOADED both = load(dir);
    ASSERT_EQ(both.result, 0) << both.data->sLoadError;
    ASSERT_EQ(both.data->Airplane.iAero2, 1);
  }
  const std::string chord = read(dir + "aero2.cfg");
  const size_t at = chord.find("\t# mean aerodynamic chord");
  ASSERT_NE(at, std::string::npos);
  const size_t start = chord.rfind('\n', at) + 1;
  edit(dir + "aero2.cfg", chord.substr(start, at - start) + "\t# mean", "\t-1\t# mean");
  LOADED l = load(dir);
  ASSERT_EQ(l.result, 0) << l.data->sLoadError;
  EXPECT_EQ(l.data->Airplane.iAero2, 0);
  EXPECT_TRUE(has(l.data->sAero2Refusal, dir + "aero2.cfg: line 5: mean aerodynamic chord is -1: it must be positive"))
      << l.data->sAero2Refusal;
}

}  // namespace
