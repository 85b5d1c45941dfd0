// The XML aircraft data file: whole-file read and write of TARN_DATA, the
// control, landing-gear, geometry-and-masses and power-unit blocks, their
// messages, flags and defaults, and round trips with the text data folder.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::fixture;
using tarn_test::make_temp_dir;
using tarn_test::ui;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Tests the XML aircraft reader and writer of TARN_DATA by loading the base fixture and checking
// what lands in each block. Each parameterised read case loads the base file into XML_TB_DOC,
// applies one edit, saves it and reads it back. It then compares the whole ordered message list of
// XmlManager, the five block flags, the load notes, the standard-error lines and the summary box.
// The write tests save a loaded aircraft, read it again and compare it field by field with
// expect_same_aircraft, and they check the element order with children. The round trips go text
// folder, XML, folder, XML and compare each step.
const std::string kBase = "aircraft_data/xml_aircraft/base.xml";

// Each test reads into its own object, so no state from an earlier load carries over; the
// unique_ptr frees it at the end of the test.
std::unique_ptr<TARN_DATA> new_data() { return std::make_unique<TARN_DATA>(); }

// ReadXml with its standard-error chatter kept out of the test log.
int read_xml(TARN_DATA& d, const std::string& path) {
  // Capture has to start before ReadXml and be collected after it; the captured text is thrown
  // away here, and tests that check standard error capture it themselves.
  CaptureStderr();
  const int r = d.ReadXml(path.c_str());
  GetCapturedStderr();
  return r;
}

// Mirrors read_xml for WriteXml and returns its success flag, again with standard error captured
// and dropped.
bool write_xml(TARN_DATA& d, const std::string& path) {
  // The path is copied into a writable, NUL-terminated buffer, because std::string::c_str yields
  // only a const pointer.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  CaptureStderr();
  const bool ok = d.WriteXml(buffer.data());
  GetCapturedStderr();
  return ok;
}

// Reads a text data folder; 0 is success, as the round-trip asserts expect.
int read_txt(TARN_DATA& d, const std::string& folder) {
  CaptureStderr();
  const int r = d.ReadTxt(folder.c_str());
  GetCapturedStderr();
  return r;
}

// The result of WriteTxt is not checked: the round trips find out whether the folder is good by
// reading it back.
void write_txt(TARN_DATA& d, const std::string& folder) {
  CaptureStderr();
  d.WriteTxt(folder.c_str());
  GetCapturedStderr();
}

// The base fixture changed by edit, saved into a new file; its path.
std::string edited_base(const std::string& name, const std::function<void(XML_TB_DOC&)>& edit) {
  // EXPECT rather than ASSERT here, because gtest's ASSERT macros can only be used in functions
  // returning void and this one returns the path.
  XML_TB_DOC doc;
  EXPECT_TRUE(doc.load(fixture(kBase)));
  edit(doc);
  doc.modified = true;  // removals alone do not mark the document
  // The file is named after the case, so each parameterised case leaves its own edited file behind
  // for inspection.
  const std::string path = make_temp_dir("xml_case") + "/" + name + ".xml";
  EXPECT_TRUE(doc.save(path));
  return path;
}

// Linear scan of the manager's list; true on the first message whose type and text both match
// exactly.
bool has_message(const XML_MANAGER& m, int type, const std::string& text) {
  for (const XML_MESSAGE& msg : m.Messages()) {
    if (msg.type == type && text == msg.text) return true;
  }
  return false;
}

// One "type: text" line per message, used as failure output so a mismatch shows the whole list.
std::string all_messages(const XML_MANAGER& m) {
  std::string s;
  for (const XML_MESSAGE& msg : m.Messages())
    s += std::to_string(msg.type) + ": " + msg.text + "\n";
  return s;
}

// An expected message may name the line of the case's own file that holds
// an element: kAero2RefLine stands for the line of root.Aero2's Ref,
// counted in the saved text when the case runs.
const char kAero2RefLine[] = "<line of root.Aero2.Ref>";

// Only the first marker in text is replaced; a text without the marker comes back unchanged.
std::string with_lines(std::string text, const std::string& file_text) {
  const std::size_t mark = text.find(kAero2RefLine);
  if (mark == std::string::npos) return text;
  // The search for "<Ref " starts at "<Aero2 ", so it finds the Ref of the second set and not the
  // first set's Ref.
  const std::size_t at = file_text.find("<Ref ", file_text.find("<Aero2 "));
  int line = 1;
  // The line number is one plus the count of newlines before the Ref tag; for example, a Ref on
  // the third line has two newlines before it and gives 3. If either tag is absent, at is npos and
  // every newline of the file is counted.
  for (std::size_t i = 0; i < at && i < file_text.size(); ++i) line += file_text[i] == '\n';
  return text.replace(mark, std::strlen(kAero2RefLine), std::to_string(line));
}

// The text the manager reports for a field it cannot read; it is used both as an expected message
// and inside refusal strings.
std::string read_message(const std::string& path) {
  return "Cannot read from field: \"" + path + "\". Check field's name or properties.";
}

// ------------------------------------------------------------ comparison

// Equal to six significant digits (the file's precision).
void expect_near6(double a, double b, const char* what) {
  // The tolerance is 5e-6 times the larger magnitude, plus 1e-12 so that two zeros pass. For 1200
  // against 1200.005 it is about 0.006, which passes; 1200 against 1200.01 fails.
  EXPECT_NEAR(a, b, 5e-6 * std::max(std::fabs(a), std::fabs(b)) + 1e-12) << what;
}

void expect_array6(const double* a, const double* b, long long n, const char* what) {
  // An empty run returns before the pointer check, so empty tables with null arrays compare equal.
  if (n <= 0) return;
  // ASSERT leaves only this helper, so the caller goes on with its other comparisons.
  ASSERT_TRUE(a != nullptr && b != nullptr) << what;
  for (long long i = 0; i < n; ++i) {
    SCOPED_TRACE(std::string(what) + " [" + std::to_string(i) + "]");
    expect_near6(a[i], b[i], what);
  }
}

// Tables must agree on iDim first; iDim 0 means an empty table, and nothing else is compared.
void expect_same_table(const TAB_DATA& a, const TAB_DATA& b, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(a.iDim, b.iDim);
  if (a.iDim == 0) return;
  EXPECT_EQ(a.NX, b.NX);
  EXPECT_EQ(a.ParX, b.ParX);
  expect_array6(a.dTab_X, b.dTab_X, a.NX, "X");
  // The value count is the product of the node counts, kept in long long. A 2-D thrust table with
  // NX 3 and NY 2 holds 6 values; a 3-D table multiplies by NZ as well.
  long long n = a.NX;
  if (a.iDim >= 2) {
    EXPECT_EQ(a.NY, b.NY);
    EXPECT_EQ(a.ParY, b.ParY);
    expect_array6(a.dTab_Y, b.dTab_Y, a.NY, "Y");
    n *= a.NY;
  }
  if (a.iDim == 3) {
    EXPECT_EQ(a.NZ, b.NZ);
    EXPECT_EQ(a.ParZ, b.ParZ);
    expect_array6(a.dTab_Z, b.dTab_Z, a.NZ, "Z");
    n *= a.NZ;
  }
  expect_array6(a.dTab_Val, b.dTab_Val, n, "values");
}

