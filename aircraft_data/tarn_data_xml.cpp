// The XML aircraft data file: the whole-file read and write of TARN_DATA and
// its control, flight-control, landing-gear, geometry-and-masses and
// power-unit blocks. The aerodynamic sets are in aero_set_xml.cpp.
//
// Every access goes through XmlManager (source "tarn_data"); a failed access
// becomes one message and the block decides what it means. Integer fields are
// stored as numbers and truncated toward zero on reading.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_xml.h"
#include "aircraft_data/tarn_data.h"

#include "aircraft_data/aircraft_check.h"
#include "foundation/memfun.h"

using aircraft_xml::as_vector;
using aircraft_xml::code_in_set;
using aircraft_xml::format;
using aircraft_xml::holds_values;
using aircraft_xml::kMissing;
using aircraft_xml::kRead;
using aircraft_xml::kRefused;
using aircraft_xml::kSource;
using aircraft_xml::missing_error;
using aircraft_xml::name_fits;
using aircraft_xml::not_read;
using aircraft_xml::read_code;
using aircraft_xml::read_number;
using aircraft_xml::read_scalar;
using aircraft_xml::read_whole;
using aircraft_xml::READ_RESULT;
using aircraft_xml::text_as_written;
using aircraft_xml::to_int;
using aircraft_xml::values_in_bound;
using aircraft_xml::write_matrix;

