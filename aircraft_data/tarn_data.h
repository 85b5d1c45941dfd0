// The aircraft data object (TARN_DATA) and its aircraft part (AIRPLANE_DATA):
// everything one loaded aircraft is made of - control gearing and flight
// control system, landing gear, geometry and masses, the power unit with its
// engines and thrust table, and two aerodynamic data sets (AERO_SET) - plus
// one read flag per block of the last read.
//
// The application shell makes a new TARN_DATA for every data load, fills
// both sets' INTERP_OPTIONS from the configuration, and reads a text data
// folder (TARN_DATA::ReadTxt) or an XML file into it. The simulation, the
// analyses, the data views, the control-system tabs and the aerodynamic data
// checker are handed &Airplane and read its fields directly; they change
// values in place but never free anything.
//
// Units: lengths and positions [m] in the body axis system, masses [kg],
// moments of inertia [kg m^2], angles as each file gives them.
//
// Read flags: 0 block not read (or its reading failed), 1 read completely;
// the writers of both formats write a block whose flag is 1, skip one whose
// flag is 0 and refuse any other value with the block's message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/aero_char_set.h"
#include "aircraft_data/aero_data.h"
#include "aircraft_data/aero_matrices.h"
#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tab_data.h"
#include "aircraft_data/thrust_data.h"
#include "aircraft_data/xml_util.h"

// INTERP_OPTIONS (the 140 interpolation settings of a set) is defined with
// TAB_DATA in tab_data.h, which applies them.

// Surface law y = A*x + B of one control surface.
struct CONTROL_GEARING {
  double A = 0.0;
  double B = 0.0;
  double Delay = 0.0;    // delay of the surface
  double SinCorr = 0.0;  // sine correction
};

// Stability augmentation: pitch rate drives the elevator, roll rate the
// ailerons, yaw rate the rudder; K the channel's gain (P), Tau its damping
// term (D), Range its authority [%].
struct SAS_PARAMS {
  double K_q = 0.0;
  double Tau_q = 0.0;
  double K_p = 0.0;
  double Tau_p = 0.0;
  double K_r = 0.0;
  double Tau_r = 0.0;
  double Range_E = 0.0;
  double Range_A = 0.0;
  double Range_R = 0.0;
};

// Gain and time constant [s] of the elevator, aileron and rudder actuators.
struct ACTUATOR_PARAMS {
  double K_e = 0.0;
  double Tau_e = 0.0;
  double K_a = 0.0;
  double Tau_a = 0.0;
  double K_r = 0.0;
  double Tau_r = 0.0;
};

// Pilot model of one axis.
struct PILOT_MODEL_AXIS {
  double TD = 0.0;     // motoric delay time T [s]
  double Tau_1 = 0.0;  // motoric lag time [s]
  double K_2 = 0.0;    // adaptive gain K
  double Tau_2 = 0.0;  // adaptive lag time [s]
  double Tau_3 = 0.0;  // adaptive lead time [s]
  double Omega = 0.0;  // remnant frequency
  double Zeta = 0.0;   // remnant damping
  double W = 0.0;      // remnant amplitude
};

// The three axes' pilot-model records (the simulation's pilot channel is
// the class PILOT_MODEL).
struct PILOT_MODEL_SET {
  PILOT_MODEL_AXIS Pitch;
  PILOT_MODEL_AXIS Roll;
  PILOT_MODEL_AXIS Yaw;
};

// Flight control system parameters, with the regulator-design tab's LQR
// settings (no file carries those).
struct FCS_PARAMS {
  static constexpr int kLqrQCount = 8;
  static constexpr int kLqrRCount = 3;
  static constexpr int kFileNameSize = 256;