// Compares one aerodynamic set: reference values, the four coefficients of each increment row,
// every characteristic table, and for AeroDataType 0 also the matrices and their grids.
void expect_same_set(const AERO_SET& a, const AERO_SET& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_STREQ(a.Info, b.Info);
  EXPECT_EQ(a.AeroDataType, b.AeroDataType);
  EXPECT_EQ(a.AxisSystem, b.AxisSystem);
  expect_near6(a.S, b.S, "S");
  expect_near6(a.B, b.B, "B");
  expect_near6(a.MAC, b.MAC, "MAC");
  for (int i = 0; i < DEL_COEFF::COUNT; ++i) {
    EXPECT_EQ(a.DelCoeff.Status[i], b.DelCoeff.Status[i]);
    expect_array6(a.DelCoeff.Coeff[i], b.DelCoeff.Coeff[i], 4, "DelCoeff");
  }
  EXPECT_EQ(a.GEffect.Status, b.GEffect.Status);
  // H and DelCLift are only compared when the ground-effect flag is 1; with any other flag their
  // values are not carried.
  if (a.GEffect.Status == 1) {
    expect_near6(a.GEffect.H, b.GEffect.H, "H");
    expect_near6(a.GEffect.DelCLift, b.GEffect.DelCLift, "DelCLift");
  }
  for (int t = 0; t < AC_COUNT; ++t) {
    expect_same_table(*a.AeroData.AeroChar[t], *b.AeroData.AeroChar[t], AERO_DATA::ShortName(t));
  }
  // For data type 0 both sides must also have built their characteristic set (iBuilt 1); the other
  // types skip the matrices entirely.
  if (a.AeroDataType == 0) {
    const AERO_TABLE& x = a.AeroTable;
    const AERO_TABLE& y = b.AeroTable;
    EXPECT_EQ(x.NAlpha, y.NAlpha);
    EXPECT_EQ(x.NMach, y.NMach);
    EXPECT_EQ(x.Nbeta, y.Nbeta);
    EXPECT_EQ(x.Nq, y.Nq);
    EXPECT_EQ(x.Np, y.Np);
    EXPECT_EQ(x.Nr, y.Nr);
    ASSERT_EQ(x.NRows, y.NRows);
    EXPECT_EQ(x.NCols, y.NCols);
    expect_array6(x.dTable, y.dTable, static_cast<long long>(x.NRows) * x.NCols, "AeroTable");
    expect_array6(x.dAlphaT, y.dAlphaT, x.NAlpha, "AeroTable alpha grid");
    expect_array6(x.dMachT, y.dMachT, x.NMach, "AeroTable Mach grid");
    const CTRL_TABLE& u = a.CtrlTable;
    const CTRL_TABLE& v = b.CtrlTable;
    EXPECT_EQ(u.NAlpha, v.NAlpha);
    EXPECT_EQ(u.NMach, v.NMach);
    EXPECT_EQ(u.NElevator, v.NElevator);
    EXPECT_EQ(u.NRudder, v.NRudder);
    EXPECT_EQ(u.NAileron, v.NAileron);
    ASSERT_EQ(u.NRows, v.NRows);
    expect_array6(u.dTable, v.dTable, static_cast<long long>(u.NRows) * u.NCols, "CtrlTable");
    expect_array6(u.dAlphaT, v.dAlphaT, u.NAlpha, "CtrlTable alpha grid");
    expect_array6(u.dMachT, v.dMachT, u.NMach, "CtrlTable Mach grid");
    EXPECT_EQ(a.AeroCharSet.iBuilt, 1);
    EXPECT_EQ(b.AeroCharSet.iBuilt, 1);
  }
}

// Everything the XML file carries.
void expect_same_aircraft(const TARN_DATA& da, const TARN_DATA& db) {
  // The six flags are compared first, so a block that failed on one side shows up before its
  // values.
  EXPECT_EQ(da.iReadControl, db.iReadControl);
  EXPECT_EQ(da.iReadLandGear, db.iReadLandGear);
  EXPECT_EQ(da.iReadGeoMass, db.iReadGeoMass);
  EXPECT_EQ(da.iReadPower, db.iReadPower);
  EXPECT_EQ(da.iReadAero, db.iReadAero);
  EXPECT_EQ(da.iDataComplete, db.iDataComplete);
  const AIRPLANE_DATA& a = da.Airplane;
  const AIRPLANE_DATA& b = db.Airplane;

  // Pointers to the three gearing groups let one loop compare the same four values of each group.
  const CONTROL_GEARING* ga[3] = {&a.Elevator, &a.Ailerons, &a.Rudder};
  const CONTROL_GEARING* gb[3] = {&b.Elevator, &b.Ailerons, &b.Rudder};
  for (int i = 0; i < 3; ++i) {
    expect_near6(ga[i]->A, gb[i]->A, "gearing A");
    expect_near6(ga[i]->B, gb[i]->B, "gearing B");
    expect_near6(ga[i]->Delay, gb[i]->Delay, "gearing Delay");
    expect_near6(ga[i]->SinCorr, gb[i]->SinCorr, "gearing SinCorr");
  }
  // SAS, actuators and pilot model are plain runs of doubles.
  expect_array6(&a.FCS.SAS.K_q, &b.FCS.SAS.K_q, sizeof(SAS_PARAMS) / sizeof(double), "SAS");
  expect_array6(&a.FCS.Actuator.K_e, &b.FCS.Actuator.K_e, sizeof(ACTUATOR_PARAMS) / sizeof(double),
                "Actuator");
  expect_array6(&a.FCS.Pilot.Pitch.TD, &b.FCS.Pilot.Pitch.TD,
                sizeof(PILOT_MODEL_SET) / sizeof(double), "Pilot");
  EXPECT_STREQ(a.FCS.LQR_Martix, b.FCS.LQR_Martix);

  expect_near6(a.PilotEye.X, b.PilotEye.X, "eye X");
  expect_near6(a.PilotEye.Y, b.PilotEye.Y, "eye Y");
  expect_near6(a.PilotEye.Z, b.PilotEye.Z, "eye Z");
  ASSERT_EQ(a.NConfig, b.NConfig);
  // Ten doubles per configuration, compared as one run across all NConfig rows, matching the ten
  // columns of the masses table.
  expect_array6(&a.Masses[0].M, &b.Masses[0].M, 10LL * a.NConfig, "Masses");
  ASSERT_EQ(a.NPts, b.NPts);
  // Three doubles per point and eleven per engine below, each compared as a single run from the
  // first point or engine.
  if (a.NPts > 0) expect_array6(&a.CollPoints[0].x, &b.CollPoints[0].x, 3LL * a.NPts, "points");
  EXPECT_EQ(a.iGrid, b.iGrid);
  EXPECT_STREQ(a.cGrid, b.cGrid);

  EXPECT_EQ(a.Status, b.Status);
  ASSERT_EQ(a.NEng, b.NEng);
  if (a.NEng > 0) expect_array6(&a.Engines[0].x, &b.Engines[0].x, 11LL * a.NEng, "Engines");
  // The thrust table is only compared when the power unit is of the thrust-table type; otherwise
  // it has no meaning in the file.
  if (a.Status == AIRPLANE_DATA::POWER_THRUST_TABLE) {
    EXPECT_EQ(a.Thrust->iDegree, b.Thrust->iDegree);
    expect_same_table(*a.Thrust, *b.Thrust, "thrust");
  }

  ASSERT_EQ(a.NWheels, b.NWheels);
  for (int i = 0; i < a.NWheels; ++i) {
    const WHEEL_DATA& u = a.Wheels[i];
    const WHEEL_DATA& v = b.Wheels[i];
    // Wheels are compared field by field, because Type and Brake are integers and are checked
    // exactly, apart from the nine doubles.
    const double du[9] = {u.x,         u.y,        u.z,          u.Stiffness,    u.Damping,
                          u.FrictLong, u.FrictLat, u.MaxRunDrag, u.MaxBrakeForce};
    const double dv[9] = {v.x,         v.y,        v.z,          v.Stiffness,    v.Damping,
                          v.FrictLong, v.FrictLat, v.MaxRunDrag, v.MaxBrakeForce};
    expect_array6(du, dv, 9, "wheel");
    EXPECT_EQ(u.Type, v.Type);
    EXPECT_EQ(u.Brake, v.Brake);
  }

  ASSERT_EQ(a.iAero2, b.iAero2);
  expect_same_set(a.Aero[0], b.Aero[0], "set 1");
  // The second set is only compared when it was read.
  if (a.iAero2 == 1) expect_same_set(a.Aero[1], b.Aero[1], "set 2");
}

// Names of the child elements of the element at path, in document order.
std::vector<std::string> children(const std::string& file, const std::string& path) {
  XML_TB_DOC doc;
  std::vector<std::string> names;
  if (!doc.load(file)) return names;
  XML_TB_FIELD f = doc.findField(path, "1");
  if (!f.element) return names;
  for (TiXmlElement* e = f.element->FirstChildElement(); e; e = e->NextSiblingElement()) {
    names.push_back(e->Value());
  }
  return names;
}

}  // namespace

// ============================================================ reading