namespace {

constexpr int kInfo = XML_MSG_INFORMATION;
constexpr int kWarning = XML_MSG_WARNING;
constexpr int kError = XML_MSG_ERROR;

// Values per row of the file's tables.
constexpr int kWheelCols = 11;
constexpr int kMassCols = 10;
constexpr int kPointCols = 3;
constexpr int kEngineCols = 11;

// ReadXmlLandGear for a file whose root.LandGear holds no values or has no
// NWheels (the aircraft has no wheels; the landing-gear flag is 0).
constexpr int kGearAbsent = 1;

// An error of the block's own about the element at path, with its line.
void error_at(XML_MANAGER& m, const XML_TB_DOC& doc, const std::string& path, const std::string& text,
              int line) {
  m.AddMessage(text, kError, kSource, line, doc.document.ValueStr(), doc.lineOf(path));
}

// One double of the object and the element that carries it.
struct FIELD {
  std::string path;
  double* value;
};

// The groups of the file other than the aerodynamic sets, parents first.
const char* const kBlockGroups[] = {
    "root.GeoMass",
    "root.GeoMass.PilotEye",
    "root.GeoMass.Masses",
    "root.GeoMass.CollPoints",
    "root.Control",
    "root.Control.Elevator",
    "root.Control.Ailerons",
    "root.Control.Rudder",
    "root.Control.FCS",
    "root.Control.FCS.SAS",
    "root.Control.FCS.Actuator",
    "root.Control.FCS.Pilot",
    "root.Control.FCS.Pilot.Pitch",
    "root.Control.FCS.Pilot.Roll",
    "root.Control.FCS.Pilot.Yaw",
    "root.PowerUnit",
    "root.PowerUnit.Engines",
    "root.PowerUnit.Thrust",
    "root.LandGear",
};

// The twelve gearing values in reading and writing order.
std::vector<FIELD> gearing_fields(AIRPLANE_DATA& a) {
  return {
      {"root.Control.Elevator.A", &a.Elevator.A},
      {"root.Control.Elevator.B", &a.Elevator.B},
      {"root.Control.Elevator.Delay", &a.Elevator.Delay},
      {"root.Control.Elevator.SinCorr", &a.Elevator.SinCorr},
      {"root.Control.Ailerons.A", &a.Ailerons.A},
      {"root.Control.Ailerons.B", &a.Ailerons.B},
      {"root.Control.Ailerons.Delay", &a.Ailerons.Delay},
      {"root.Control.Ailerons.SinCorr", &a.Ailerons.SinCorr},
      {"root.Control.Rudder.A", &a.Rudder.A},
      {"root.Control.Rudder.B", &a.Rudder.B},
      {"root.Control.Rudder.Delay", &a.Rudder.Delay},
      {"root.Control.Rudder.SinCorr", &a.Rudder.SinCorr},
  };
}

// SAS values in reading order (the writer uses sas_write_fields).
std::vector<FIELD> sas_read_fields(SAS_PARAMS& s) {
  return {
      {"root.Control.FCS.SAS.K_p", &s.K_p},         {"root.Control.FCS.SAS.K_q", &s.K_q},
      {"root.Control.FCS.SAS.K_r", &s.K_r},         {"root.Control.FCS.SAS.Tau_p", &s.Tau_p},
      {"root.Control.FCS.SAS.Tau_q", &s.Tau_q},     {"root.Control.FCS.SAS.Tau_r", &s.Tau_r},
      {"root.Control.FCS.SAS.Range_E", &s.Range_E}, {"root.Control.FCS.SAS.Range_A", &s.Range_A},
      {"root.Control.FCS.SAS.Range_R", &s.Range_R},
  };
}

std::vector<FIELD> sas_write_fields(SAS_PARAMS& s) {
  return {
      {"root.Control.FCS.SAS.K_q", &s.K_q},         {"root.Control.FCS.SAS.K_p", &s.K_p},
      {"root.Control.FCS.SAS.K_r", &s.K_r},         {"root.Control.FCS.SAS.Tau_q", &s.Tau_q},
      {"root.Control.FCS.SAS.Tau_p", &s.Tau_p},     {"root.Control.FCS.SAS.Tau_r", &s.Tau_r},
      {"root.Control.FCS.SAS.Range_E", &s.Range_E}, {"root.Control.FCS.SAS.Range_A", &s.Range_A},
      {"root.Control.FCS.SAS.Range_R", &s.Range_R},
  };
}

std::vector<FIELD> actuator_fields(ACTUATOR_PARAMS& t) {
  return {
      {"root.Control.FCS.Actuator.K_e", &t.K_e},     {"root.Control.FCS.Actuator.K_a", &t.K_a},
      {"root.Control.FCS.Actuator.K_r", &t.K_r},     {"root.Control.FCS.Actuator.Tau_e", &t.Tau_e},
      {"root.Control.FCS.Actuator.Tau_a", &t.Tau_a}, {"root.Control.FCS.Actuator.Tau_r", &t.Tau_r},
  };
}

// The pilot model's 24 values: per axis Pitch, Roll, Yaw the values TD, K_2,
// Omega, Zeta, W, Tau_1, Tau_2, Tau_3.
std::vector<FIELD> pilot_fields(PILOT_MODEL_SET& p) {
  const std::pair<const char*, PILOT_MODEL_AXIS*> axes[3] = {
      {"Pitch", &p.Pitch}, {"Roll", &p.Roll}, {"Yaw", &p.Yaw}};
  std::vector<FIELD> f;
  for (const auto& a : axes) {
    const std::string base = std::string("root.Control.FCS.Pilot.") + a.first + ".";
    PILOT_MODEL_AXIS& x = *a.second;
    const std::pair<const char*, double*> values[8] = {
        {"TD", &x.TD}, {"K_2", &x.K_2},     {"Omega", &x.Omega}, {"Zeta", &x.Zeta},
        {"W", &x.W},   {"Tau_1", &x.Tau_1}, {"Tau_2", &x.Tau_2}, {"Tau_3", &x.Tau_3},
    };
    for (const auto& v : values) f.push_back({base + v.first, v.second});
  }
  return f;
}

// Default pilot model of one axis (the lead time differs between axes).
PILOT_MODEL_AXIS default_pilot_axis(double tau_3) {
  PILOT_MODEL_AXIS a;
  a.TD = 0.05;
  a.Tau_1 = 0.1;
  a.K_2 = 0.0;
  a.Tau_2 = 0.1;
  a.Tau_3 = tau_3;
  a.Omega = 3.2;
  a.Zeta = 4.43;
  a.W = 0.0;
  return a;
}

CONTROL_GEARING gearing(double a, double b, double delay, double sin_corr) {
  CONTROL_GEARING g;
  g.A = a;
  g.B = b;
  g.Delay = delay;
  g.SinCorr = sin_corr;
  return g;
}

// Collision points of the geometry block into a.CollPoints / a.NPts (none
// after a failure). False when the count could not be read or was absurd,
// or the table did not hold it; a negative count is no points, and true.
bool read_coll_points(XML_MANAGER& m, const XML_TB_DOC& doc, AIRPLANE_DATA& a) {
  const char kCountText[] = "Wrong collision points data in XML file (No Points: %d).";
  const char kPath[] = "root.GeoMass.CollPoints.NPts";
  int n = 0;
  const READ_RESULT r = read_whole(m, doc, kPath, n, kWarning, __LINE__);
  if (r == kMissing) {
    m.AddMessage(format(kCountText, 0), kInfo, kSource, __LINE__);
    missing_error(m, doc, kPath, __LINE__);
    return false;
  }
  if (r == kRefused) return false;
  if (n < 0) {
    // No collision points.
    m.AddMessage(format(kCountText, n), kInfo, kSource, __LINE__);
    return true;
  }
  if (!value_sets::in_set(value_sets::kCollPointCount, n)) {
    error_at(m, doc, kPath,
             std::string(kPath) + ": " +
                 value_sets::outside_set("NPts", text_as_written(doc, kPath), value_sets::kCollPointCount),
             __LINE__);
    return false;
  }
  if (n == 0) return true;

  // A table that does not hold the points refuses the block: its own error
  // names it.
  std::vector<double> t;
  int rows = 0, cols = 0;
  if (!m.ReadTable(doc, "root.GeoMass.CollPoints.Table", t, rows, cols, n, kPointCols, kError, kSource,
                   __LINE__)) {
    m.AddMessage(format("Wrong collision points data in XML file ( No Points: %d, Table[%d,%d] ).", n, rows, cols),
                 kInfo, kSource, __LINE__);
    return false;
  }
  if (!values_in_bound(m, doc, "root.GeoMass.CollPoints.Table", t, kPointCols, __LINE__)) return false;
  a.CollPoints = new COLL_POINT[n]();
  for (int i = 0; i < n; ++i) {
    const double* r = &t[static_cast<std::size_t>(i) * kPointCols];
    a.CollPoints[i].x = r[0];
    a.CollPoints[i].y = r[1];
    a.CollPoints[i].z = r[2];
  }
  a.NPts = n;
  return true;
}

// The thrust table of a power unit of status 1 (root.PowerUnit.Thrust): 0
// when it was read and the engines were, -1 otherwise (the table is then
// left as it was). Only a two-dimensional table with positive node counts
// is taken; its counts size nothing before the grids and the table that
// match them were read. Every refusal names its element.
int read_thrust(XML_MANAGER& m, const XML_TB_DOC& doc, THRUST_DATA& thrust, bool engines_ok) {
  enum { DEGREE, DIM, PAR1, PAR2, NPAR1, NPAR2, COUNT };
  const char* const paths[COUNT] = {"root.PowerUnit.Thrust.Degree", "root.PowerUnit.Thrust.Dim",
                                    "root.PowerUnit.Thrust.par1",   "root.PowerUnit.Thrust.par2",
                                    "root.PowerUnit.Thrust.Npar1",  "root.PowerUnit.Thrust.Npar2"};
  int v[COUNT] = {-1, -1, -1, -1, -1, -1};
  bool values_ok = true;
  for (int i = 0; i < COUNT; ++i) {
    const READ_RESULT r =
        i == DEGREE              ? read_code(m, doc, paths[i], value_sets::kThrustDegree, v[i], kWarning, __LINE__)
        : i == PAR1 || i == PAR2 ? read_code(m, doc, paths[i], value_sets::kThrustCode, v[i], kWarning, __LINE__)
                                 : read_whole(m, doc, paths[i], v[i], kWarning, __LINE__);
    if (r == kMissing) missing_error(m, doc, paths[i], __LINE__);
    if (r != kRead) values_ok = false;
  }
  // A value that is missing or cannot be used refuses the table at once.
  if (!values_ok) return -1;
  // Refused before anything is sized from them: a table that is not
  // two-dimensional, and node counts below 1 or beyond what a file can hold.
  if (v[DIM] != 2) {
    error_at(m, doc, paths[DIM],
             format("%s: Wrong XML thrust data dimension (Dim = %d). The thrust table must have 2 dimensions.",
                    paths[DIM], v[DIM]),
             __LINE__);
    return -1;
  }
  const int n1 = v[NPAR1];
  const int n2 = v[NPAR2];
  if (n1 < 1 || n2 < 1 || static_cast<long long>(n1) * n2 > XML_TB_DOC::kMaxValues) {
    const char* at = n1 >= 1 && n2 < 1 ? paths[NPAR2] : paths[NPAR1];
    error_at(m, doc, at, format("%s: Wrong XML thrust data size. NPar1=%d, NPar2=%d.", at, n1, n2), __LINE__);
    return -1;
  }

  // The grids and the table: each holds exactly its counts' numbers; the
  // table read's own error names the element and what is wrong.
  std::vector<double> x1, x2;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (!m.ReadTable(doc, "root.PowerUnit.Thrust.Val1", x1, r1, c1, 1, n1, kError, kSource, __LINE__)) {
    if (c1 != n1) m.AddMessage("Inconsistent XML thrust data for Par 1.", kError, kSource, __LINE__);
    return -1;
  }
  if (!m.ReadTable(doc, "root.PowerUnit.Thrust.Val2", x2, r2, c2, 1, n2, kError, kSource, __LINE__)) {
    if (c2 != n2) m.AddMessage("Inconsistent XML thrust data for Par 2.", kError, kSource, __LINE__);
    return -1;
  }
  std::vector<double> t;
  int rows = 0, cols = 0;
  if (!m.ReadTable(doc, "root.PowerUnit.Thrust.Table", t, rows, cols, n2, n1, kError, kSource, __LINE__)) {
    if (rows != n2 || cols != n1) {
      m.AddMessage(format("Inconsistent XML thrust data tables size. NPar1=%d, NPar2=%d, Table[%d,%d].", n1, n2,
                          rows, cols),
                   kError, kSource, __LINE__);
    }
    return -1;
  }
  // A node or a thrust the model cannot use is refused at its element's
  // line, before the table is changed.
  const int par[3] = {v[PAR1], v[PAR2], FV_NONE};
  {
    TAB_DATA read;
    read.Set(2, par, t.data(), 1.0, x1.data(), n1, x2.data(), n2, nullptr, 0);
    const std::string grids[3] = {"root.PowerUnit.Thrust.Val1", "root.PowerUnit.Thrust.Val2", ""};
    if (!aircraft_xml::table_content_usable(m, doc, read, grids, "root.PowerUnit.Thrust.Table", __LINE__)) return -1;
  }
  // The engines' own error says why they were not read.
  if (!engines_ok) return -1;
  thrust.Set(2, par, t.data(), 1.0, x1.data(), n1, x2.data(), n2, nullptr, 0);
  thrust.iDegree = v[DEGREE];
  std::fprintf(stderr, "XML Power unit data were read successfully\n");
  return 0;
}
}  // namespace