  SAS_PARAMS SAS;
  double dLqrV = 0.0;      // airspeed of the one-point case [m/s]
  double dLqrVmin = 0.0;   // airspeed range [m/s]
  double dLqrVmax = 0.0;
  double dLqrVstep = 0.0;
  double dLqrH = 0.0;      // altitude of the one-point case [m]
  double dLqrHmin = 0.0;   // altitude range [m]
  double dLqrHmax = 0.0;
  double dLqrHstep = 0.0;
  double dLqrQ[kLqrQCount] = {};  // weights Q[1]..Q[8]
  double dLqrR[kLqrRCount] = {};  // weights R[1]..R[3]
  double dLqrRho = 0.0;
  ACTUATOR_PARAMS Actuator;
  PILOT_MODEL_SET Pilot;
  char LQR_Martix[kFileNameSize] = {};  // LQR gain matrices file; empty when none
};

// One mass element: element 1 the empty aircraft, 2 the pilot, the others
// configurable masses.
struct MASS_ELEMENT {
  double M = 0.0;  // [kg]
  double x = 0.0;  // position [m]
  double y = 0.0;
  double z = 0.0;
  double Ix = 0.0;  // moments and products of inertia [kg m^2]
  double Iy = 0.0;
  double Iz = 0.0;
  double Ixy = 0.0;
  double Ixz = 0.0;
  double Iyz = 0.0;
};

// Collision point [m] in the body axis system.
struct COLL_POINT {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Pilot eye point [m].
struct EYE_POINT {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// One engine: position in the body axis system, incidence angles, inertias,
// maximum rotation speeds and thrusts.
struct ENGINE_DATA {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double alfa = 0.0;
  double beta = 0.0;
  double Ix1 = 0.0;
  double Ix2 = 0.0;
  double Om1max = 0.0;
  double Om2max = 0.0;
  double T1max = 0.0;
  double T2max = 0.0;
};

// One landing-gear wheel.
struct WHEEL_DATA {
  enum { FIXED = 0, FREE = 1, CONTROLLED = 2 };
  double x = 0.0;  // position [m]
  double y = 0.0;
  double z = 0.0;
  double Stiffness = 0.0;
  double Damping = 0.0;
  int32_t Type = 0;   // FIXED, FREE or CONTROLLED
  int32_t Brake = 0;  // 0 or 1
  double FrictLong = 0.0;      // longitudinal friction coefficient
  double FrictLat = 0.0;       // lateral friction coefficient
  double MaxRunDrag = 0.0;     // maximum run drag [N]
  double MaxBrakeForce = 0.0;  // maximum brake force [N]
};

// Coefficient increments of the flaps, air brake and landing gear.
struct DEL_COEFF {
  enum { FLAPS1 = 0, FLAPS2 = 1, AIRBRAKE = 2, LANDGEAR = 3, COUNT = 4 };
  enum { DCX = 0, DCZ = 1, DCM = 2, RANGE = 3 };
  int32_t Status[COUNT] = {};      // per increment, in the order above
  double Coeff[COUNT][4] = {};     // per increment: dCx, dCz, dCm, deflection range
};

// Ground effect.
struct GROUND_EFFECT {
  int32_t Status = 0;     // 0 off, 1 on
  double H = 0.0;         // boundary-layer height [m]
  double DelCLift = 0.0;  // maximum lift-coefficient increment
};

// One aerodynamic data set.
struct AERO_SET {
  static constexpr int kInfoSize = 20;

  char Info[kInfoSize] = {};  // name of the set (at most 19 characters)
  int32_t AeroDataType = 0;   // 0 compact matrices, 1 one table per coefficient
  int32_t AxisSystem = 0;     // 0 body axes, 1 velocity axes
  double S = 0.0;             // wing area [m^2]
  double B = 0.0;             // wing span [m]
  double MAC = 0.0;           // mean aerodynamic chord [m]
  AERO_DATA AeroData;         // the 29 coefficient tables
  AERO_TABLE AeroTable;       // compact aerodynamic matrix (data type 0)
  CTRL_TABLE CtrlTable;       // compact control matrix (data type 0)
  AERO_CHAR_SET AeroCharSet;  // characteristic tables of the two matrices
  INTERP_OPTIONS Interp;      // interpolation settings, filled by the shell
  DEL_COEFF DelCoeff;
  GROUND_EFFECT GEffect;
};

// The aircraft part that the simulation, the analyses, the data views and
// the checker read directly.
struct AIRPLANE_DATA {
  static constexpr int kGridSize = 256;
  static constexpr int kThrustFileSize = 355;
  static constexpr int kPowerFileSize = 361;
  static constexpr int kMaxEngines = 12;
  enum { GRID_DEFAULT = 0, GRID_NAMED = 1 };
  enum { ENGINE_TURBO_PROP = 0, ENGINE_TURBO_JET = 1, ENGINE_PISTON_PROP = 2,
         ENGINE_TURBO_FAN = 3 };
  enum { POWER_NONE = 0, POWER_THRUST_TABLE = 1, POWER_NO_THRUST_DATA = 2 };