TEST(XmlAircraftRead, BaseFileFillsEveryBlock) {
  // The base fixture must read with result 0 and set every block flag and iDataComplete; the
  // values below are spot checks taken across each block.
  auto d = new_data();
  ASSERT_EQ(read_xml(*d, fixture(kBase)), 0);
  EXPECT_EQ(d->iReadControl, 1);
  EXPECT_EQ(d->iReadLandGear, 1);
  EXPECT_EQ(d->iReadGeoMass, 1);
  EXPECT_EQ(d->iReadPower, 1);
  EXPECT_EQ(d->iReadAero, 1);
  EXPECT_EQ(d->iDataComplete, 1);
  // An XML load leaves cDataDir empty.
  EXPECT_STREQ(d->cDataDir, "");
  const AIRPLANE_DATA& a = d->Airplane;

  EXPECT_DOUBLE_EQ(a.Elevator.A, -20.0);
  EXPECT_DOUBLE_EQ(a.Ailerons.B, -0.25);
  EXPECT_DOUBLE_EQ(a.Rudder.SinCorr, 0.1);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.K_p, 0.2);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Tau_r, 0.07);
  EXPECT_DOUBLE_EQ(a.FCS.SAS.Range_A, 7.0);
  EXPECT_DOUBLE_EQ(a.FCS.Actuator.Tau_a, 0.04);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Pitch.Tau_3, 0.41);
  EXPECT_DOUBLE_EQ(a.FCS.Pilot.Yaw.Omega, 3.5);
  EXPECT_STREQ(a.FCS.LQR_Martix, "lqr_gains.txt");

  EXPECT_DOUBLE_EQ(a.PilotEye.Z, -0.8);
  // The tables are stored column by column: row 2 of the masses is
  // 80 2.8 0 -0.4 5 6 7 0.5 0 0.
  ASSERT_EQ(a.NConfig, 2);
  EXPECT_DOUBLE_EQ(a.Masses[0].Ix, 1200.0);
  EXPECT_DOUBLE_EQ(a.Masses[0].Ixz, 50.0);
  EXPECT_DOUBLE_EQ(a.Masses[1].M, 80.0);
  EXPECT_DOUBLE_EQ(a.Masses[1].x, 2.8);
  EXPECT_DOUBLE_EQ(a.Masses[1].Ixy, 0.5);
  ASSERT_EQ(a.NPts, 2);
  EXPECT_DOUBLE_EQ(a.CollPoints[1].x, -3.0);
  EXPECT_DOUBLE_EQ(a.CollPoints[1].y, 0.25);
  EXPECT_EQ(a.iGrid, 1);
  EXPECT_STREQ(a.cGrid, "grid/trainer.inp");

  EXPECT_EQ(a.Status, 1);
  ASSERT_EQ(a.NEng, 2);
  EXPECT_DOUBLE_EQ(a.Engines[0].y, -2.0);
  EXPECT_DOUBLE_EQ(a.Engines[1].Om2max, 10.0);
  EXPECT_DOUBLE_EQ(a.Engines[1].T2max, 20.0);
  const THRUST_DATA& th = *a.Thrust;
  EXPECT_EQ(th.iDegree, 2);
  EXPECT_EQ(th.iDim, 2);
  EXPECT_EQ(th.ParX, 0);
  EXPECT_EQ(th.ParY, 3);
  ASSERT_EQ(th.NX, 3);
  ASSERT_EQ(th.NY, 2);
  // The second altitude node of the thrust grid.
  EXPECT_DOUBLE_EQ(th.dTab_Y[1], 5000.0);
  // Row j of the file's table is altitude node j: X fastest in memory.
  const double thrust[6] = {10000, 9200, 8400, 7000, 6200, 5400};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(th.dTab_Val[i], thrust[i]) << i;

  ASSERT_EQ(a.NWheels, 2);
  EXPECT_DOUBLE_EQ(a.Wheels[0].z, 1.2);
  EXPECT_DOUBLE_EQ(a.Wheels[1].Stiffness, 250000.0);
  EXPECT_EQ(a.Wheels[0].Type, 2);
  EXPECT_EQ(a.Wheels[1].Type, 1);
  EXPECT_EQ(a.Wheels[1].Brake, 1);
  EXPECT_DOUBLE_EQ(a.Wheels[1].MaxBrakeForce, 4000.0);

  const AERO_SET& s = a.Aero[0];
  EXPECT_STREQ(s.Info, "Trainer clean");
  EXPECT_EQ(s.AeroDataType, 1);
  EXPECT_EQ(s.AxisSystem, 0);
  EXPECT_DOUBLE_EQ(s.MAC, 1.6);
  EXPECT_EQ(s.DelCoeff.Status[DEL_COEFF::AIRBRAKE], 0);
  EXPECT_EQ(s.DelCoeff.Status[DEL_COEFF::LANDGEAR], 1);
  EXPECT_DOUBLE_EQ(s.DelCoeff.Coeff[DEL_COEFF::FLAPS2][DEL_COEFF::DCZ], 0.35);
  EXPECT_DOUBLE_EQ(s.DelCoeff.Coeff[DEL_COEFF::FLAPS1][DEL_COEFF::RANGE], 40.0);
  EXPECT_EQ(s.GEffect.Status, 1);
  EXPECT_DOUBLE_EQ(s.GEffect.DelCLift, 0.15);
  const TAB_DATA& cz = *s.AeroData.AeroChar[AC_Cz];
  ASSERT_EQ(cz.iDim, 2);
  EXPECT_EQ(cz.ParX, 4);
  EXPECT_EQ(cz.ParY, 0);
  const double cz_values[6] = {-0.3, 0.2, 1.1, -0.32, 0.21, 1.15};
  // The Cz table is laid out the same way, X fastest: its first three values belong to the first
  // node of its second parameter.
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(cz.dTab_Val[i], cz_values[i]) << i;
  const TAB_DATA& cl = *s.AeroData.AeroChar[AC_CldDl];
  ASSERT_EQ(cl.iDim, 3);
  EXPECT_EQ(cl.ParZ, 18);
  // All eight values of the 3-D table are 0.1 times their position plus one, which checks the
  // whole Z ordering at once.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(cl.dTab_Val[i], 0.1 * (i + 1), 1e-12) << i;
  // The required tables without data in the file hold one node; the
  // optional CNDDL stays empty.
  EXPECT_EQ(s.AeroData.AeroChar[AC_Cm]->iDim, 1);
  EXPECT_EQ(s.AeroData.AeroChar[AC_Cm]->NX, 1);
  EXPECT_EQ(s.AeroData.AeroChar[AC_CndDl]->iDim, 0);
  EXPECT_EQ(a.iAero2, 0);

  // Only the one-set information: no summary box, no report window.
  EXPECT_EQ(d->XmlManager.InformationCount(), 1) << all_messages(d->XmlManager);
  EXPECT_EQ(d->XmlManager.WarningCount() + d->XmlManager.ErrorCount(), 0)
      << all_messages(d->XmlManager);
  EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_INFORMATION,
                          "Second aero data set does not exist. Ignore this information if one "
                          "aero data set was defined."));
  EXPECT_TRUE(ui().entries.empty());
}

// A null path fails with -1, and so does a path that does not exist; only the second prints the
// "Can not read from" line.
TEST(XmlAircraftRead, NullPathAndUnreadableFile) {
  auto d = new_data();
  EXPECT_EQ(d->ReadXml(nullptr), -1);
  const std::string missing = make_temp_dir("xml_missing") + "/none.xml";
  CaptureStderr();
  EXPECT_EQ(d->ReadXml(missing.c_str()), -1);
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("Can not read from " + missing + " file\n"), std::string::npos) << err;
  // A failed load leaves the aircraft marked incomplete.
  EXPECT_EQ(d->iDataComplete, 0);
}

// One edit of the base file and what the reader must make of it.
using MESSAGES = std::vector<std::pair<int, std::string>>;

// Cases are written as aggregates, so the order of fields is the order of values in each entry:
// name, edit, result, then the control, landing-gear, geo-mass, power and aero flags.
struct READ_CASE {
  const char* name;
  std::function<void(XML_TB_DOC&)> edit;
  int result;  // of ReadXml
  int control, land_gear, geo_mass, power, aero;
  MESSAGES messages;  // the whole message list of the load, type and text, in order
  bool box;           // summary box and report window expected
  std::function<void(const TARN_DATA&)> check = nullptr;
  std::vector<std::string> lines = {};  // standard-error lines that must be printed
};

// gtest prints a parameter through PrintTo, so a failing case is reported by its name.
void PrintTo(const READ_CASE& c, std::ostream* os) { *os << c.name; }

class XmlAircraftReadCases : public testing::TestWithParam<READ_CASE> {};