// ================================================================ defaults

void TARN_DATA::SetControlDefaults() {
  Airplane.Elevator = gearing(-25.0, 0.0, 0.05, 0.2);
  Airplane.Ailerons = gearing(-21.5, 0.0, 0.05, 0.2);
  Airplane.Rudder = gearing(-30.0, 0.0, 0.05, 0.0);
}

void TARN_DATA::SetSasDefaults() {
  SAS_PARAMS& s = Airplane.FCS.SAS;
  s.K_q = s.K_p = s.K_r = 0.0;
  s.Tau_q = s.Tau_p = s.Tau_r = 0.05;
  s.Range_E = s.Range_A = s.Range_R = 5.0;
}

void TARN_DATA::SetActuatorDefaults() {
  ACTUATOR_PARAMS& t = Airplane.FCS.Actuator;
  t.K_e = t.K_a = t.K_r = 1.0;
  t.Tau_e = t.Tau_a = t.Tau_r = 0.05;
}

void TARN_DATA::SetPilotDefaults() {
  Airplane.FCS.Pilot.Pitch = default_pilot_axis(0.4);
  Airplane.FCS.Pilot.Roll = default_pilot_axis(0.5);
  Airplane.FCS.Pilot.Yaw = default_pilot_axis(0.5);
}

// ================================================================ reading

int TARN_DATA::ReadXml(const char* path) {
  if (!path) return -1;
  Clear();
  XmlManager.Clear();

  sLoadError.clear();
  sLoadNotes.clear();
  sAero2Refusal.clear();
  XML_TB_DOC doc;
  if (!doc.load(path)) {
    std::fprintf(stderr, "Can not read from %s file\n", path);
    sLoadError = doc.load_error;
    std::fprintf(stderr, "%s\n", sLoadError.c_str());
    iDataComplete = 0;
    return -1;
  }

  // Every element is found by its idx "1": a root element without it
  // would make every field look missing. Named as it stands, with its line.
  {
    int line = 0;
    const std::string idx = doc.idxFault("root", &line);
    if (!idx.empty()) {
      sLoadError = std::string(path) + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + idx;
      std::fprintf(stderr, "TARN_DATA: %s\n", sLoadError.c_str());
      iDataComplete = 0;
      return -1;
    }
  }

  // The blocks in the order they are read; where each block's messages begin, so a
  // refusal names the fault of the block that refused.
  enum { CONTROL, GEAR, GEOMASS, POWER, AERO, BLOCKS };
  std::size_t first[BLOCKS + 1] = {};
  first[CONTROL] = XmlManager.Messages().size();
  // Control and landing-gear data, and the power unit, may be left out or
  // miss an element: the documented defaults and one note each (the block
  // readers add the notes). A value that is there must be usable.
  const int controls = ReadXmlControl(doc);
  iReadControl = controls == 0 ? 1 : 0;
  first[GEAR] = XmlManager.Messages().size();
  const int gear = ReadXmlLandGear(doc);
  iReadLandGear = gear == 0 ? 1 : 0;
  const bool controls_usable = controls != kControlsRefused;
  const bool gear_usable = gear == 0 || gear == kGearAbsent;
  first[GEOMASS] = XmlManager.Messages().size();
  iReadGeoMass = ReadXmlGeoMass(doc) == 0 ? 1 : 0;
  first[POWER] = XmlManager.Messages().size();
  iReadPower = ReadXmlPowerUnit(doc) == 0 ? 1 : 0;
  first[AERO] = XmlManager.Messages().size();
  // A second set that cannot be read leaves the aircraft with its first
  // (ReadXmlAeroSets notes why in sAero2Refusal).
  iReadAero = ReadXmlAeroSets(doc) == 0 ? 1 : 0;
  first[BLOCKS] = nXmlAero2Messages;

  // Each default taken is said once on the error stream, as the text
  // folder's readers say theirs.
  for (std::string& note : sLoadNotes) {
    note = std::string(path) + ": " + note;
    std::fprintf(stderr, "TARN_DATA: %s\n", note.c_str());
  }
  if (!sAero2Refusal.empty()) sAero2Refusal = std::string(path) + ": " + sAero2Refusal;

  if (XmlManager.ErrorCount() + XmlManager.WarningCount() > 0) {
    XmlManager.PrintSummary(true, true);
  }

  if (controls_usable && gear_usable && iReadPower == 1 && iReadAero == 1 && iReadGeoMass == 1) {
    // A fault names the element it lies in (a mass element its row of the
    // masses table and that table's line).
    Places = AIRCRAFT_PLACES();
    Places.geomass = "root.GeoMass";
    const int masses_line = doc.lineOf("root.GeoMass.Masses.Table");
    for (int i = 0; i < Airplane.NConfig; ++i) {
      Places.masses.push_back("root.GeoMass.Masses.Table row " + std::to_string(i + 1) +
                              (masses_line > 0 ? " (line " + std::to_string(masses_line) + ")" : std::string()));
    }
    Places.controls = "root.Control";
    Places.power = "root.PowerUnit.Engines";
    Places.thrust = "root.PowerUnit.Thrust";
    Places.gear = "root.LandGear";
    Places.aero[0] = "root.Aero";
    Places.aero[1] = "root.Aero2";
    if (Airplane.iAero2 == 1) {
      // A second set that cannot be used leaves the aircraft its first.
      const std::string second = aero_set_fault(Airplane.Aero[1], 1, Places.aero[1]);
      if (!second.empty()) {
        Airplane.iAero2 = 0;
        sAero2Refusal = "the second aerodynamic set (root.Aero2) cannot be used (" + second + ")";
        std::fprintf(stderr, "TARN_DATA: %s: %s; the aircraft keeps its first set only\n", path, sAero2Refusal.c_str());
      }
    }
    const std::string fault = aircraft_fault(Airplane, Places);
    if (fault.empty()) {
      ApplyInterpOptions();
      iDataComplete = 1;
      return 0;
    }
    sLoadError = std::string(path) + ": " + fault;
    std::fprintf(stderr, "TARN_DATA: %s\n", sLoadError.c_str());
  } else {
    const int block = !controls_usable ? CONTROL
                      : !gear_usable   ? GEAR
                      : iReadGeoMass != 1 ? GEOMASS
                      : iReadPower != 1   ? POWER
                                          : AERO;
    const char* const what[BLOCKS] = {"the control data (root.Control) cannot be used",
                                      "the landing gear (root.LandGear) cannot be used",
                                      "the geometry and masses cannot be used", "the power unit cannot be used",
                                      "the first aerodynamic set cannot be used"};
    sLoadError = std::string(path) + ": " + what[block];
    // The first error of that block names its element and line.
    const std::string why = aircraft_xml::first_error(XmlManager, first[block], first[block + 1]);
    if (!why.empty()) sLoadError += " (XML error: " + why + ")";
  }
  iDataComplete = 0;
  return -1;
}