  int32_t iAero2 = 0;               // 1 when the second set was read
  int32_t iGrid = 0;                // GRID_DEFAULT ("grid/grid.inp") or GRID_NAMED (cGrid)
  char cGrid[kGridSize] = {};       // grid file name
  AERO_SET Aero[2];                 // sets 1 and 2
  int32_t NConfig = 0;              // mass elements (at least 1 after a read)
  MASS_ELEMENT* Masses = nullptr;   // NConfig elements
  EYE_POINT PilotEye;               // [m]
  int32_t NPts = 0;                 // collision points
  COLL_POINT* CollPoints = nullptr; // NPts points
  // Range-and-endurance inputs, filled by the shell (no file carries them).
  double dMaxTOMass = 0.0;          // maximum take-off mass [kg]
  double dFuelMass = 0.0;           // fuel mass [kg]
  double dFuelReserve = 0.0;        // fuel reserve [%]
  CONTROL_GEARING Elevator;
  CONTROL_GEARING Ailerons;
  CONTROL_GEARING Rudder;
  FCS_PARAMS FCS;
  double dSFC = 0.0;                // specific fuel consumption
  int32_t iEngineType = 0;          // ENGINE_*: odd values jets, even propellers
  int32_t Status = 0;               // POWER_*; both readers turn 2 into 0
  int32_t NEng = 0;                 // engines, at most kMaxEngines
  char cThrustFile[kThrustFileSize] = {};  // thrust file of the last power file read
  char cPowerFile[kPowerFileSize] = {};    // path of the last power file read
  ENGINE_DATA* Engines = nullptr;   // NEng engines
  THRUST_DATA* Thrust = nullptr;    // thrust table (used when Status is 1)
  int32_t NWheels = 0;
  WHEEL_DATA* Wheels = nullptr;     // NWheels wheels

  // Makes the thrust table (traced); everything else stays empty.
  AIRPLANE_DATA();
  // Deletes the thrust table; the arrays are released by TARN_DATA::Clear.
  ~AIRPLANE_DATA();
  AIRPLANE_DATA(const AIRPLANE_DATA&) = delete;
  AIRPLANE_DATA& operator=(const AIRPLANE_DATA&) = delete;
};

class TARN_DATA {
 public:
  static constexpr int kDataDirSize = 256;

  XML_MANAGER XmlManager;     // messages of the XML file's field access
  int32_t iReadAero = 0;      // read flag of the first aerodynamic set
  int32_t iReadControl = 0;   // read flag of gearing and flight control system
  int32_t iReadLandGear = 0;  // read flag of the landing gear
  int32_t iReadGeoMass = 0;   // read flag of geometry and masses
  int32_t iReadPower = 0;     // read flag of the power unit
  int32_t iDataComplete = 0;  // 1 when the last read gave a usable aircraft
  char cDataDir[kDataDirSize] = {};  // folder of the last text-folder read
  // Why the last read gave no usable aircraft (empty after a usable one).
  std::string sLoadError;
  // The defaults the last text-folder read took for a missing file, one
  // line each ("<path> is missing: ..."); empty when every file was there.
  std::vector<std::string> sLoadNotes;
  // Why the second aerodynamic set that the data name could not be read
  // ("<file>: <reason>"); the aircraft then keeps its first set only
  // (iAero2 0). Empty when set 2 was read or is not named.
  std::string sAero2Refusal;
  // Why the last write failed: "<file>: <reason>" of the file that could
  // not be written ("<folder>/aero/aero2.txt: No space left on device");
  // empty after a write in which every file was written.
  std::string sWriteError;
  // The folder the last whole WriteTxt wrote; empty before one.
  std::string sTxtSavedTo;
  // Where the last read found each block (files and lines, or XML
  // elements), for the reason of a refused aircraft.
  AIRCRAFT_PLACES Places;
  AIRPLANE_DATA Airplane;