// Runs one case: it edits the base file, reads it, and checks the result, the flags, the messages,
// the standard-error lines and the box, then runs the case's own check.
TEST_P(XmlAircraftReadCases, MessagesFlagsAndValues) {
  const READ_CASE& c = GetParam();
  const std::string path = edited_base(c.name, c.edit);
  ui().Clear();
  auto d = new_data();
  CaptureStderr();
  const int result = d->ReadXml(path.c_str());
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(d->iReadControl, c.control);
  EXPECT_EQ(d->iReadLandGear, c.land_gear);
  EXPECT_EQ(d->iReadGeoMass, c.geo_mass);
  EXPECT_EQ(d->iReadPower, c.power);
  EXPECT_EQ(d->iReadAero, c.aero);
  // The aircraft counts as complete exactly when ReadXml returned 0.
  EXPECT_EQ(d->iDataComplete, c.result == 0 ? 1 : 0);
  MESSAGES got, expected;
  for (const XML_MESSAGE& m : d->XmlManager.Messages()) got.emplace_back(m.type, m.text);
  const std::string file_text = tarn_test::read_file(path);
  // Expected texts may carry the Aero2 Ref marker, so they are resolved against the text of the
  // case's own saved file.
  for (const auto& m : c.messages) expected.emplace_back(m.first, with_lines(m.second, file_text));
  // The whole list is compared in order, so an extra or reordered message fails the case as surely
  // as a missing one.
  EXPECT_EQ(got, expected) << "have:\n" << all_messages(d->XmlManager);
  for (const std::string& line : c.lines) {
    // Each listed line only has to appear somewhere in standard error; other output is allowed.
    EXPECT_NE(err.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << err;
  }
  if (c.box) {
    ASSERT_EQ(ui().Of("message").size(), 1u);
    // Counts are pluralised except information. For example, second_set_broken gives 2 errors and
    // 2 warnings, which is "XML data report: 2 errors, 2 warnings, 0 information".
    const std::string expected_box =
        "XML data report: " + std::to_string(d->XmlManager.ErrorCount()) +
        (d->XmlManager.ErrorCount() == 1 ? " error, " : " errors, ") +
        std::to_string(d->XmlManager.WarningCount()) + (d->XmlManager.WarningCount() == 1 ? " warning, " : " warnings, ") +
        std::to_string(d->XmlManager.InformationCount()) + " information";
    EXPECT_EQ(ui().Of("message")[0].text, expected_box);
    ASSERT_EQ(ui().Of("report").size(), 1u);
    EXPECT_EQ(ui().Of("report")[0].title, "XML data report");
  } else {
    EXPECT_TRUE(ui().entries.empty()) << all_messages(d->XmlManager);
  }
  // The check runs last and only when given; null check members are skipped.
  if (c.check) c.check(*d);
}

// A refused power unit says what its type must be, never that a default
// is used.
const char kPowerTypeError[] =
    "root.PowerUnit.Status: Wrong power unit data type in XML file (Type: 3): the type is 0 (no engines), 1 "
    "(engines with a thrust table) or 2 (engines without thrust data).";

// The aircraft's notes end with these lines, one each (the file's path is
// before each).
void expect_notes(const TARN_DATA& d, const std::vector<std::string>& endings) {
  // There must be exactly one note per ending, in the same order.
  ASSERT_EQ(d.sLoadNotes.size(), endings.size());
  for (std::size_t i = 0; i < endings.size(); ++i) {
    const std::string& note = d.sLoadNotes[i];
    // Each note must be longer than its ending, end with it, and contain ".xml: ", the end of the
    // file path that comes before the text.
    EXPECT_TRUE(note.size() > endings[i].size() &&
                note.compare(note.size() - endings[i].size(), std::string::npos, endings[i]) == 0 &&
                note.find(".xml: ") != std::string::npos)
        << note;
  }
}

// The base file has one aerodynamic set: every load of it ends with this.
const std::pair<int, std::string> kNoSecondSet = {
    XML_MSG_INFORMATION,
    "Second aero data set does not exist. Ignore this information if one aero data set was "
    "defined."};

// The message for a field that cannot be read, with the type chosen by the case: a warning where
// the reader falls back to defaults, an error where the block fails.
std::pair<int, std::string> read_failure(int type, const std::string& path) {
  return {type, read_message(path)};
}

std::pair<int, std::string> wrong_size(int type, const std::string& path, int rows, int cols,
                                       int required_rows, int required_cols) {
  // Actual rows and columns come first, then the required ones. For example, NWheels 3 against the
  // base table of 2 rows of 11 gives (2, 11, 3, 11).
  return {type, "Wrong size of a \"" + path + "\" table ( " + std::to_string(rows) + " row(s), " +
                    std::to_string(cols) + " column(s) ).\n              Required dimension: " +
                    std::to_string(required_rows) + " row(s), " + std::to_string(required_cols) +
                    " column(s)."};
}

auto remove_field(const char* path) {
  // The path is captured as a pointer; the cases pass string literals, which live for the whole
  // run.
  return [path](XML_TB_DOC& doc) { doc.removeField(path, "1"); };
}
auto set_value(const char* path, double value) {
  return [path, value](XML_TB_DOC& doc) { doc.writeDouble(path, value); };
}
// A copy of the first set as root.Aero2, then changed by edit.
auto add_second_set(const std::function<void(XML_TB_DOC&)>& edit) {
  return [edit](XML_TB_DOC& doc) {
    // Copies the whole first set as it stands in the base file, so the second set starts out
    // identical to the first.
    TiXmlElement copy(*doc.findField("root.Aero", "1").element);
    copy.SetValue("Aero2");
    // The copy is appended as the last child of root; edit runs afterwards, so it can address
    // root.Aero2.
    doc.findField("root", "1").element->InsertEndChild(copy);
    edit(doc);
  };
}

constexpr int kI = XML_MSG_INFORMATION;
constexpr int kW = XML_MSG_WARNING;
constexpr int kE = XML_MSG_ERROR;

const READ_CASE kReadCases[] = {
    {"complete_without_second_set",
     [](XML_TB_DOC&) {},
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.iAero2, 0); },
     {"XML Control data were read successfully\n", "XML FCS data were read successfully.\n",
      "XML Landing gear data were read successfully\n", "XML Geomass data were read successfully\n",
      "XML Power unit data were read successfully\n", "XML Aero data were read successfully\n"}},
    {"second_set_read",
     add_second_set([](XML_TB_DOC& doc) { doc.writeString("root.Aero2.Info", "Landing"); }),
     0, 1, 1, 1, 1, 1,
     {},
     false,
     [](const TARN_DATA& d) {
       // The second set is a copy of the first, so its MAC is the base 1.6; only Info was
       // rewritten.
       EXPECT_EQ(d.Airplane.iAero2, 1);
       EXPECT_STREQ(d.Airplane.Aero[1].Info, "Landing");
       EXPECT_DOUBLE_EQ(d.Airplane.Aero[1].MAC, 1.6);
     }},
    // A broken second set leaves the aircraft with its first set; the
    // reason names the file, the set and its first error.
    {"second_set_broken",
     add_second_set(remove_field("root.Aero2.Ref.S")),
     0, 1, 1, 1, 1, 1,
     {read_failure(kE, "root.Aero2.Ref.S"),
      {kE, "Wrong referece data in XML file."},
      {kW, "Wrong aero coefficients increments data in XML file."},
      {kW, "The second aero data set (root.Aero2) cannot be read; the first set alone is used."}},
     true,
     [](const TARN_DATA& d) {
       // The load still succeeds, but with one set only. The refusal names the file, the set and
       // its first error, and sLoadError stays empty because nothing refused the aircraft.
       EXPECT_EQ(d.Airplane.iAero2, 0);
       const std::string want = ".xml: the second aerodynamic set (root.Aero2) cannot be used (XML error: line ";
       EXPECT_NE(d.sAero2Refusal.find(want), std::string::npos) << d.sAero2Refusal;
       EXPECT_NE(d.sAero2Refusal.find(read_message("root.Aero2.Ref.S")), std::string::npos) << d.sAero2Refusal;
       EXPECT_TRUE(d.sLoadError.empty()) << d.sLoadError;
     },
     {"XML Aero.SepChar error\n"}},
    // One control value left out: its group takes the defaults, the
    // control flag is 0, the aircraft is usable and one note names it.
    {"rudder_sincorr_missing",
     remove_field("root.Control.Rudder.SinCorr"),
     0, 0, 1, 1, 1, 1,
     {read_failure(kW, "root.Control.Rudder.SinCorr"), kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // One missing element gives one note, even though all three gearing groups are reset.
       expect_notes(d, {"root.Control.Rudder.SinCorr is missing: the default gearing values are used"});
       // All twelve gearing values take the defaults; the FCS is still read.
       const AIRPLANE_DATA& a = d.Airplane;
       EXPECT_DOUBLE_EQ(a.Elevator.A, -25.0);
       EXPECT_DOUBLE_EQ(a.Elevator.B, 0.0);
       EXPECT_DOUBLE_EQ(a.Elevator.Delay, 0.05);
       EXPECT_DOUBLE_EQ(a.Elevator.SinCorr, 0.2);
       EXPECT_DOUBLE_EQ(a.Ailerons.A, -21.5);
       EXPECT_DOUBLE_EQ(a.Ailerons.B, 0.0);
       EXPECT_DOUBLE_EQ(a.Ailerons.SinCorr, 0.2);
       EXPECT_DOUBLE_EQ(a.Rudder.A, -30.0);
       EXPECT_DOUBLE_EQ(a.Rudder.Delay, 0.05);
       EXPECT_DOUBLE_EQ(a.Rudder.SinCorr, 0.0);
       EXPECT_DOUBLE_EQ(a.FCS.SAS.K_p, 0.2);
       EXPECT_DOUBLE_EQ(a.FCS.Pilot.Roll.Tau_3, 0.52);
     },
     {"XML - Control data error. Default values for will be set\n",
      "XML FCS data were read successfully.\n"}},
    // The cascade: a failed SAS group resets the actuators and the pilot
    // model too.
    {"sas_gain_missing",
     remove_field("root.Control.FCS.SAS.K_p"),
     0, 0, 1, 1, 1, 1,
     {read_failure(kW, "root.Control.FCS.SAS.K_p"),
      {kI, "XML - SAS actuators data error. Default values for FCS will be set."},
      {kI, "XML - SAS Pilot data error. Default values for FCS will be set."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // SAS, actuators and pilot model reset together, yet the note names only the missing
       // element.
       expect_notes(d, {"root.Control.FCS.SAS.K_p is missing: the default SAS, actuator and pilot values are used"});
       // SAS, actuators and pilot model all take their defaults; the gearing
       // read before them stays.
       const FCS_PARAMS& f = d.Airplane.FCS;
       EXPECT_DOUBLE_EQ(d.Airplane.Elevator.A, -20.0);
       EXPECT_DOUBLE_EQ(f.SAS.K_q, 0.0);
       EXPECT_DOUBLE_EQ(f.SAS.K_p, 0.0);
       EXPECT_DOUBLE_EQ(f.SAS.Tau_r, 0.05);
       EXPECT_DOUBLE_EQ(f.SAS.Range_E, 5.0);
       EXPECT_DOUBLE_EQ(f.Actuator.K_a, 1.0);
       EXPECT_DOUBLE_EQ(f.Actuator.Tau_e, 0.05);
       EXPECT_DOUBLE_EQ(f.Pilot.Pitch.Tau_3, 0.4);
       EXPECT_DOUBLE_EQ(f.Pilot.Roll.Tau_3, 0.5);
       EXPECT_DOUBLE_EQ(f.Pilot.Yaw.Tau_3, 0.5);
       EXPECT_DOUBLE_EQ(f.Pilot.Yaw.Zeta, 4.43);
       EXPECT_DOUBLE_EQ(f.Pilot.Pitch.Omega, 3.2);
       // The LQR file name is read apart from the cascade, so it keeps the file's value.
       EXPECT_STREQ(f.LQR_Martix, "lqr_gains.txt");
     },
     {"XML - SAS system data error. Default values for FCS will be set\n",
      "XML warning. FCS data reading error\n"}},
    {"actuator_value_missing",
     remove_field("root.Control.FCS.Actuator.Tau_r"),
     0, 0, 1, 1, 1, 1,
     {read_failure(kW, "root.Control.FCS.Actuator.Tau_r"),
      {kI, "XML - SAS actuators data error. Default values for FCS will be set."},
      {kI, "XML - SAS Pilot data error. Default values for FCS will be set."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // The cascade starts at the actuator group: SAS keeps its values, while actuators and pilot
       // model reset.
       expect_notes(d, {"root.Control.FCS.Actuator.Tau_r is missing: the default actuator and pilot values are used"});
       const FCS_PARAMS& f = d.Airplane.FCS;
       EXPECT_DOUBLE_EQ(f.SAS.K_p, 0.2);  // the group before keeps its values
       // 1.0 is the default; the file holds 1.2, as pilot_value_missing shows.
       EXPECT_DOUBLE_EQ(f.Actuator.K_a, 1.0);
       EXPECT_DOUBLE_EQ(f.Actuator.Tau_r, 0.05);
       EXPECT_DOUBLE_EQ(f.Pilot.Roll.Tau_3, 0.5);
     },
     {"XML warning. FCS data reading error\n"}},
    {"pilot_value_missing",
     remove_field("root.Control.FCS.Pilot.Yaw.W"),
     0, 0, 1, 1, 1, 1,
     {read_failure(kW, "root.Control.FCS.Pilot.Yaw.W"),
      {kI, "XML - SAS Pilot data error. Default values for FCS will be set."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // Only the pilot group resets here; the information for actuators is absent from the
       // expected list.
       expect_notes(d, {"root.Control.FCS.Pilot.Yaw.W is missing: the default pilot values are used"});
       // Earlier groups keep what was read.
       const FCS_PARAMS& f = d.Airplane.FCS;
       EXPECT_DOUBLE_EQ(f.SAS.K_p, 0.2);
       EXPECT_DOUBLE_EQ(f.Actuator.K_a, 1.2);
       EXPECT_DOUBLE_EQ(f.Pilot.Pitch.Tau_3, 0.4);
       EXPECT_DOUBLE_EQ(f.Pilot.Yaw.K_2, 0.0);
     },
     {"XML warning. FCS data reading error\n"}},
    // The name does not count for the FCS.
    {"lqr_name_missing",
     remove_field("root.Control.FCS.LQR_Martix"),
     0, 1, 1, 1, 1, 1,
     {read_failure(kW, "root.Control.FCS.LQR_Martix"),
      {kI, "LQR data error. Empty string for LQR filename will be set."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // A missing name leaves the control flag at 1 and an empty name.
       EXPECT_STREQ(d.Airplane.FCS.LQR_Martix, "");
       expect_notes(d, {"root.Control.FCS.LQR_Martix is missing: no LQR gain file is named"});
     },
     {"XML FCS data were read successfully.\n", "XML Control data were read successfully\n"}},
    // The writer's "$" for an empty name reads back as "$" (the shell clears
    // it).
    {"lqr_name_dollar",
     [](XML_TB_DOC& doc) { doc.writeString("root.Control.FCS.LQR_Martix", "$"); },
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) { EXPECT_STREQ(d.Airplane.FCS.LQR_Martix, "$"); }},
    // Without a wheel count no wheels; the aircraft is usable.
    {"no_wheel_count",
     remove_field("root.LandGear.NWheels"),
     0, 1, 0, 1, 1, 1,
     {read_failure(kW, "root.LandGear.NWheels"),
      {kI, "Wrong number of wheels in XML file. Default (0) number of wheels will be set."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       expect_notes(d, {"root.LandGear.NWheels is missing: the aircraft has no wheels"});
       EXPECT_EQ(d.Airplane.NWheels, 0);
       EXPECT_EQ(d.Airplane.Wheels, nullptr);
     }},
    {"zero_wheels",
     [](XML_TB_DOC& doc) {
       // A count of 0 needs no table; with the table removed the load gives no message beyond the
       // one-set information.
       doc.writeDouble("root.LandGear.NWheels", 0);
       doc.removeField("root.LandGear.Table", "1");
     },
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       EXPECT_EQ(d.Airplane.NWheels, 0);
       EXPECT_EQ(d.Airplane.Wheels, nullptr);
     }},
    {"negative_wheels",
     set_value("root.LandGear.NWheels", -2),
     -1, 1, 0, 1, 1, 1,
     {{kE, "Wrong number of wheels in XML file (should be 0-1000): -2."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // A count outside 0-1000 refuses the aircraft (result -1) and leaves no wheel array.
       EXPECT_EQ(d.Airplane.NWheels, 0);
       EXPECT_EQ(d.Airplane.Wheels, nullptr);
     }},
    {"wheel_table_short",
     set_value("root.LandGear.NWheels", 3),
     -1, 1, 0, 1, 1, 1,
     {wrong_size(kE, "root.LandGear.Table", 2, 11, 3, 11),
      {kE, "Wrong landing gear data in XML file ( Wheels: 3, Table[2,11] )."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // A table with fewer rows than NWheels is refused as a whole; no partial wheel list is
       // kept.
       EXPECT_EQ(d.Airplane.NWheels, 0);
       EXPECT_EQ(d.Airplane.Wheels, nullptr);
     }},
    {"power_status_3",
     set_value("root.PowerUnit.Status", 3),
     -1, 1, 1, 1, 0, 1,
     {{kE, kPowerTypeError}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // The refusal text goes into sLoadError as is and never mentions a default.
       EXPECT_NE(d.sLoadError.find(kPowerTypeError), std::string::npos) << d.sLoadError;
       EXPECT_EQ(d.sLoadError.find("Default"), std::string::npos) << d.sLoadError;
       // The refused power unit is left with no type and no engines.
       EXPECT_EQ(d.Airplane.Status, 0);
       EXPECT_EQ(d.Airplane.NEng, 0);
     }},
    {"power_status_missing",
     remove_field("root.PowerUnit.Status"),
     -1, 1, 1, 1, 0, 1,
     {read_failure(kE, "root.PowerUnit.Status"),
      {kE, "Wrong power unit data type in XML file (Type: 0)."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Status, 0); }},
    {"power_status_0",
     set_value("root.PowerUnit.Status", 0),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // Type 0 carries no engines, even though the base file lists two.
       EXPECT_EQ(d.Airplane.Status, 0);
       EXPECT_EQ(d.Airplane.NEng, 0);
       EXPECT_EQ(d.Airplane.Engines, nullptr);
     }},
    {"power_status_2",
     set_value("root.PowerUnit.Status", 2),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // Turned into 0; the engines stay loaded.
       EXPECT_EQ(d.Airplane.Status, 0);
       expect_notes(d, {"root.PowerUnit.Status 2 (engines without thrust data) is not supported: the aircraft has "
                        "no power unit"});
       // The engines are still loaded although the type became 0.
       ASSERT_EQ(d.Airplane.NEng, 2);
       EXPECT_DOUBLE_EQ(d.Airplane.Engines[1].T1max, 5100.0);
     },
     {"Planes with an engine without well known thrust characteristics are not supperted yet\n",
      "Dafault (0) power flag will be set\n", "XML Power unit data were read successfully\n"}},
    {"thirteen_engines",
     set_value("root.PowerUnit.Engines.NEng", 13),
     -1, 1, 1, 1, 0, 1,
     {{kE, "Wrong number of engines (should be 1-12): 13."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // Thirteen engines is over the limit of 12: nothing is allocated and the power unit is
       // refused.
       EXPECT_EQ(d.Airplane.Status, 0);
       EXPECT_EQ(d.Airplane.NEng, 0);
       EXPECT_EQ(d.Airplane.Engines, nullptr);
     }},
    {"engine_count_missing",
     remove_field("root.PowerUnit.Engines.NEng"),
     0, 1, 1, 1, 1, 1,
     {read_failure(kW, "root.PowerUnit.Engines.NEng"),
      {kE, "Cannot read number of engines. Default power unit data type will be used (Type: 0)."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // The count's warning and its error message do not stop the load: result 0 with no power
       // unit and a note.
       expect_notes(d, {"root.PowerUnit.Engines.NEng is missing: the aircraft has no power unit"});
       EXPECT_EQ(d.Airplane.Status, 0);
       EXPECT_EQ(d.Airplane.NEng, 0);
     }},
    {"engine_table_short",
     set_value("root.PowerUnit.Engines.NEng", 3),
     -1, 1, 1, 1, 0, 1,
     {wrong_size(kE, "root.PowerUnit.Engines.EngProp", 2, 11, 3, 11),
      {kE, "Wrong engines properties data in XML file ( No Eng: 3, Table[2,11] )."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.NEng, 0); }},
    {"thrust_dim_3",
     set_value("root.PowerUnit.Thrust.Dim", 3),
     -1, 1, 1, 1, 0, 1,
     {{kE, "root.PowerUnit.Thrust.Dim: Wrong XML thrust data dimension (Dim = 3). The thrust table must have 2 "
           "dimensions."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Thrust->iDim, 0); }},
    {"thrust_count_negative",
     set_value("root.PowerUnit.Thrust.Npar2", -4),
     -1, 1, 1, 1, 0, 1,
     {{kE, "root.PowerUnit.Thrust.Npar2: Wrong XML thrust data size. NPar1=3, NPar2=-4."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Thrust->iDim, 0); }},
    {"thrust_count_absurd",
     set_value("root.PowerUnit.Thrust.Npar1", 4e9),
     -1, 1, 1, 1, 0, 1,
     {{kE, "root.PowerUnit.Thrust.Npar1: 4e+09 is beyond the range of an integer (-2147483648 .. 2147483647)"},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Thrust->iDim, 0); }},
    {"thrust_par1_grid",
     set_value("root.PowerUnit.Thrust.Npar1", 4),
     -1, 1, 1, 1, 0, 1,
     {wrong_size(kE, "root.PowerUnit.Thrust.Val1", 1, 3, 1, 4),
      {kE, "Inconsistent XML thrust data for Par 1."},
      kNoSecondSet},
     true,
     nullptr},
    {"thrust_par2_grid",
     set_value("root.PowerUnit.Thrust.Npar2", 3),
     -1, 1, 1, 1, 0, 1,
     {wrong_size(kE, "root.PowerUnit.Thrust.Val2", 1, 2, 1, 3),
      {kE, "Inconsistent XML thrust data for Par 2."},
      kNoSecondSet},
     true,
     nullptr},
    {"thrust_table_missing",
     remove_field("root.PowerUnit.Thrust.Table"),
     -1, 1, 1, 1, 0, 1,
     {read_failure(kE, "root.PowerUnit.Thrust.Table"),
      {kE, "Inconsistent XML thrust data tables size. NPar1=3, NPar2=2, Table[0,0]."},
      kNoSecondSet},
     true,
     nullptr},
    // A negative count is no collision points, with the information.
    {"collision_count_negative",
     set_value("root.GeoMass.CollPoints.NPts", -1),
     0, 1, 1, 1, 1, 1,
     {{kI, "Wrong collision points data in XML file (No Points: -1)."}, kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // A negative count gives no points and no array, with only an information.
       EXPECT_EQ(d.Airplane.NPts, 0);
       EXPECT_EQ(d.Airplane.CollPoints, nullptr);
     }},
    // A count that cannot be read fails the block.
    {"collision_count_missing",
     remove_field("root.GeoMass.CollPoints.NPts"),
     -1, 1, 1, 0, 1, 1,
     {read_failure(kW, "root.GeoMass.CollPoints.NPts"),
      {kI, "Wrong collision points data in XML file (No Points: 0)."},
      {kE, "root.GeoMass.CollPoints.NPts is missing"},
      {kE, "Wrong XML geomass data in XML file."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.NPts, 0); }},
    {"collision_table_short",
     set_value("root.GeoMass.CollPoints.NPts", 3),
     -1, 1, 1, 0, 1, 1,
     {wrong_size(kE, "root.GeoMass.CollPoints.Table", 2, 3, 3, 3),
      {kI, "Wrong collision points data in XML file ( No Points: 3, Table[2,3] )."},
      {kE, "Wrong XML geomass data in XML file."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.NPts, 0); }},
    {"mass_count_zero",
     set_value("root.GeoMass.Masses.NConfig", 0),
     -1, 1, 1, 0, 1, 1,
     {{kE, "Wrong masses data in XML file (NConfig = 0)."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Masses, nullptr); }},
    {"mass_count_absurd",
     set_value("root.GeoMass.Masses.NConfig", 1e12),
     -1, 1, 1, 0, 1, 1,
     {{kE, "root.GeoMass.Masses.NConfig: 1e+12 is beyond the range of an integer (-2147483648 .. 2147483647)"},
      {kE, "Wrong masses data in XML file (NConfig = 1e+12)."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Masses, nullptr); }},
    {"mass_table_short",
     set_value("root.GeoMass.Masses.NConfig", 3),
     -1, 1, 1, 0, 1, 1,
     {wrong_size(kE, "root.GeoMass.Masses.Table", 2, 10, 3, 10),
      {kE, "Wrong masses data in XML file ( NConfig: 3, Table[2,10] )."},
      kNoSecondSet},
     true,
     nullptr},
    {"pilot_eye_missing",
     remove_field("root.GeoMass.PilotEye.Y"),
     -1, 1, 1, 0, 1, 1,
     {read_failure(kW, "root.GeoMass.PilotEye.Y"),
      {kE, "root.GeoMass.PilotEye.Y is missing"},
      {kE, "Wrong Pilot eye data in XML file."},
      {kE, "Wrong masses data in XML file (NConfig = 2)."},
      kNoSecondSet},
     true,
     nullptr},
    // A grid flag without a name: the default grid, as the message says,
    // with a note.
    {"grid_name_missing",
     remove_field("root.cGrid"),
     0, 1, 1, 1, 1, 1,
     {read_failure(kW, "root.cGrid"),
      {kI, "No Grid file data - default grid will be taken."},
      kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // The flag read from the file is replaced by the default grid, and the name stays empty.
       EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
       EXPECT_STREQ(d.Airplane.cGrid, "");
       expect_notes(d, {"root.cGrid is missing: the default surface grid is used (iGrid 0)"});
     }},
    {"grid_flag_missing",
     remove_field("root.iGrid"),
     0, 1, 1, 1, 1, 1,
     {read_failure(kW, "root.iGrid"), kNoSecondSet},
     true,
     [](const TARN_DATA& d) {
       // Without the flag the default grid is used, even though the name is present in the file.
       EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_DEFAULT);
       expect_notes(d, {"root.iGrid is missing: the default surface grid is used (iGrid 0)"});
     }},
    // The default grid needs no name: the writer writes none for it.
    {"default_grid_without_name",
     [](XML_TB_DOC& doc) {
       // The flag set to 0 and the name removed, as the writer saves a default grid.
       doc.writeDouble("root.iGrid", 0);
       doc.removeField("root.cGrid", "1");
     },
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // No message and no note: a default grid without a name is a normal file.
       EXPECT_EQ(d.Airplane.iGrid, 0);
       EXPECT_STREQ(d.Airplane.cGrid, "");
     }},
    {"default_grid_keeps_a_name_given",
     set_value("root.iGrid", 0),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // With flag 0 a name present in the file is still read into cGrid.
       EXPECT_EQ(d.Airplane.iGrid, 0);
       EXPECT_STREQ(d.Airplane.cGrid, "grid/trainer.inp");
     }},
    // 16 m^2 against 10 m x 0.5 m: reported, kept, and the set is still read.
    {"inconsistent_reference",
     set_value("root.Aero.Ref.MAC", 0.5),
     0, 1, 1, 1, 1, 1,
     {{kE, "Wrong referece data in XML file."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_DOUBLE_EQ(d.Airplane.Aero[0].MAC, 0.5); }},
    // Any other ground-effect flag is 0, with the warning.
    {"ground_effect_5",
     set_value("root.Aero.GEffect.Status", 5),
     0, 1, 1, 1, 1, 1,
     {{kW, "Wrong ground effect flag (5) in XML file."}, kNoSecondSet},
     true,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Aero[0].GEffect.Status, 0); }},
    {"aero_data_type_missing",
     remove_field("root.Aero.AeroDataType"),
     -1, 1, 1, 1, 1, 0,
     {read_failure(kE, "root.Aero.AeroDataType"), kNoSecondSet},
     true,
     nullptr,
     {"Wrong aero data type (-1) in XML file\n"}},
    // No power unit data: an aircraft without a power unit, one note.
    {"power_unit_absent",
     remove_field("root.PowerUnit"),
     0, 1, 1, 1, 1, 1,
     {{kI, "No power unit data in XML file (root.PowerUnit). Default power unit data type will be used (Type: 0)."},
      kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // A missing PowerUnit element is not an error: type 0 with one information and one note.
       EXPECT_EQ(d.Airplane.Status, 0);
       EXPECT_EQ(d.Airplane.NEng, 0);
       expect_notes(d, {"root.PowerUnit holds no values: the aircraft has no power unit"});
     }},
    // Integer fields by truncation toward zero.
    {"wheel_count_2_9",
     set_value("root.LandGear.NWheels", 2.9),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.NWheels, 2); }},
    // Any grid flag other than 0 names the grid file.
    {"grid_flag_2",
     set_value("root.iGrid", 2),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) {
       // Flag 2 is read as a named grid, so the grid file name is kept.
       EXPECT_EQ(d.Airplane.iGrid, AIRPLANE_DATA::GRID_NAMED);
       EXPECT_STREQ(d.Airplane.cGrid, "grid/trainer.inp");
     }},
    // The thrust degree has no upper bound; 0 or less is refused.
    {"thrust_degree_11",
     set_value("root.PowerUnit.Thrust.Degree", 11),
     0, 1, 1, 1, 1, 1,
     {kNoSecondSet},
     false,
     [](const TARN_DATA& d) { EXPECT_EQ(d.Airplane.Thrust->iDegree, 11); }},
    {"thrust_degree_0",
     set_value("root.PowerUnit.Thrust.Degree", 0),
     -1, 1, 1, 1, 0, 1,
     {{kE, "root.PowerUnit.Thrust.Degree: Degree 0 is not 1 or more"}, kNoSecondSet},
     true,
     nullptr},
};