int TARN_DATA::ReadXmlControl(const XML_TB_DOC& doc) {
  if (!holds_values(doc, "root.Control")) {
    std::fprintf(stderr, "XML: Default control values will be set\n");
    SetControlDefaults();
    SetSasDefaults();
    SetActuatorDefaults();
    SetPilotDefaults();
    Airplane.FCS.LQR_Martix[0] = '\0';
    sLoadNotes.push_back(not_read(doc, "root.Control", " holds no values") + ": the default control values are used");
    return kControlsDefaults;
  }
  // A value that is there is wholly one number, or the control data are
  // refused; a value left out gives its group the defaults.
  std::string missing;
  bool refused = false;
  for (const FIELD& f : gearing_fields(Airplane)) {
    const READ_RESULT r = read_scalar(XmlManager, doc, f.path, *f.value, kWarning, __LINE__);
    if (r == kMissing && missing.empty()) missing = f.path;
    if (r == kRefused || (r == kRead && !ControlValueUsable(doc, f.path, *f.value))) refused = true;
  }
  if (refused) return kControlsRefused;
  const int errors = XmlManager.ErrorCount();
  if (missing.empty()) {
    const bool fcs = ReadXmlFcs(doc);
    if (XmlManager.ErrorCount() > errors) return kControlsRefused;
    if (!fcs) return kControlsDefaults;
    std::fprintf(stderr, "XML Control data were read successfully\n");
    return 0;
  }
  SetControlDefaults();
  std::fprintf(stderr, "XML - Control data error. Default values for will be set\n");
  sLoadNotes.push_back(not_read(doc, missing) + ": the default gearing values are used");
  ReadXmlFcs(doc);
  return XmlManager.ErrorCount() > errors ? kControlsRefused : kControlsDefaults;
}

bool TARN_DATA::ControlValueUsable(const XML_TB_DOC& doc, const std::string& path, double value) {
  // Finite and within the data bound, refused at the element's line as the
  // text folder refuses it at its line; so is a time the controls cannot
  // use (control_time_fault): a lag or delay time of the loops (the
  // pilot's TD, Tau_1 and Tau_2, the SAS and actuator Tau_*), a gearing's
  // Delay and the pilot's lead time Tau_3.
  const std::string name = path.substr(path.rfind('.') + 1);
  const bool pilot = path.find(".Pilot.") != std::string::npos;
  const bool lead = pilot && name == "Tau_3";
  const bool delay = name == "Delay";
  const bool lag = name == "TD" || name == "Tau_1" || name == "Tau_2" ||
                   (name.rfind("Tau_", 0) == 0 && !pilot);
  std::string why;
  const char* time = lead    ? control_time_fault(value, LEAD_TIME)
                     : delay ? control_time_fault(value, DELAY_TIME)
                     : lag   ? control_time_fault(value, LAG_TIME)
                             : nullptr;
  if (!data_value_ok(value)) {
    why = " is not a finite number within the data bound";
  } else if (time) {
    why = std::string(": ") + time;
  } else {
    return true;
  }
  XmlManager.AddMessage(path + ": \"" + aircraft_xml::text_as_written(doc, path) + "\"" + why, kError, kSource,
                        __LINE__, doc.document.ValueStr(), doc.lineOf(path));
  return false;
}