  // Sets named "1-st set" and "2-nd set", velocity axes, all flags 0.
  TARN_DATA();
  ~TARN_DATA();
  TARN_DATA(const TARN_DATA&) = delete;
  TARN_DATA& operator=(const TARN_DATA&) = delete;

  // Releases the wheel, mass, collision-point and engine arrays and the
  // matrices of both sets, each with its trace line; the counts stay.
  void Clear();

  // ----------------------------------------------- text data folder
  // folder ends with a separator; file names are appended to it as they are.

  // Reads the whole folder; 0 when the aircraft is usable, -1 otherwise
  // (sLoadError says why). The aircraft is checked as a whole at the end
  // (aircraft_fault).
  int ReadTxt(const char* folder);
  // "controls.cfg" of cDataDir: 0 when read; kControlsDefaults (-1) when
  // there is no such file, after setting the control defaults (the
  // regulator file name stays) and adding a line to sLoadNotes;
  // kControlsRefused (-2) when the file is there but cannot be used (not a
  // regular file, unreadable, a value line short of its values), which
  // leaves every value as it was. The reason is noted (note_data_refusal).
  static constexpr int kControlsDefaults = -1;
  static constexpr int kControlsRefused = -2;
  int ReadControls();
  // "landing_gear.cfg": 0 when read, or when there is no such file (no
  // wheels, and a line in sLoadNotes); -1 when the file is there but cannot
  // be used (no wheels then), with the reason noted.
  int ReadLandGear();
  // "gmas.cfg"; 0, or -1 when it cannot be opened or a count is refused.
  int ReadGeoMass();
  // ReadPowerFile of cDataDir + "power.cfg"; a folder without that file
  // holds an aircraft without a power unit.
  int ReadPower();
  // A power-unit file and, for status 1, the thrust file it names, which is
  // looked up in the power file's own folder. 0 or -1. Status 2 (engines
  // without thrust data) and a status other than 0, 1 and 2 give no power
  // unit (status 0, a line in sLoadNotes), as does a missing file when
  // missing_means_no_power (the data folder's own power file); otherwise a
  // missing or unreadable file, and a value that is not wholly a number,
  // are refused (-1).
  int ReadPowerFile(const char* path, bool missing_means_no_power = false);

  // Every file is written whole: into a temporary file beside it that
  // replaces it only when every write, the flush and the close succeeded, so
  // a file is either as it was or new, never cut. The writers below return
  // true (or 0) when their files were written; otherwise sWriteError says
  // which file could not be written and why.