// Test names come from the case names, which gtest requires to be letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XmlAircraftReadCases, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<READ_CASE>& info) {
                           return std::string(info.param.name);
                         });

TEST(XmlAircraftRead, FileNamesAreTakenWholeOrRefusedNeverCut) {
  // A name of 255 bytes fills its field; one more refuses the aircraft with
  // the element, its length and the limit. The set's label is cut.
  const std::string fits(255, 'g');
  // Two names of exactly 255 bytes and a set label longer than its field, all in one file that
  // must still read with result 0.
  const std::string path = edited_base("long_texts", [&](XML_TB_DOC& doc) {
    doc.writeString("root.cGrid", fits);
    doc.writeString("root.Control.FCS.LQR_Martix", fits);
    doc.writeString("root.Aero.Info", "A set name much longer than nineteen");
  });
  auto d = new_data();
  ASSERT_EQ(read_xml(*d, path), 0) << d->sLoadError;
  EXPECT_EQ(std::string(d->Airplane.cGrid), fits);
  EXPECT_EQ(std::string(d->Airplane.FCS.LQR_Martix), fits);
  // The label is cut to its first 19 characters, while the file names above are taken whole.
  EXPECT_STREQ(d->Airplane.Aero[0].Info, "A set name much lon");

  // Each name field is tried on its own with 305 bytes, so each refusal can be traced to its
  // element.
  for (const char* element : {"root.cGrid", "root.Control.FCS.LQR_Martix"}) {
    SCOPED_TRACE(element);
    const std::string too_long = edited_base("too_long", [&](XML_TB_DOC& doc) {
      doc.writeString(element, std::string(305, 'g'));
    });
    auto e = new_data();
    EXPECT_EQ(read_xml(*e, too_long), -1);
    EXPECT_NE(e->sLoadError.find(std::string(element) +
                                 ": the name is 305 bytes long; its field holds at most 255 bytes"),
              std::string::npos)
        << e->sLoadError;
    // The refusal also gives the line in the file where the element was found.
    EXPECT_NE(e->sLoadError.find("(XML error: line "), std::string::npos) << e->sLoadError;
  }
}