bool TARN_DATA::ReadXmlFcs(const XML_TB_DOC& doc) {
  FCS_PARAMS& fcs = Airplane.FCS;
  // Reads a list of fields; each field takes the reader's temporary, read or
  // not. True when every value was read. The first value left out is named
  // in the note; a value that is there but no number refuses (an error).
  std::string missing;
  bool refused = false;
  auto read_all = [&](const std::vector<FIELD>& fields) {
    bool ok = true;
    for (const FIELD& f : fields) {
      double value = -1.0;
      const READ_RESULT r = read_scalar(XmlManager, doc, f.path, value, kWarning, __LINE__);
      if (r == kMissing && missing.empty()) missing = f.path;
      if (r == kRefused || (r == kRead && !ControlValueUsable(doc, f.path, value))) refused = true;
      if (r != kRead) ok = false;
      *f.value = value;
    }
    return ok;
  };
  // The groups that took their defaults, for the note.
  const char* defaults = nullptr;

  bool valid = read_all(sas_read_fields(fcs.SAS));
  if (!valid) {
    if (!refused) std::fprintf(stderr, "XML - SAS system data error. Default values for FCS will be set\n");
    SetSasDefaults();
    defaults = "SAS, actuator and pilot";
  }

  valid = read_all(actuator_fields(fcs.Actuator)) && valid;
  if (!valid) {
    if (!refused) {
      XmlManager.AddMessage("XML - SAS actuators data error. Default values for FCS will be set.", kInfo, kSource,
                            __LINE__);
    }
    SetActuatorDefaults();
    if (!defaults) defaults = "actuator and pilot";
  }

  valid = read_all(pilot_fields(fcs.Pilot)) && valid;
  if (!valid) {
    if (!refused) {
      XmlManager.AddMessage("XML - SAS Pilot data error. Default values for FCS will be set.", kInfo, kSource,
                            __LINE__);
    }
    SetPilotDefaults();
    if (!defaults) defaults = "pilot";
  }
  if (!valid && !refused) {
    sLoadNotes.push_back(not_read(doc, missing) + ": the default " + defaults + " values are used");
  }

  // A name longer than its field is refused, never cut.
  const char kLqr[] = "root.Control.FCS.LQR_Martix";
  std::string name;
  if (XmlManager.ReadString(doc, kLqr, name, kWarning, kSource, __LINE__)) {
    // An empty name names no gain file; a name the element holds but does
    // not give (an attribute left out) is said, never taken in silence.
    if (name.empty() && !aircraft_xml::dropped_text(doc, kLqr).empty()) {
      fcs.LQR_Martix[0] = '\0';
      sLoadNotes.push_back(aircraft_xml::say_no_name(XmlManager, doc, kLqr, __LINE__) +
                           ": no LQR gain file is named");
    } else if (name_fits(XmlManager, doc, kLqr, name, sizeof fcs.LQR_Martix, __LINE__)) {
      copy_text_utf8(fcs.LQR_Martix, sizeof fcs.LQR_Martix, name);
    } else {
      fcs.LQR_Martix[0] = '\0';
    }
  } else {
    XmlManager.AddMessage("LQR data error. Empty string for LQR filename will be set.", kInfo,
                          kSource, __LINE__);
    fcs.LQR_Martix[0] = '\0';
    sLoadNotes.push_back(not_read(doc, kLqr) + ": no LQR gain file is named");
  }

  std::fprintf(stderr, valid ? "XML FCS data were read successfully.\n"
                             : "XML warning. FCS data reading error\n");
  return valid;
}

int TARN_DATA::ReadXmlLandGear(const XML_TB_DOC& doc) {
  AIRPLANE_DATA& a = Airplane;
  delete_tab(a.Wheels, "Root.LandGear.Wheels");
  a.NWheels = 0;
  if (!holds_values(doc, "root.LandGear")) {
    std::fprintf(stderr, "Dafault (%d) number of wheels will be set\n", 0);
    sLoadNotes.push_back(not_read(doc, "root.LandGear", " holds no values") + ": the aircraft has no wheels");
    return kGearAbsent;
  }

  const char kCount[] = "root.LandGear.NWheels";
  int n = 0;
  const READ_RESULT r = read_whole(XmlManager, doc, kCount, n, kWarning, __LINE__);
  if (r == kMissing) {
    // No wheels; the landing-gear flag is 0 and the aircraft usable.
    XmlManager.AddMessage(
        format("Wrong number of wheels in XML file. Default (%d) number of wheels will be set.", 0),
        kInfo, kSource, __LINE__);
    sLoadNotes.push_back(not_read(doc, kCount) + ": the aircraft has no wheels");
    return kGearAbsent;
  }
  if (r == kRefused) return -1;
  if (n == 0) return 0;
  if (!value_sets::in_set(value_sets::kWheelCount, n)) {
    error_at(XmlManager, doc, kCount,
             format("Wrong number of wheels in XML file (should be 0-%d): %d.",
                    static_cast<int>(value_sets::kWheelCount.last), n),
             __LINE__);
    return -1;
  }

  std::vector<double> t;
  int rows = 0, cols = 0;
  if (!XmlManager.ReadTable(doc, "root.LandGear.Table", t, rows, cols, n, kWheelCols, kError,
                            kSource, __LINE__)) {
    XmlManager.AddMessage(
        format("Wrong landing gear data in XML file ( Wheels: %d, Table[%d,%d] ).", n, rows, cols),
        kError, kSource, __LINE__);
    return -1;
  }
  if (!values_in_bound(XmlManager, doc, "root.LandGear.Table", t, kWheelCols, __LINE__)) return -1;
  // Type and brake are codes of their sets.
  for (int i = 0; i < n; ++i) {
    const double* row = &t[static_cast<std::size_t>(i) * kWheelCols];
    if (!code_in_set(XmlManager, doc, "root.LandGear.Table", n, i, 5, "wheel type", row[5],
                     value_sets::kWheelType, __LINE__) ||
        !code_in_set(XmlManager, doc, "root.LandGear.Table", n, i, 6, "brake", row[6], value_sets::kBrake,
                     __LINE__)) {
      return -1;
    }
  }
  a.Wheels = new WHEEL_DATA[n]();
  for (int i = 0; i < n; ++i) {
    const double* r = &t[static_cast<std::size_t>(i) * kWheelCols];
    WHEEL_DATA& w = a.Wheels[i];
    w.x = r[0];
    w.y = r[1];
    w.z = r[2];
    w.Stiffness = r[3];
    w.Damping = r[4];
    w.Type = to_int(r[5]);
    w.Brake = to_int(r[6]);
    w.FrictLong = r[7];
    w.FrictLat = r[8];
    w.MaxRunDrag = r[9];
    w.MaxBrakeForce = r[10];
  }
  a.NWheels = n;
  std::fprintf(stderr, "XML Landing gear data were read successfully\n");
  return 0;
}