  // Writes every block whose flag is 1 into folder (made with its "aero/"
  // and "grid/" sub-folders). The result of the last aerodynamic write, or
  // 0; -1 at the first file that cannot be written, which ends the save
  // (the files written before it are new, the rest keep what they held).
  // After a whole save into a folder other than cDataDir, the folder reads
  // back as this aircraft: the files there that the reader would read into
  // another one go ("controls.cfg" when the controls are the defaults,
  // "thrust.cfg" when there is no thrust table, the second set's files
  // when there is one set), and with the default grid "grid/grid.inp"
  // becomes a copy of grid_from's (null: cDataDir's), or goes when that
  // folder has none. Files of other names are left alone.
  int WriteTxt(const char* folder, const char* grid_from = nullptr);
  // True when folder holds a file of a text data folder ("aero.cfg",
  // "gmas.cfg", ...) and is neither the folder this aircraft was read from
  // nor the one it was last saved to: a save there replaces another
  // aircraft's data.
  bool HoldsOtherAircraft(const char* folder) const;
  bool WriteControls(const char* folder);
  bool WriteLandGear(const char* folder);
  bool WriteGeoMass(const char* folder);
  // WritePowerFile of folder + "power.cfg" with the default thrust name.
  bool WritePower(const char* folder);
  // A power-unit file and, for status 1, the thrust file beside it under
  // thrust_name ("thrust.cfg" when null or empty).
  bool WritePowerFile(const char* path, const char* thrust_name);
  // The block's writer when its flag is 1, else its refusal line (false).
  bool SaveControls(const char* folder);
  bool SaveLandGear(const char* folder);
  bool SaveGeoMass(const char* folder);
  bool SavePower(const char* folder);
  // Creates folder, folder + "aero/" and folder + "grid/" where missing.
  void MakeDataDirs(const char* folder);
  // Removes the second set's files from folder by the names this program
  // gives them: "aero2.cfg" and, in "aero/", the matrix files, the seven
  // own tables of data type 0 and the 29 tables of data type 1 ("Cx_2.txt").
  void RemoveSecondSetFiles(const char* folder);
  // Hands each read set's INTERP_OPTIONS to its coefficient and
  // characteristic tables (set 2 only when iAero2 is 1).
  void ApplyInterpOptions();

  // ----------------------------------------------- aerodynamic set files
  // n: 1 for "aero.cfg", 2 for "aero2.cfg".

  // Reads one set from cDataDir: 0 usable, -1 a file missing, a required
  // table empty or a matrix refused, 1 an unknown data type;
  // kAeroSetAbsent for set 2 when there is no "aero2.cfg" (the aircraft
  // has one set; nothing is noted).
  static constexpr int kAeroSetAbsent = -2;
  int ReadAero(int n);
  // "aero.txt" (set 1) or "aero2.txt" (any other n) of aero_dir into the
  // set's AeroTable; 0, or -1 when missing or its header is refused.
  int ReadAeroTable(const char* aero_dir, int n);
  // "ctrl.txt" / "ctrl2.txt" into the set's CtrlTable, likewise.
  int ReadCtrlTable(const char* aero_dir, int n);
  // The angle-of-attack and Mach grids of both matrices from their rows.
  void ExtractGrids(AERO_SET& set);
  // Writes one set (configuration file and tables) into folder; 0, or -1
  // when refused or not written (the first file that cannot be written ends
  // it; sWriteError names it).
  int WriteAero(const char* folder, int n);
  bool WriteAeroTable(const char* aero_dir, int n);
  bool WriteCtrlTable(const char* aero_dir, int n);
  // ReadAero of set 2 with iAero2 from it. A set that "aero2.cfg" names but
  // that cannot be read leaves iAero2 0 and its reason in sAero2Refusal
  // (and on the error stream); it never fails the aircraft, and the first
  // refusal of the load (data_refusal) stays as it was. ReadAero's result.
  int ReadSecondAeroSet();
  // ReadAero of set 1, then ReadSecondAeroSet; set 1's result.
  int ReadAeroSets();
  // WriteAero of set 1 and, when iAero2 is 1 and set 1 was written, of set 2.
  void WriteAeroSets(const char* folder);

  // ----------------------------------------------- XML aircraft data file
  // (tarn_data_xml.cpp, aero_set_xml.cpp). Every field access goes through
  // XmlManager with the source name "tarn_data"; a failed access is one
  // message and never stops a read or a write. Prefixes are dotted element
  // paths ("root.Aero", "root.Aero.AlphaMax").