// ============================================================ writing

TEST(XmlAircraftWrite, WrittenFileReadsBackAndKeepsTheElementOrder) {
  // The written file must read back to the same aircraft, and the write must add no summary box or
  // report window.
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  ui().Clear();
  const std::string path = make_temp_dir("xml_write") + "/out.xml";
  ASSERT_TRUE(write_xml(*a, path));
  EXPECT_TRUE(ui().entries.empty()) << all_messages(a->XmlManager);

  auto b = new_data();
  ASSERT_EQ(read_xml(*b, path), 0);
  expect_same_aircraft(*a, *b);

  // Top-level order as written: first set, geo-mass, control, power unit, landing gear, then the
  // grid flag and name.
  EXPECT_EQ(children(path, "root"),
            (std::vector<std::string>{"Aero", "GeoMass", "Control", "PowerUnit", "LandGear",
                                      "iGrid", "cGrid"}));
  EXPECT_EQ(children(path, "root.Control.FCS.SAS"),
            (std::vector<std::string>{"K_q", "K_p", "K_r", "Tau_q", "Tau_p", "Tau_r", "Range_E",
                                      "Range_A", "Range_R"}));
  EXPECT_EQ(children(path, "root.PowerUnit.Thrust"),
            (std::vector<std::string>{"Degree", "par1", "par2", "Dim", "Npar1", "Npar2", "Val1",
                                      "Val2", "Table"}));
  // Groups first, then the values in writing order.
  const std::vector<std::string> set = children(path, "root.Aero");
  ASSERT_GE(set.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(set.end() - 4, set.end()),
            (std::vector<std::string>{"Ref", "Info", "AxisSystem", "AeroDataType"}));
}