int TARN_DATA::ReadXmlGeoMass(const XML_TB_DOC& doc) {
  AIRPLANE_DATA& a = Airplane;
  delete_tab(a.Masses, "Root.Geomass.Masses.Elements");
  delete_tab(a.CollPoints, "Root.Geomass.Coll.Points");
  a.NConfig = 0;
  a.NPts = 0;

  // 1. Pilot eye (a value that cannot be read is left as it is).
  bool eye_ok = true;
  const FIELD eye[3] = {{"root.GeoMass.PilotEye.X", &a.PilotEye.X},
                        {"root.GeoMass.PilotEye.Y", &a.PilotEye.Y},
                        {"root.GeoMass.PilotEye.Z", &a.PilotEye.Z}};
  for (const FIELD& f : eye) {
    const READ_RESULT r = read_scalar(XmlManager, doc, f.path, *f.value, kWarning, __LINE__);
    if (r == kMissing) missing_error(XmlManager, doc, f.path, __LINE__);
    if (r != kRead) eye_ok = false;
    if (r == kRead && !data_value_ok(*f.value)) {
      error_at(XmlManager, doc, f.path,
               f.path + ": \"" + text_as_written(doc, f.path) + "\" is not a finite number within the data bound",
               __LINE__);
      eye_ok = false;
    }
  }
  if (!eye_ok)
    XmlManager.AddMessage("Wrong Pilot eye data in XML file.", kError, kSource, __LINE__);

  // 2.-3. Mass elements.
  const char kCount[] = "root.GeoMass.Masses.NConfig";
  int n_config = 0;
  const READ_RESULT config = read_whole(XmlManager, doc, kCount, n_config, kError, __LINE__);
  if (!eye_ok || config != kRead || !value_sets::in_set(value_sets::kMassElementCount, n_config)) {
    // The count as written ("1.5", "4294967299"), 0 when there is none.
    const std::string shown = config == kMissing ? std::string("0") : text_as_written(doc, kCount);
    error_at(XmlManager, doc, kCount, format("Wrong masses data in XML file (NConfig = %s).", shown.c_str()),
             __LINE__);
    return -1;
  }
  std::vector<double> t;
  int rows = 0, cols = 0;
  if (!XmlManager.ReadTable(doc, "root.GeoMass.Masses.Table", t, rows, cols, n_config, kMassCols,
                            kError, kSource, __LINE__)) {
    XmlManager.AddMessage(format("Wrong masses data in XML file ( NConfig: %d, Table[%d,%d] ).",
                                 n_config, rows, cols),
                          kError, kSource, __LINE__);
    return -1;
  }
  a.Masses = new MASS_ELEMENT[n_config]();
  for (int i = 0; i < n_config; ++i) {
    const double* r = &t[static_cast<std::size_t>(i) * kMassCols];
    MASS_ELEMENT& m = a.Masses[i];
    m.M = r[0];
    m.x = r[1];
    m.y = r[2];
    m.z = r[3];
    m.Ix = r[4];
    m.Iy = r[5];
    m.Iz = r[6];
    m.Ixy = r[7];
    m.Ixz = r[8];
    m.Iyz = r[9];
  }
  a.NConfig = n_config;

  // 4.-5. Collision points.
  const bool points_ok = read_coll_points(XmlManager, doc, a);

  // 6. Surface grid file: any value other than 0 names one. A name longer
  // than its field is refused, never cut.
  a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
  int grid_flag = 0;
  const READ_RESULT grid_read = read_whole(XmlManager, doc, "root.iGrid", grid_flag, kWarning, __LINE__);
  if (grid_read == kRead && grid_flag != 0) a.iGrid = AIRPLANE_DATA::GRID_NAMED;
  if (grid_read == kMissing)
    sLoadNotes.push_back(not_read(doc, "root.iGrid") + ": the default surface grid is used (iGrid 0)");
  // The default grid needs no name, and the writer writes none for it: a
  // name is then taken when present and its absence is no message (as in
  // the text data folder). A named grid without its name is reported.
  std::string grid;
  bool name_ok = true;
  a.cGrid[0] = '\0';
  const bool named = a.iGrid == AIRPLANE_DATA::GRID_DEFAULT
                         ? doc.readString("root.cGrid", grid)
                         : XmlManager.ReadString(doc, "root.cGrid", grid, kWarning, kSource, __LINE__);
  if (named && a.iGrid != AIRPLANE_DATA::GRID_DEFAULT && grid.find_first_not_of(" \t\r\n") == std::string::npos) {
    // A named grid whose name is empty, or that the element holds but does
    // not give (an attribute left out): the default grid, said.
    a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
    sLoadNotes.push_back(aircraft_xml::say_no_name(XmlManager, doc, "root.cGrid", __LINE__) +
                         ": the default surface grid is used (iGrid 0)");
  } else if (named) {
    name_ok = name_fits(XmlManager, doc, "root.cGrid", grid, sizeof a.cGrid, __LINE__);
    if (name_ok) copy_text_utf8(a.cGrid, sizeof a.cGrid, grid);
  } else if (a.iGrid != AIRPLANE_DATA::GRID_DEFAULT) {
    // A grid named by no name cannot be found: the default grid is taken,
    // as the message says.
    XmlManager.AddMessage("No Grid file data - default grid will be taken.", kInfo, kSource,
                          __LINE__);
    a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
    sLoadNotes.push_back(not_read(doc, "root.cGrid") + ": the default surface grid is used (iGrid 0)");
  }

  // 7.
  if (!points_ok || grid_read == kRefused || !name_ok) {
    XmlManager.AddMessage("Wrong XML geomass data in XML file.", kError, kSource, __LINE__);
    return -1;
  }
  std::fprintf(stderr, "XML Geomass data were read successfully\n");
  return 0;
}