  // Reads an XML aircraft file; 0 when the aircraft is usable
  // (iDataComplete 1), -1 otherwise and for a null path.
  int ReadXml(const char* path);
  // Writes every block whose flag is 1; the path's separators are normalised
  // in place and a missing folder is made. True when every block was written
  // and the file saved whole; a file that cannot be saved keeps what it held
  // and sWriteError says why.
  bool WriteXml(char* path);
  // Block readers: 0 (true) when the block was read, else non-zero
  // (false). ReadXmlControl gives kControlsDefaults when root.Control holds
  // no values or misses an element (the documented defaults are set, a line
  // in sLoadNotes) and kControlsRefused when a value that is there cannot
  // be used; ReadXmlLandGear 1 when root.LandGear holds no values or no
  // NWheels (no wheels, a line in sLoadNotes) and -1 when it cannot be
  // used; ReadXmlPowerUnit 0 with no power unit when root.PowerUnit holds no
  // values or status 1 has no NEng (a line in sLoadNotes).
  int ReadXmlControl(const XML_TB_DOC& doc);
  bool ReadXmlFcs(const XML_TB_DOC& doc);
  int ReadXmlLandGear(const XML_TB_DOC& doc);
  int ReadXmlGeoMass(const XML_TB_DOC& doc);
  int ReadXmlPowerUnit(const XML_TB_DOC& doc);
  // Block writers: true when every element was written. The last three
  // refuse a block whose flag is not 1.
  bool WriteXmlStructs(XML_TB_DOC& doc);
  bool WriteXmlControl(XML_TB_DOC& doc);
  bool WriteXmlFcs(XML_TB_DOC& doc);
  bool WriteXmlLandGear(XML_TB_DOC& doc);
  bool WriteXmlGeoMass(XML_TB_DOC& doc);
  bool WriteXmlPowerUnit(XML_TB_DOC& doc);
  // WriteXmlControl behind the control flag (0 skipped, 1 written, any
  // other value refused).
  bool WriteXmlControlGated(XML_TB_DOC& doc);
  // Defaults of the XML reader, group by group.
  void SetControlDefaults();   // the three surfaces' gearing
  void SetSasDefaults();
  void SetActuatorDefaults();
  void SetPilotDefaults();     // all three axes
  // Aerodynamic sets: set 1 and, when its element root.Aero2 is there,
  // set 2 (sets iAero2). Set 1's result, 0 read or -1: a set 2 that cannot
  // be read leaves iAero2 0 and its reason in sAero2Refusal
  // ("root.Aero2 ...: <reason>"; ReadXml puts the file before it).
  int ReadXmlAeroSets(const XML_TB_DOC& doc);
  // Where set 2's messages begin in XmlManager (its end when set 1's
  // messages are the last), so a refused set 1 is named by its own fault.
  std::size_t nXmlAero2Messages = 0;
  int ReadXmlAero(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix);
  // One table element; true when read or absent, false on an error.
  bool ReadXmlTab(const XML_TB_DOC& doc, const std::string& prefix, TAB_DATA& tab);
  // A control value read from the XML file that the model can use; false
  // after an error naming the element, its line and its text.
  bool ControlValueUsable(const XML_TB_DOC& doc, const std::string& path, double value);
  // The shared content check of a filled table (TAB_DATA::ContentFault);
  // a fault is an error naming the grid or values element below prefix,
  // its line and the place of the fault, and empties the table.
  bool XmlTabUsable(const XML_TB_DOC& doc, const std::string& prefix, TAB_DATA& tab);
  bool ReadXmlAeroTable(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix);
  bool ReadXmlCtrlTable(const XML_TB_DOC& doc, AERO_SET& set, const std::string& prefix);
  bool WriteXmlAeroSets(XML_TB_DOC& doc);
  bool WriteXmlAero(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix);
  bool WriteXmlTab(XML_TB_DOC& doc, const std::string& prefix, const TAB_DATA& tab);
  bool WriteXmlAeroTable(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix);
  bool WriteXmlCtrlTable(XML_TB_DOC& doc, const AERO_SET& set, const std::string& prefix);
  // The group elements of one set (called by WriteXmlStructs).
  bool WriteXmlAeroStructs(XML_TB_DOC& doc, const std::string& prefix);
  // ----------------------------------------------- end of the XML block
};