// A block whose flag is 0 is written as an empty group: landing gear and gearing have no children,
// and the pilot model keeps its three axis groups, each empty.
TEST(XmlAircraftWrite, BlocksWithFlagZeroLeaveEmptyGroups) {
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  a->iReadLandGear = 0;
  a->iReadControl = 0;
  const std::string path = make_temp_dir("xml_flag0") + "/out.xml";
  ASSERT_TRUE(write_xml(*a, path));
  EXPECT_TRUE(children(path, "root.LandGear").empty());
  EXPECT_TRUE(children(path, "root.Control.Elevator").empty());
  EXPECT_EQ(children(path, "root.Control.FCS.Pilot"),
            (std::vector<std::string>{"Pitch", "Roll", "Yaw"}));
  EXPECT_TRUE(children(path, "root.Control.FCS.Pilot.Yaw").empty());
}

TEST(XmlAircraftWrite, FlagsOtherThanZeroOrOneAreRefused) {
  // Each case names one read flag through a pointer to member, the standard-error line it must
  // cause, and a group that must be left empty.
  struct REFUSAL {
    int32_t TARN_DATA::*flag;
    const char* line;
    const char* group;  // left empty in the file
  };
  const REFUSAL cases[] = {
      {&TARN_DATA::iReadControl, "Can not write control data. Read flag = 2\n",
       "root.Control.Rudder"},
      {&TARN_DATA::iReadLandGear, "Can not write landing gear data. Read flag = 2\n",
       "root.LandGear"},
      {&TARN_DATA::iReadGeoMass, "Can not write geomass data. Read flag = 2\n",
       "root.GeoMass.Masses"},
      {&TARN_DATA::iReadPower, "Can not write power unit data. Read flag = 2\n",
       "root.PowerUnit.Thrust"},
      {&TARN_DATA::iReadAero, "Can not write aero data to XML file. Read flag = 2\n",
       "root.Aero.Ref"},
  };
  for (const REFUSAL& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh aircraft each time, so exactly one flag is 2 in each case.
    auto a = new_data();
    ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
    (*a).*c.flag = 2;
    std::string path = make_temp_dir("xml_refuse") + "/out.xml";
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    CaptureStderr();
    // Any flag other than 0 or 1 makes WriteXml fail and also print that the file could not be
    // saved.
    EXPECT_FALSE(a->WriteXml(buffer.data()));
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_NE(err.find("File " + path + " could not be saved\n"), std::string::npos) << err;
    EXPECT_TRUE(children(path, c.group).empty());
  }
}

// An empty LQR name is written as "$", and reading that file gives "$" back rather than an empty
// name.
TEST(XmlAircraftWrite, EmptyLqrNameIsWrittenAsDollar) {
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  a->Airplane.FCS.LQR_Martix[0] = '\0';
  const std::string path = make_temp_dir("xml_lqr") + "/out.xml";
  ASSERT_TRUE(write_xml(*a, path));
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(path));
  std::string text;
  ASSERT_TRUE(doc.readString("root.Control.FCS.LQR_Martix", text));
  EXPECT_EQ(text, "$");
  auto b = new_data();
  ASSERT_EQ(read_xml(*b, path), 0);
  EXPECT_STREQ(b->Airplane.FCS.LQR_Martix, "$");  // the shell clears it
}