int TARN_DATA::ReadXmlPowerUnit(const XML_TB_DOC& doc) {
  AIRPLANE_DATA& a = Airplane;
  delete_tab(a.Engines, "Root.PowerUnit.Engines");
  a.NEng = 0;

  // No power unit data at all (root.PowerUnit left out, or holding only
  // its empty groups): an aircraft without a power unit, as a glider.
  if (!holds_values(doc, "root.PowerUnit")) {
    a.Status = AIRPLANE_DATA::POWER_NONE;
    XmlManager.AddMessage("No power unit data in XML file (root.PowerUnit). Default power unit data type will be "
                          "used (Type: 0).",
                          kInfo, kSource, __LINE__);
    sLoadNotes.push_back(not_read(doc, "root.PowerUnit", " holds no values") + ": the aircraft has no power unit");
    return 0;
  }

  // 1. Status. One that cannot be read or is none of the three refuses the
  // power unit (and the aircraft).
  const char kStatus[] = "root.PowerUnit.Status";
  int status = 0;
  const READ_RESULT status_read = read_whole(XmlManager, doc, kStatus, status, kError, __LINE__);
  if (status_read != kRead || !value_sets::in_set(value_sets::kPowerStatus, status)) {
    if (status_read == kMissing) {
      error_at(XmlManager, doc, kStatus, "Wrong power unit data type in XML file (Type: 0).", __LINE__);
    } else if (status_read == kRead) {
      error_at(XmlManager, doc, kStatus,
               format("%s: Wrong power unit data type in XML file (Type: %d): the type is %s.", kStatus, status,
                      value_sets::set_text(value_sets::kPowerStatus)),
               __LINE__);
    }
    a.Status = AIRPLANE_DATA::POWER_NONE;
    return -1;
  }
  a.Status = status;

  // 2. No engines.
  if (status == AIRPLANE_DATA::POWER_NONE) {
    std::fprintf(stderr, "XML Power unit data were read successfully\n");
    return 0;
  }

  // 3.-4. Number of engines.
  const char kEngines[] = "root.PowerUnit.Engines.NEng";
  int n_eng = 0;
  const READ_RESULT engines_read = read_whole(XmlManager, doc, kEngines, n_eng, kWarning, __LINE__);
  if (engines_read == kMissing) {
    // The aircraft then has no power unit (status 0), and is usable.
    XmlManager.AddMessage(
        "Cannot read number of engines. Default power unit data type will be used (Type: 0).",
        kError, kSource, __LINE__);
    a.Status = AIRPLANE_DATA::POWER_NONE;
    sLoadNotes.push_back(not_read(doc, kEngines) + ": the aircraft has no power unit");
    return 0;
  }
  if (engines_read == kRefused) {
    a.Status = AIRPLANE_DATA::POWER_NONE;
    return -1;
  }
  if (!value_sets::in_set(value_sets::kEngineCount, n_eng)) {
    error_at(XmlManager, doc, kEngines,
             format("Wrong number of engines (should be 1-%d): %d.", AIRPLANE_DATA::kMaxEngines, n_eng),
             __LINE__);
    a.Status = AIRPLANE_DATA::POWER_NONE;
    return -1;
  }

  // 5. Engine properties.
  std::vector<double> t;
  int rows = 0, cols = 0;
  const char kEngProp[] = "root.PowerUnit.Engines.EngProp";
  const bool engines_ok =
      XmlManager.ReadTable(doc, kEngProp, t, rows, cols, n_eng, kEngineCols, kError, kSource, __LINE__) &&
      values_in_bound(XmlManager, doc, kEngProp, t, kEngineCols, __LINE__);
  if (engines_ok) {
    a.Engines = new ENGINE_DATA[n_eng]();
    for (int i = 0; i < n_eng; ++i) {
      const double* r = &t[static_cast<std::size_t>(i) * kEngineCols];
      ENGINE_DATA& e = a.Engines[i];
      e.x = r[0];
      e.y = r[1];
      e.z = r[2];
      e.alfa = r[3];
      e.beta = r[4];
      e.Ix1 = r[5];
      e.Ix2 = r[6];
      e.Om1max = r[7];
      e.Om2max = r[8];
      e.T1max = r[9];
      e.T2max = r[10];
    }
    a.NEng = n_eng;
  } else {
    error_at(XmlManager, doc, kEngProp,
             format("Wrong engines properties data in XML file ( No Eng: %d, Table[%d,%d] ).", n_eng, rows, cols),
             __LINE__);
  }

  // 7. Engines without thrust characteristics.
  if (status == AIRPLANE_DATA::POWER_NO_THRUST_DATA) {
    std::fprintf(stderr,
                 "Planes with an engine without well known thrust characteristics are not "
                 "supperted yet\n");
    std::fprintf(stderr, "Dafault (%d) power flag will be set\n", 0);
    a.Status = AIRPLANE_DATA::POWER_NONE;
    sLoadNotes.push_back(std::string(kStatus) +
                         " 2 (engines without thrust data) is not supported: the aircraft has no power unit");
    if (!engines_ok) return -1;
    std::fprintf(stderr, "XML Power unit data were read successfully\n");
    return 0;
  }

  // 6. Thrust table.
  return read_thrust(XmlManager, doc, *a.Thrust, engines_ok);
}

// ================================================================ writing

bool TARN_DATA::WriteXml(char* path) {
  sWriteError.clear();
  if (!path) return false;
  make_path_dirs(path);

  XML_TB_DOC doc;
  doc.newDocument();
  bool result = WriteXmlStructs(doc);
  XmlManager.Clear();

  result = WriteXmlControlGated(doc) && result;
  if (iReadLandGear != 0) result = WriteXmlLandGear(doc) && result;
  if (iReadGeoMass != 0) result = WriteXmlGeoMass(doc) && result;
  if (iReadPower != 0) result = WriteXmlPowerUnit(doc) && result;
  if (iReadAero != 0) result = WriteXmlAeroSets(doc) && result;

  const bool saved = doc.save(path);
  if (result && saved) {
    std::fprintf(stderr, "Airplane data were saved into \"%s\" file\n", path);
  } else {
    std::fprintf(stderr, "File %s could not be saved\n", path);
    sWriteError = saved ? std::string(path) + ": some of the data could not be written (see the XML data report)"
                        : doc.save_error;
  }
  if (XmlManager.ErrorCount() + XmlManager.WarningCount() > 0) {
    XmlManager.PrintSummary(true, true);
  }
  return result && saved;
}

bool TARN_DATA::WriteXmlStructs(XML_TB_DOC& doc) {
  bool ok = WriteXmlAeroStructs(doc, "root.Aero");
  if (Airplane.iAero2 == 1) ok = WriteXmlAeroStructs(doc, "root.Aero2") && ok;
  for (const char* group : kBlockGroups) {
    ok = XmlManager.WriteStruct(doc, group, kError, kSource, __LINE__) && ok;
  }
  return ok;
}

bool TARN_DATA::WriteXmlControlGated(XML_TB_DOC& doc) {
  if (iReadControl == 0) return true;
  if (iReadControl == 1) return WriteXmlControl(doc);
  std::fprintf(stderr, "Can not write control data. Read flag = %d\n", iReadControl);
  return false;
}

bool TARN_DATA::WriteXmlControl(XML_TB_DOC& doc) {
  bool ok = true;
  for (const FIELD& f : gearing_fields(Airplane)) {
    ok = XmlManager.WriteDouble(doc, f.path, *f.value, kError, kSource, __LINE__) && ok;
  }
  return WriteXmlFcs(doc) && ok;
}

bool TARN_DATA::WriteXmlFcs(XML_TB_DOC& doc) {
  FCS_PARAMS& fcs = Airplane.FCS;
  bool ok = true;
  for (const FIELD& f : sas_write_fields(fcs.SAS)) {
    ok = XmlManager.WriteDouble(doc, f.path, *f.value, kError, kSource, __LINE__) && ok;
  }
  for (const FIELD& f : actuator_fields(fcs.Actuator)) {
    ok = XmlManager.WriteDouble(doc, f.path, *f.value, kError, kSource, __LINE__) && ok;
  }
  for (const FIELD& f : pilot_fields(fcs.Pilot)) {
    ok = XmlManager.WriteDouble(doc, f.path, *f.value, kError, kSource, __LINE__) && ok;
  }
  // An empty name is written as "$" (the shell clears it after a read).
  const char* name = fcs.LQR_Martix[0] != '\0' ? fcs.LQR_Martix : "$";
  ok = XmlManager.WriteString(doc, "root.Control.FCS.LQR_Martix", name, kWarning, kSource,
                              __LINE__) &&
       ok;
  return ok;
}

bool TARN_DATA::WriteXmlLandGear(XML_TB_DOC& doc) {
  if (iReadLandGear != 1) {
    std::fprintf(stderr, "Can not write landing gear data. Read flag = %d\n", iReadLandGear);
    return false;
  }
  const AIRPLANE_DATA& a = Airplane;
  bool ok =
      XmlManager.WriteDouble(doc, "root.LandGear.NWheels", a.NWheels, kError, kSource, __LINE__);
  if (a.NWheels != 0) {
    std::vector<double> t;
    for (int i = 0; a.Wheels && i < a.NWheels; ++i) {
      const WHEEL_DATA& w = a.Wheels[i];
      t.insert(t.end(), {w.x, w.y, w.z, w.Stiffness, w.Damping, static_cast<double>(w.Type),
                         static_cast<double>(w.Brake), w.FrictLong, w.FrictLat, w.MaxRunDrag,
                         w.MaxBrakeForce});
    }
    ok = write_matrix(XmlManager, doc, "root.LandGear.Table", t, a.NWheels, kWheelCols, kError,
                      __LINE__) &&
         ok;
  }
  return ok;
}

bool TARN_DATA::WriteXmlGeoMass(XML_TB_DOC& doc) {
  if (iReadGeoMass != 1) {
    std::fprintf(stderr, "Can not write geomass data. Read flag = %d\n", iReadGeoMass);
    return false;
  }
  const AIRPLANE_DATA& a = Airplane;
  bool ok = true;
  ok = XmlManager.WriteDouble(doc, "root.GeoMass.PilotEye.X", a.PilotEye.X, kError, kSource,
                              __LINE__) &&
       ok;
  ok = XmlManager.WriteDouble(doc, "root.GeoMass.PilotEye.Y", a.PilotEye.Y, kError, kSource,
                              __LINE__) &&
       ok;
  ok = XmlManager.WriteDouble(doc, "root.GeoMass.PilotEye.Z", a.PilotEye.Z, kError, kSource,
                              __LINE__) &&
       ok;
  ok = XmlManager.WriteDouble(doc, "root.GeoMass.Masses.NConfig", a.NConfig, kError, kSource,
                              __LINE__) &&
       ok;
  std::vector<double> t;
  for (int i = 0; a.Masses && i < a.NConfig; ++i) {
    const MASS_ELEMENT& m = a.Masses[i];
    t.insert(t.end(), {m.M, m.x, m.y, m.z, m.Ix, m.Iy, m.Iz, m.Ixy, m.Ixz, m.Iyz});
  }
  ok = write_matrix(XmlManager, doc, "root.GeoMass.Masses.Table", t, a.NConfig, kMassCols, kError,
                    __LINE__) &&
       ok;
  ok = XmlManager.WriteDouble(doc, "root.GeoMass.CollPoints.NPts", a.NPts, kError, kSource,
                              __LINE__) &&
       ok;
  if (a.NPts != 0) {
    t.clear();
    for (int i = 0; a.CollPoints && i < a.NPts; ++i) {
      t.insert(t.end(), {a.CollPoints[i].x, a.CollPoints[i].y, a.CollPoints[i].z});
    }
    ok = write_matrix(XmlManager, doc, "root.GeoMass.CollPoints.Table", t, a.NPts, kPointCols,
                      kError, __LINE__) &&
         ok;
  }
  ok = XmlManager.WriteDouble(doc, "root.iGrid", a.iGrid, kError, kSource, __LINE__) && ok;
  if (a.iGrid != 0) {
    ok = XmlManager.WriteString(doc, "root.cGrid", a.cGrid, kWarning, kSource, __LINE__) && ok;
  }
  return ok;
}

bool TARN_DATA::WriteXmlPowerUnit(XML_TB_DOC& doc) {
  if (iReadPower != 1) {
    std::fprintf(stderr, "Can not write power unit data. Read flag = %d\n", iReadPower);
    return false;
  }
  const AIRPLANE_DATA& a = Airplane;
  bool ok =
      XmlManager.WriteDouble(doc, "root.PowerUnit.Status", a.Status, kError, kSource, __LINE__);
  if (a.Status == AIRPLANE_DATA::POWER_NONE) return ok;

  ok = XmlManager.WriteDouble(doc, "root.PowerUnit.Engines.NEng", a.NEng, kError, kSource,
                              __LINE__) &&
       ok;
  if (a.NEng != 0) {
    std::vector<double> t;
    for (int i = 0; a.Engines && i < a.NEng; ++i) {
      const ENGINE_DATA& e = a.Engines[i];
      t.insert(t.end(),
               {e.x, e.y, e.z, e.alfa, e.beta, e.Ix1, e.Ix2, e.Om1max, e.Om2max, e.T1max, e.T2max});
    }
    ok = write_matrix(XmlManager, doc, "root.PowerUnit.Engines.EngProp", t, a.NEng, kEngineCols,
                      kError, __LINE__) &&
         ok;
  }
  if (a.Status != AIRPLANE_DATA::POWER_THRUST_TABLE) return ok;

  const THRUST_DATA& th = *a.Thrust;
  const std::pair<const char*, double> values[6] = {
      {"root.PowerUnit.Thrust.Degree", th.iDegree}, {"root.PowerUnit.Thrust.par1", th.ParX},
      {"root.PowerUnit.Thrust.par2", th.ParY},      {"root.PowerUnit.Thrust.Dim", th.iDim},
      {"root.PowerUnit.Thrust.Npar1", th.NX},       {"root.PowerUnit.Thrust.Npar2", th.NY},
  };
  for (const auto& v : values) {
    ok = XmlManager.WriteDouble(doc, v.first, v.second, kError, kSource, __LINE__) && ok;
  }
  ok = write_matrix(XmlManager, doc, "root.PowerUnit.Thrust.Val1", as_vector(th.dTab_X, th.NX), 1,
                    th.NX, kError, __LINE__) &&
       ok;
  ok = write_matrix(XmlManager, doc, "root.PowerUnit.Thrust.Val2", as_vector(th.dTab_Y, th.NY), 1,
                    th.NY, kError, __LINE__) &&
       ok;
  ok = write_matrix(XmlManager, doc, "root.PowerUnit.Thrust.Table",
                    as_vector(th.dTab_Val, static_cast<long long>(th.NX) * th.NY), th.NY, th.NX,
                    kError, __LINE__) &&
       ok;
  return ok;
}