TEST(XmlAircraftWrite, NamedGridOnlyAndPathsAndFolders) {
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  a->Airplane.iGrid = 0;
  // A null path is refused outright.
  EXPECT_FALSE(a->WriteXml(nullptr));
  // A path into a missing folder: the folder is made first.
  const std::string path = make_temp_dir("xml_dirs") + "/new/deeper/out.xml";
  ASSERT_TRUE(write_xml(*a, path));
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(path));
  std::string grid;
  // With grid flag 0 no cGrid element is written, but iGrid is written as 0.
  EXPECT_FALSE(doc.readString("root.cGrid", grid));
  double i_grid = -1;
  EXPECT_TRUE(doc.readDouble("root.iGrid", i_grid));
  EXPECT_EQ(i_grid, 0.0);
}

// The second read and write run under a locale whose decimal mark is a comma; both the values and
// the bytes of the file must match the C-locale run.
TEST(XmlAircraftWrite, CommaDecimalLocaleChangesNothing) {
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  const std::string dir = make_temp_dir("xml_locale");
  ASSERT_TRUE(write_xml(*a, dir + "/c.xml"));
  // The assert fails if the German locale is not installed on the machine.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  auto b = new_data();
  const int read = read_xml(*b, fixture(kBase));
  const bool written = write_xml(*b, dir + "/de.xml");
  // The C locale is restored before the asserts below, so a failure here does not leave the comma
  // locale for later tests.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(read, 0);
  ASSERT_TRUE(written);
  expect_same_aircraft(*a, *b);
  EXPECT_EQ(tarn_test::read_file(dir + "/c.xml"), tarn_test::read_file(dir + "/de.xml"));
}

// ============================================================ round trips

class XmlAircraftRoundTrip : public testing::TestWithParam<const char*> {};

// Runs once per text folder fixture; the trailing slash is kept on the folder path.
TEST_P(XmlAircraftRoundTrip, TextFolderToXmlAndBack) {
  const std::string folder = fixture(std::string("aircraft_data/folders/") + GetParam() + "/");
  const std::string dir = make_temp_dir("xml_round");

  // Folder -> XML -> object: the same aircraft as the folder.
  auto from_folder = new_data();
  ASSERT_EQ(read_txt(*from_folder, folder), 0);
  ASSERT_TRUE(write_xml(*from_folder, dir + "/first.xml"));
  auto from_xml = new_data();
  ASSERT_EQ(read_xml(*from_xml, dir + "/first.xml"), 0);
  {
    SCOPED_TRACE("folder -> XML");
    // First stage: the object read from XML must equal the object read from the folder.
    expect_same_aircraft(*from_folder, *from_xml);
  }

  // XML -> folder -> XML: the same aircraft again.
  write_txt(*from_xml, dir + "/folder/");
  auto from_copy = new_data();
  ASSERT_EQ(read_txt(*from_copy, dir + "/folder/"), 0);
  ASSERT_TRUE(write_xml(*from_copy, dir + "/second.xml"));
  auto again = new_data();
  ASSERT_EQ(read_xml(*again, dir + "/second.xml"), 0);
  {
    SCOPED_TRACE("XML -> folder -> XML");
    // The second stage compares with the first XML object, so any loss in the text writer or
    // reader shows up here.
    expect_same_aircraft(*from_xml, *again);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, XmlAircraftRoundTrip, testing::Values("type0", "type1"));

// The type1 folder must hold all three rate-derivative tables; they must survive the XML file and
// may also be left out of it.
TEST(XmlAircraftRoundTrip, RateDerivativesOfDataType1SurviveAndAreOptional) {
  const std::string folder = fixture("aircraft_data/folders/type1/");
  const std::string dir = make_temp_dir("xml_extra");
  auto from_folder = new_data();
  ASSERT_EQ(read_txt(*from_folder, folder), 0);
  ASSERT_EQ(from_folder->Airplane.Aero[0].AeroDataType, 1);
  const int extra[3] = {AC_CydP, AC_CydR, AC_CxdQ};
  for (int t : extra) ASSERT_NE(from_folder->Airplane.Aero[0].AeroData.AeroChar[t]->iDim, 0);
  ASSERT_TRUE(write_xml(*from_folder, dir + "/with.xml"));

  auto with = new_data();
  ASSERT_EQ(read_xml(*with, dir + "/with.xml"), 0);
  for (int t : extra) {
    expect_same_table(*from_folder->Airplane.Aero[0].AeroData.AeroChar[t],
                      *with->Airplane.Aero[0].AeroData.AeroChar[t], AERO_DATA::ShortName(t));
  }

  // The same file without the three elements reads as before they existed:
  // the tables stay empty and no message is added, but the load notes each
  // empty table taken.
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(dir + "/with.xml"));
  for (const char* name : {"CYDP", "CYDR", "CXDQ"}) {
    // The removal must succeed, which also proves the writer named the three elements this way.
    ASSERT_TRUE(doc.removeField(std::string("root.Aero.SepChar.") + name, "1"));
  }
  // Removals do not mark the document, so it is marked by hand before save.
  doc.modified = true;
  ASSERT_TRUE(doc.save(dir + "/without.xml"));
  auto without = new_data();
  ASSERT_EQ(read_xml(*without, dir + "/without.xml"), 0);
  for (int t : extra) EXPECT_EQ(without->Airplane.Aero[0].AeroData.AeroChar[t]->iDim, 0);
  EXPECT_EQ(all_messages(without->XmlManager), all_messages(with->XmlManager));
  // gtest only evaluates the streamed text when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(with->sLoadNotes.empty()) << with->sLoadNotes.front();
  expect_notes(*without, {"root.Aero.SepChar.CYDP is missing: CydP is an empty table (the coefficient is 0)",
                          "root.Aero.SepChar.CYDR is missing: CydR is an empty table (the coefficient is 0)",
                          "root.Aero.SepChar.CXDQ is missing: CxdQ is an empty table (the coefficient is 0)"});
}

TEST(XmlAircraftRoundTrip, SecondSetIsWrittenOnlyWhenRead) {
  auto a = new_data();
  // The type1 folder has a second set; written to XML it becomes the child that follows the first
  // set.
  ASSERT_EQ(read_txt(*a, fixture("aircraft_data/folders/type1/")), 0);
  ASSERT_EQ(a->Airplane.iAero2, 1);
  const std::string dir = make_temp_dir("xml_set2");
  ASSERT_TRUE(write_xml(*a, dir + "/two.xml"));
  const std::vector<std::string> top = children(dir + "/two.xml", "root");
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[0], "Aero");
  EXPECT_EQ(top[1], "Aero2");

  a->Airplane.iAero2 = 0;
  ASSERT_TRUE(write_xml(*a, dir + "/one.xml"));
  // With iAero2 0 the writer leaves Aero2 out, so GeoMass moves up to second place.
  EXPECT_TRUE(children(dir + "/one.xml", "root.Aero2").empty());
  EXPECT_EQ(children(dir + "/one.xml", "root")[1], "GeoMass");
}

// Type 0 needs the aero matrices, which the base file does not have: the aero block fails and the
// load returns -1.
TEST(XmlAircraftRead, SetOfDataType0WithoutMatricesIsNotRead) {
  const std::string path =
      edited_base("type_0_without_matrices", set_value("root.Aero.AeroDataType", 0));
  auto d = new_data();
  CaptureStderr();
  EXPECT_EQ(d->ReadXml(path.c_str()), -1);
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("XML Aero.Tables error\n"), std::string::npos) << err;
  EXPECT_EQ(d->iReadAero, 0);
  // The power unit, read before this failure, keeps its flag of 1: each block's flag stands on its
  // own.
  EXPECT_EQ(d->iReadPower, 1);
}

TEST(XmlAircraftWrite, SaveWithErrorsShowsTheSummary) {
  auto a = new_data();
  ASSERT_EQ(read_xml(*a, fixture(kBase)), 0);
  ui().Clear();
  // Status 1 without a thrust table: its grids and values cannot be written.
  a->Airplane.Thrust->DeleteTabs();
  const std::string path = make_temp_dir("xml_errors") + "/out.xml";
  EXPECT_FALSE(write_xml(*a, path));
  EXPECT_TRUE(has_message(a->XmlManager, XML_MSG_ERROR,
                          "Cannot write to field: \"root.PowerUnit.Thrust.Val1\". Check field's "
                          "name or properties."));
  // Three errors from the emptied table make the write fail, and the summary box counts them with
  // the plural form.
  EXPECT_EQ(a->XmlManager.ErrorCount(), 3) << all_messages(a->XmlManager);
  ASSERT_EQ(ui().Of("message").size(), 1u);
  EXPECT_EQ(ui().Of("message")[0].text, "XML data report: 3 errors, 0 warnings, 0 information");
  ASSERT_EQ(ui().Of("report").size(), 1u);
  EXPECT_EQ(ui().Of("report")[0].title, "XML data report");
}
