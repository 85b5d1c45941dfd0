// The flight record: its text and CSV files written from synthetic exchange
// records, read back, under a comma-decimal locale; the start-point offsets
// and the CSV accelerations against closed forms; the row capacities; and
// the failures of opening files; a load acting only on the results tab's
// replot request.
#include "panels/flight_record.h"

#include <gtest/gtest.h>

#include <FL/Fl_Choice.H>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include <clocale>
#include <cmath>
#include <limits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tarn_config.h"
#include "foundation/units.h"
#include "panels/flight_results.h"
#include "simulation/acf_records.h"
#include "tests/support/test_support.h"

namespace {

using units::kPi;
// WGS-84.
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;

const char* const kShort[35] = {"T",     "U",    "V",      "W",      "X",     "Y",   "Hagl", "Hasl",  "phi",
                                "theta", "psi",  "Alfa",   "Beta",   "Gamma", "TAS", "IAS",  "Vgr",   "V_hor",
                                "V_vert", "Mach", "P",     "Q",      "R",     "dH",  "dL",   "dV",    "Ball",
                                "V_head", "G_x", "G_y",    "G_z",    "Thrust", "TLC", "M_fuel", "M_total"};
const char* const kKeys[23] = {
    "EntitySimulationTime",    "EntityLocationLatitude",   "EntityLocationLongitude",  "EntityLocationAltitude",
    "EntityStartLocationX",    "EntityStartLocationY",     "EntityStartLocationZ",     "EntityLocalVelocityX",
    "EntityLinearVelocityY",   "EntityLinearVelocityZ",    "EntityLocalAccelerationX", "EntityLocalAccelerationY",
    "EntityLocalAccelerationZ", "EntityType",              "EntityGlobalYaw",          "EntityGlobalPitch",
    "EntityGloballRoll",       "EntityStartYaw",           "EntityStartPitch",         "EntityLocalRoll",
    "EntityAngularVelocityX",  "EntityAngularVelocityY",   "EntityAngularVelocityZ"};

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines = split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string fmt(const char* format, double v) {
  char buf[512];  // room for the largest doubles in a fixed format
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Earth-fixed position of a point at height h above latitude/longitude [rad].
VECTOR3 ecef(double lat, double lon, double h) {
  const double e2 = kF * (2.0 - kF);
  const double n = kA / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  VECTOR3 p;
  p.x = (n + h) * std::cos(lat) * std::cos(lon);
  p.y = (n + h) * std::cos(lat) * std::sin(lon);
  p.z = (n * (1.0 - e2) + h) * std::sin(lat);
  return p;
}

// A flight sample whose every field is distinct (k shifts them all).
void fill(ACF_INPUT& in, ACF_OUTPUT& out, int k) {
  in.dLatitude = 0;
  in.dLongitude = 0;
  in.fThrottle = 0.25f + 0.125f * k;
  out.CgEcef.x = kA + 100.0;
  out.dTime = 1.5 + k;
  out.dU = 101.25 + k;
  out.dV = -2.5;
  out.dW = 3.75;
  out.dHeightAboveGround = 950 + k;
  out.dAltitude = 1000 + k;
  out.dPhi = 0.1;
  out.dTheta = -0.05;
  out.dPsi = 1.2;
  out.dAlpha = 4.5;
  out.dBeta = -0.75;
  out.dPath = 2.25;
  out.dTAS = 100;
  out.dIAS = 90;
  out.dGroundSpeed = 95;
  out.dHorizGroundSpeed = 94;
  out.dVerticalSpeed = -1.5;
  out.dMach = 0.3;
  out.dP = 0.01;
  out.dQ = -0.02;
  out.dR = 0.03;
  out.dElevator = -3;
  out.dAileron = 1.5;
  out.dRudder = -0.5;
  out.dBall = 0.125;
  out.dTrack = 71;
  out.LoadFactor.x = 0.05;
  out.LoadFactor.y = -0.02;
  out.LoadFactor.z = 1.5;
  out.dThrust = 12000;
  out.dFuelMass = 800;
  out.dMass = 9000 + k;
  out.dLatitude = 0.001;
  out.dLongitude = -0.002;
  out.EarthAttitude.x = 0.11;
  out.EarthAttitude.y = 0.22;
  out.EarthAttitude.z = 0.33;
}

// The 35 values the text file carries for fill(k), written from the table
// of variables.
std::vector<double> expected_row(int k) {
  const double d = units::kRadToDeg;
  return {1.5 + k, 101.25 + k, -2.5, 3.75, 0, 0, 950.0 + k, 1000.0 + k, 0.1 * d, -0.05 * d, 1.2 * d,
          4.5,     -0.75,      2.25, 360,  324, 342, 338.4, -1.5, 0.3, 0.01, -0.02, 0.03, -3, 1.5, -0.5,
          0.125,   71,         0.05, -0.02, 1.5, 12000, 0.25 + 0.125 * k, 800, 9000.0 + k};
}
std::vector<double> expected_csv(int k) {
  const double g = 9.80665;
  return {1.5 + k, 0.001, -0.002, 1000.0 + k, 0, 0, -100, 101.25 + k, -2.5, 3.75, 0.05 * g, -0.02 * g, 0.5 * g,
          1,       0.33,  0.22,   0.11,       1.2, -0.05, 0.1, 0.01, -0.02, 0.03};
}

class FlightRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    config.MaxNumberOfRows = 30000;
    dir = tarn_test::make_temp_dir("flight");
  }
  // A record holding n samples of fill(0), fill(1), ...
  void Record(FLIGHT_RECORD& record, int n) {
    for (int k = 0; k < n; ++k) {
      ACF_INPUT in;
      ACF_OUTPUT out;
      fill(in, out, k);
      record.AddSample(in, out);
    }
  }
  // A load as the results tab asks for it: the record attached to the tab
  // and its replot request set.
  bool Load(FLIGHT_RECORD& record, const std::string& name) {
    record.pResults = &tab;
    tab.iReplotRequest = 1;
    return record.Load(name.c_str());
  }
  TARN_config config;
  std::string dir;
  ResultsGroup tab{0, 0, 1022, 711};
};

int open_descriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// ------------------------------------------------------------- files

TEST_F(FlightRecordTest, SavedTextFileHasTheHeaderAndTabEndedRows) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 3);
  const std::string name = dir + "/dir.v2/run";
  ASSERT_EQ(mkdir((dir + "/dir.v2").c_str(), 0755), 0);
  record.SaveAs(name.c_str());
  const std::vector<std::string> lines = lines_of(tarn_test::read_file(name));
  ASSERT_EQ(lines.size(), 4u);
  std::string header;
  for (const char* s : kShort) header += std::string(s) + "\t";
  EXPECT_EQ(lines[0], header);
  EXPECT_EQ(lines[0].substr(0, 6), "T\tU\tV\t");
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::vector<double> want = expected_row(k);
    std::string row;
    for (double v : want) row += fmt("%f", v) + "\t";
    // The start-point offsets come from the geodesy, not the literal 0.
    const std::vector<std::string> got = split(lines[k + 1], '\t');
    ASSERT_EQ(got.size(), 36u);  // 35 fields and the empty rest after the last tab
    EXPECT_EQ(got[35], "");
    for (int v = 0; v < 35; ++v) EXPECT_NEAR(std::stod(got[v]), want[v], 1e-6) << kShort[v];
    EXPECT_EQ(lines[k + 1].size(), row.size());
  }
  EXPECT_FALSE(tarn_test::read_file(dir + "/dir.v2/run.csv").empty());
}

TEST_F(FlightRecordTest, SavedCsvFileHasTheKeysAndTheEntityTypeText) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 2);
  const std::string name = dir + "/x.txt";
  record.SaveAs(name.c_str());
  const std::vector<std::string> lines = lines_of(tarn_test::read_file(dir + "/x.csv"));
  ASSERT_EQ(lines.size(), 3u);
  std::string header = kKeys[0];
  for (int i = 1; i < 23; ++i) header += std::string(";") + kKeys[i];
  EXPECT_EQ(lines[0], header);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::string& line = lines[k + 1];
    EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 22);
    EXPECT_NE(line.back(), ';');
    const std::vector<std::string> fields = split(line, ';');
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields[13], "1.2.222.1.2.1");
    const std::vector<double> want = expected_csv(k);
    for (int v = 0; v < 23; ++v) {
      if (v == 13) continue;
      EXPECT_NEAR(std::stod(fields[v]), want[v], 1e-6) << kKeys[v];
      EXPECT_EQ(fields[v].substr(fields[v].find('.') + 1).size(), 6u) << kKeys[v];  // "%lf"
    }
  }
}

// Whatever the record holds - zeros of either sign, values next to a
// rounding boundary of the sixth decimal, very large and very small values,
// infinities and not-a-numbers - the saved rows carry exactly printf's
// "%f" digits, across more rows than the writer keeps in one block.
TEST_F(FlightRecordTest, SavedRowsHoldPrintfsDigitsForEveryKindOfValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> values = {
      0.0,       -0.0,     -0.0000004, 0.0000005, 0.0000015, 2.0000025,   104.25,
      -273.15,   1e300,    -1.7e308,   inf,       -inf,      nan,         -nan,
      0.1 + 0.2, 49.9999995, 123456789.1234565, 5e-320, -1e-7, 1099511.6277765, 36000.5};
  const int rows = 150;
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, rows);
  ASSERT_EQ(record.iRows, rows);
  for (int r = 0; r < rows; ++r) {
    for (int v = 0; v < 35; ++v)
      record.dWyn[static_cast<long>(v) * record.iRowDim + r] = values[(v + 3 * r) % values.size()];
    for (int v = 0; v < 23; ++v)
      record.dWynWAT[static_cast<long>(v) * record.iRowWAT + r] = values[(v + 5 * r) % values.size()];
  }
  const std::string name = dir + "/awkward.txt";
  record.SaveAs(name.c_str());

  std::string text;
  for (const char* h : kShort) text += std::string(h) + "\t";
  text += "\n";
  std::string csv = kKeys[0];
  for (int v = 1; v < 23; ++v) csv += std::string(";") + kKeys[v];
  csv += "\n";
  for (int r = 0; r < rows; ++r) {
    for (int v = 0; v < 35; ++v) text += fmt("%f", record.Value(v, r)) + "\t";
    text += "\n";
    for (int v = 0; v < 23; ++v) {
      if (v == 13)
        csv += ";1.2.222.1.2.1";
      else
        csv += fmt(v == 0 ? "%lf" : ";%lf", record.CsvValue(v, r));
    }
    csv += "\n";
  }
  EXPECT_EQ(tarn_test::read_file(name), text);
  EXPECT_EQ(tarn_test::read_file(dir + "/awkward.csv"), csv);
}

TEST_F(FlightRecordTest, SaveAsNamesTheCsvFileAfterTheLastExtension) {
  struct Case {
    const char* name;
    const char* csv;
  };
  const Case cases[] = {
      {"x.txt", "x.csv"}, {"run", "run.csv"}, {"a.b.dat", "a.b.csv"}, {"flight.csv", "flight.csv"},
  };
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 1);
  ASSERT_EQ(mkdir((dir + "/dir.v2").c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = dir + "/dir.v2/";
    record.SaveAs((sub + c.name).c_str());
    const std::string csv = tarn_test::read_file(sub + c.csv);
    EXPECT_EQ(csv.substr(0, 20), "EntitySimulationTime");
    if (std::string(c.name) != c.csv) {
      EXPECT_EQ(tarn_test::read_file(sub + c.name).substr(0, 2), "T\t");
    }
  }
}

TEST_F(FlightRecordTest, ASavedFileLoadsBackToTheWrittenDecimals) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 12);
  const std::string name = dir + "/back.txt";
  record.SaveAs(name.c_str());
  FLIGHT_RECORD loaded(nullptr, &config);
  ASSERT_TRUE(Load(loaded, name));
  EXPECT_EQ(loaded.iRows, 12);
  EXPECT_EQ(loaded.iRowDim, 12);
  for (int r = 0; r < 12; ++r)
    for (int v = 0; v < 35; ++v) EXPECT_NEAR(loaded.Value(v, r), record.Value(v, r), 5e-7) << r << " " << v;
  // The same file with CR LF line ends and a short header loads alike.
  std::string text = tarn_test::read_file(name);
  text = "T\tU\n" + text.substr(text.find('\n') + 1);
  const std::string dos = dir + "/dos.txt";
  ASSERT_TRUE(tarn_test::write_file(dos, tarn_test::to_crlf(text)));
  FLIGHT_RECORD again(nullptr, &config);
  ASSERT_TRUE(Load(again, dos));
  ASSERT_EQ(again.iRows, 12);
  for (int v = 0; v < 35; ++v) EXPECT_NEAR(again.Value(v, 11), record.Value(v, 11), 5e-7) << v;
}

TEST_F(FlightRecordTest, ACommaDecimalLocaleWritesTheSameBytes) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 4);
  record.SaveAs((dir + "/c.txt").c_str());
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh makes this locale";
  record.SaveAs((dir + "/de.txt").c_str());
  FLIGHT_RECORD loaded(nullptr, &config);
  const bool ok = Load(loaded, (dir + "/de.txt"));
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(tarn_test::read_file(dir + "/de.txt"), tarn_test::read_file(dir + "/c.txt"));
  EXPECT_EQ(tarn_test::read_file(dir + "/de.csv"), tarn_test::read_file(dir + "/c.csv"));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(loaded.Value(1, 3), 104.25, 1e-9);
}

TEST_F(FlightRecordTest, RecordingWritesBothFilesWhenItFinishes) {
  FLIGHT_RECORD record(nullptr, &config);
  const std::string txt = dir + "/flight.txt", csv = dir + "/flight.csv";
  record.cFileName = txt.c_str();
  record.cCsvFileName = csv.c_str();
  Record(record, 2);
  record.StartRecording();  // a new flight: the rows before are dropped
  EXPECT_EQ(record.iFilesOpen, 1);
  EXPECT_EQ(record.iRows, 0);
  Record(record, 5);
  record.StartRecording();  // later INITIALIZE passes: the files stay, rows restart
  EXPECT_EQ(record.iRows, 0);
  Record(record, 3);
  EXPECT_LE(lines_of(tarn_test::read_file(txt)).size(), 1u);  // no rows before the flight ends
  record.FinishRecording();
  EXPECT_EQ(record.iFilesOpen, 0);
  EXPECT_EQ(record.iRows, 3);  // the rows stay
  EXPECT_EQ(lines_of(tarn_test::read_file(txt)).size(), 4u);
  EXPECT_EQ(lines_of(tarn_test::read_file(csv)).size(), 4u);
  const std::string before = tarn_test::read_file(txt);
  record.FinishRecording();  // closed: nothing more happens
  EXPECT_EQ(tarn_test::read_file(txt), before);
}

TEST_F(FlightRecordTest, AFlightEndedByTheProgramStillWritesItsFiles) {
  const std::string txt = dir + "/late.txt", csv = dir + "/late.csv";
  {
    FLIGHT_RECORD record(nullptr, &config);
    record.cFileName = txt.c_str();
    record.cCsvFileName = csv.c_str();
    record.StartRecording();
    Record(record, 4);
  }
  EXPECT_EQ(lines_of(tarn_test::read_file(txt)).size(), 5u);
  EXPECT_EQ(lines_of(tarn_test::read_file(csv)).size(), 5u);
}

// A recording that ends without a row (a refused start, a flight stopped
// before its recording window) writes nothing, whether it is finished by
// the flight's end or by the program's; the files of the flight before
// stay byte for byte and the note says so; with no files before, none are
// made. "Save results as ..." without rows writes nothing either.
TEST_F(FlightRecordTest, ARecordingWithoutRowsWritesNothingAndKeepsTheFilesBefore) {
  struct CASE {
    const char* what;
    bool files_before;
    bool ended_by_program;
    const char* note;
  };
  const CASE cases[] = {
      {"finished, files before", true, false, "No sample recorded: the previous flight record is kept"},
      {"finished, no files before", false, false, "No sample recorded: no flight record written"},
      {"ended by the program, files before", true, true, nullptr},
  };
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string txt = dir + "/empty" + std::to_string(n) + ".txt";
    const std::string csv = dir + "/empty" + std::to_string(n++) + ".csv";
    if (c.files_before) {
      ASSERT_TRUE(tarn_test::write_file(txt, "T\tU\t\n1.000000\t2.000000\t\n"));
      ASSERT_TRUE(tarn_test::write_file(csv, "EntitySimulationTime\n1.000000\n"));
    }
    {
      FLIGHT_RECORD record(nullptr, &config);
      record.cFileName = txt.c_str();
      record.cCsvFileName = csv.c_str();
      Record(record, 3);  // the flight before, in memory
      record.StartRecording();
      ASSERT_EQ(record.iFilesOpen, 1);
      if (!c.ended_by_program) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(record.FinishRecording());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.iFilesOpen, 0);
        EXPECT_EQ(record.sKeptNote, c.note);
        EXPECT_EQ(record.sWriteError, "");
      }
    }
    if (c.files_before) {
      EXPECT_EQ(tarn_test::read_file(txt), "T\tU\t\n1.000000\t2.000000\t\n");
      EXPECT_EQ(tarn_test::read_file(csv), "EntitySimulationTime\n1.000000\n");
    } else {
      struct stat st;
      EXPECT_NE(::stat(txt.c_str(), &st), 0);
      EXPECT_NE(::stat(csv.c_str(), &st), 0);
    }
  }

  FLIGHT_RECORD record(nullptr, &config);
  const std::string saved = dir + "/saved.txt";
  ASSERT_TRUE(tarn_test::write_file(saved, "kept\n"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(record.SaveAs(saved.c_str()));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(tarn_test::read_file(saved), "kept\n");
  EXPECT_NE(record.sWriteError.find("no flight rows to save"), std::string::npos) << record.sWriteError;
  // A new flight starts without the note.
  record.BeginFlight();
  EXPECT_EQ(record.sKeptNote, "");
}

// ------------------------------------------------------------- physics

TEST_F(FlightRecordTest, StartPointOffsetsAndAccelerationsFollowTheGeometry) {
  struct Case {
    const char* name;
    double lat_deg, lon_deg;
    double north, east, up;  // displacement of the centre of mass from the start point [m]
  };
  const Case cases[] = {
      {"100 m above 0/0", 0, 0, 0, 0, 100},
      {"north and up at 52N 21E", 52, 21, 2000, 0, 300},
      {"east at 33S 151E", -33.5, 151.2, 0, 1500, 0},
      {"west and down at 10N 75W", 10, -75, 0, -800, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double lat = c.lat_deg * kPi / 180, lon = c.lon_deg * kPi / 180;
    const VECTOR3 p0 = ecef(lat, lon, 0);
    // Local north, east and up unit vectors in Earth-fixed axes.
    const double n_[3] = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const double e_[3] = {-std::sin(lon), std::cos(lon), 0};
    const double u_[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    ACF_INPUT in;
    ACF_OUTPUT out;
    in.dLatitude = c.lat_deg;
    in.dLongitude = c.lon_deg;
    out.CgEcef.x = p0.x + c.north * n_[0] + c.east * e_[0] + c.up * u_[0];
    out.CgEcef.y = p0.y + c.north * n_[1] + c.east * e_[1] + c.up * u_[1];
    out.CgEcef.z = p0.z + c.north * n_[2] + c.east * e_[2] + c.up * u_[2];
    out.LoadFactor.z = 1;
    out.dTAS = 100;
    FLIGHT_RECORD record(nullptr, &config);
    record.AddSample(in, out);
    ASSERT_EQ(record.iRows, 1);
    EXPECT_NEAR(record.Value(4, 0), c.north, 1e-6);
    EXPECT_NEAR(record.Value(5, 0), c.east, 1e-6);
    EXPECT_NEAR(record.CsvValue(4, 0), c.north, 1e-6);
    EXPECT_NEAR(record.CsvValue(5, 0), c.east, 1e-6);
    EXPECT_NEAR(record.CsvValue(6, 0), -c.up, 1e-6);
    // Level unaccelerated flight: load factors (0, 0, 1) are no acceleration.
    for (int v : {10, 11, 12}) EXPECT_EQ(record.CsvValue(v, 0), 0.0) << v;
    EXPECT_NEAR(record.Value(14, 0), 360.0, 1e-12);  // 100 m/s in km/h
  }
}

// ------------------------------------------------------------- capacities

TEST_F(FlightRecordTest, RowCapacityFollowsTheSettingWithinTheCsvTable) {
  struct Case {
    int requested;
    int rows;
  };
  const Case cases[] = {{30000, 30000}, {100, 100}, {0, 30000}, {-5, 30000}, {36000, 36000}, {40000, 36000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    config.MaxNumberOfRows = c.requested;
    FLIGHT_RECORD record(nullptr, &config);
    EXPECT_EQ(record.iRowDim, c.rows);
    EXPECT_EQ(record.iRowWAT, 36000);
    record.cFileName = "";  // StartRecording sizes the tables even when it cannot open
    record.StartRecording();
    EXPECT_EQ(record.iRowDim, c.rows);
  }
}

// The flight that fills the record says so once, with the rows held and
// the model time they reach; the next flight starts without the note.
TEST_F(FlightRecordTest, SamplesBeyondTheCapacityAreDroppedAndThatIsSaidOnce) {
  config.MaxNumberOfRows = 5;
  FLIGHT_RECORD record(nullptr, &config);
  testing::internal::CaptureStderr();
  Record(record, 5);
  EXPECT_EQ(record.sCutNote, "");
  Record(record, 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(record.iRows, 5);
  EXPECT_EQ(record.Value(0, 4), 1.5 + 4);  // the first five kept
  const std::string note = "Flight record full: 5 rows held (to 5.50 s), later samples dropped";
  EXPECT_EQ(record.sCutNote, note);
  const size_t first = err.find("FLIGHT_RECORD: " + note + "\n");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("Flight record full", first + note.size()), std::string::npos) << err;

  record.BeginFlight();
  EXPECT_EQ(record.sCutNote, "");
  Record(record, 6);
  EXPECT_EQ(record.sCutNote, note);
  record.StartRecording();
  EXPECT_EQ(record.sCutNote, "");
}

TEST_F(FlightRecordTest, ALoadedFileDoesNotLimitTheNextFlight) {
  config.MaxNumberOfRows = 300;
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 100);
  const std::string name = dir + "/hundred.txt";
  record.SaveAs(name.c_str());
  ASSERT_TRUE(Load(record, name));
  EXPECT_EQ(record.iRowDim, 100);
  EXPECT_EQ(record.iRows, 100);
  // A flight without automatic recording starts.
  record.BeginFlight();
  EXPECT_EQ(record.iRows, 0);
  EXPECT_EQ(record.iRowDim, 300);
  Record(record, 250);
  EXPECT_EQ(record.iRows, 250);
  // Further INITIALIZE passes keep the samples' tables as they are.
  double* table = record.dWyn;
  record.BeginFlight();
  EXPECT_EQ(record.dWyn, table);
}

TEST_F(FlightRecordTest, ALargeLoadStopsAtTheCsvTableAndSamplesStayInside) {
  // Data lines of 35 zeros (short text: "0"); a file of more rows than the
  // table holds loads its first 36000 and says so, blank lines after the
  // last row do not count.
  std::string line;
  for (int v = 0; v < 35; ++v) line += "0\t";
  line += "\n";
  struct CASE {
    int rows;
    const char* after;  // text after the rows
    bool cut;
  };
  const CASE cases[] = {{36005, "", true}, {36001, "", true}, {36000, "\n \n", false}, {36000, "", false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.rows);
    std::string text = "T\n";
    text.reserve(text.size() + line.size() * c.rows + 8);
    for (int r = 0; r < c.rows; ++r) text += line;
    text += c.after;
    const std::string name = dir + "/large.txt";
    ASSERT_TRUE(tarn_test::write_file(name, text));
    FLIGHT_RECORD record(nullptr, &config);
    record.sCutNote = "a note of an earlier flight";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(record, name));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.iRowDim, 36000);
    EXPECT_EQ(record.iRows, 36000);
    const std::string note = name + ": only its first 36000 rows loaded";
    EXPECT_EQ(record.sCutNote, c.cut ? note : "");
    EXPECT_EQ(err.find("FLIGHT_RECORD: " + note) != std::string::npos, c.cut) << err;
    record.iRows = 35999;
    Record(record, 3);  // one more fits, then the tables are full
    EXPECT_EQ(record.iRows, 36000);
  }
}

// A file without a single row (empty, a header alone, blank lines after
// it, NUL bytes) is refused with "no rows" or the NUL byte's line, and the
// rows held stay, with the room they had.
TEST_F(FlightRecordTest, AFileWithoutRowsIsRefusedAndTheRowsStay) {
  std::string full;
  for (int v = 0; v < FLIGHT_RECORD::kVariables; ++v) full += std::to_string(v + 1) + "\t";
  struct CASE {
    const char* what;
    std::string text;
    const char* reason;  // sLoadError after "<name>: "
  };
  const CASE cases[] = {
      {"empty", "", "no rows (the file is empty)"},
      {"a header alone", "T\tU\tV\t\n", "no rows after its header line"},
      {"a header without its line end", "T\tU\tV", "no rows after its header line"},
      {"a header and blank lines", "T\tU\tV\t\n\n  \n\r\n", "no rows after its header line"},
      {"NUL bytes only", std::string(4096, '\0'), "line 1: a NUL byte (not a text file)"},
      {"NUL bytes after the header", "T\tU\n" + std::string(300, '\0') + "\n", "line 2: a NUL byte (not a text file)"},
      {"a NUL byte after a row's values", "T\n" + full + std::string(1, '\0') + "junk\n",
       "line 2: a NUL byte (not a text file)"},
      {"a NUL byte inside a value of the second row", "T\n" + full + "\n1" + std::string(1, '\0') + "5" + full.substr(1) + "\n",
       "line 3: a NUL byte (not a text file)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FLIGHT_RECORD record(nullptr, &config);
    Record(record, 3);
    const int room = record.iRowDim;
    const std::string name = dir + "/norows.txt";
    ASSERT_TRUE(tarn_test::write_file(name, c.text));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(record, name));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.sLoadError, name + ": " + c.reason);
    EXPECT_NE(err.find(record.sLoadError + "; the file is not loaded"), std::string::npos) << err;
    EXPECT_EQ(record.iRows, 3);
    EXPECT_EQ(record.iRowDim, room);
    EXPECT_EQ(record.Value(0, 2), 3.5);
  }
}

// ------------------------------------------------------------- failures

TEST_F(FlightRecordTest, FilesThatCannotBeOpenedAreReportedAndNothingLeaks) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 2);
  const std::string txt = dir + "/ok.txt";
  const std::string bad_csv = dir + "/missing/flight.csv";
  record.cFileName = txt.c_str();
  record.cCsvFileName = bad_csv.c_str();
  const int fds = open_descriptors();
  testing::internal::CaptureStderr();
  record.StartRecording();
  record.StartRecording();  // the next INITIALIZE pass tries again
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(record.iFilesOpen, 0);
  EXPECT_EQ(open_descriptors(), fds);  // the text file was closed each time
  EXPECT_NE(err.find("Problem with opening the CSV file " + bad_csv + "\n"), std::string::npos);

  const std::string ok_csv = dir + "/flight.csv";
  record.cCsvFileName = ok_csv.c_str();
  record.StartRecording();
  EXPECT_EQ(record.iFilesOpen, 1);
  record.FinishRecording();

  const std::string bad_txt = dir + "/missing/flight.txt";
  record.cFileName = bad_txt.c_str();
  testing::internal::CaptureStderr();
  record.StartRecording();
  record.SaveAs(bad_txt.c_str());
  const bool loaded = Load(record, bad_txt);
  const std::string err2 = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(record.iFilesOpen, 0);
  const std::string message = "Problem with opening the file " + bad_txt + "\n";
  size_t count = 0;
  for (size_t at = err2.find(message); at != std::string::npos; at = err2.find(message, at + 1)) ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(open_descriptors(), fds);
}

TEST_F(FlightRecordTest, AFailedLoadKeepsTheRows) {
  FLIGHT_RECORD record(nullptr, &config);
  Record(record, 4);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(record, (dir + "/nothing.txt")));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(record.iRows, 4);
  EXPECT_EQ(record.Value(0, 3), 4.5);
}

// Each row on its own line: a short, long or non-numeric row refuses the
// file with its line number, and the rows held stay.
TEST_F(FlightRecordTest, RowsThatAreNotKVariablesNumbersOnTheirOwnLineAreRefused) {
  std::string full;
  for (int v = 0; v < FLIGHT_RECORD::kVariables; ++v) full += std::to_string(v + 1) + "\t";
  std::string short_row;
  for (int v = 0; v < 3; ++v) short_row += std::to_string(v + 1) + " ";
  std::string random_bytes;
  for (int i = 0; i < 4000; ++i) random_bytes += static_cast<char>((i * 7919 + 13) % 256);
  struct CASE {
    const char* what;
    std::string text;
    bool loaded;
    const char* reason;  // part of sLoadError
    int rows;            // rows after the load (4 held before)
  };
  const CASE cases[] = {
      {"two full rows", "T\n" + full + "\n\n" + full + "\n", true, "", 2},
      {"a row split over two lines", "T\n1 2 3\n4 5\n", false, "line 2: 3 values instead of 35", 4},
      {"a short second row", "T\n" + full + "\n" + short_row + "\n", false, "line 3: 3 values instead of 35", 4},
      {"a long row", "T\n" + full + "36\n", false, "line 2: more than 35 values", 4},
      {"a word in a row", "T\n" + full + "\n1 2 x\n", false, "line 3: a value that is not a finite number", 4},
      {"nan in a row", "T\n" + full.substr(0, full.size() - 3) + "nan\n", false, "line 2: a value that is not a finite", 4},
      {"random bytes", "T\n" + random_bytes, false, "line ", 4},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FLIGHT_RECORD record(nullptr, &config);
    Record(record, 4);
    const std::string name = dir + "/rows.txt";
    ASSERT_TRUE(tarn_test::write_file(name, c.text));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load(record, name), c.loaded);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.iRows, c.rows);
    if (!c.loaded) {
      EXPECT_NE(record.sLoadError.find(name + ": " + c.reason), std::string::npos) << record.sLoadError;
      EXPECT_NE(err.find(record.sLoadError), std::string::npos) << err;
      EXPECT_EQ(tab.iReplotRequest, 0);
    } else {
      EXPECT_EQ(record.Value(34, 1), 35.0);
    }
  }
  // A pipe is not opened: it would wait for a writer.
  const std::string pipe = dir + "/pipe.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  FLIGHT_RECORD record(nullptr, &config);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(record, pipe));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Problem with opening the file " + pipe), std::string::npos);
}

TEST_F(FlightRecordTest, ALoadActsOnlyOnTheTabsReplotRequest) {
  FLIGHT_RECORD source(nullptr, &config);
  Record(source, 20);
  const std::string name = dir + "/asked.txt";
  source.SaveAs(name.c_str());
  struct Case {
    const char* name;
    bool attached;
    int request;
    const char* file;
    bool loaded;
    int rows_after;     // the record holds 4 rows before
    int request_after;  // a loaded file keeps the request for the plot
  };
  const Case cases[] = {
      {"no tab", false, 1, "asked.txt", false, 4, 1},
      {"no request", true, 0, "asked.txt", false, 4, 0},
      {"asked", true, 1, "asked.txt", true, 20, 1},
      {"asked, file missing", true, 1, "gone.txt", false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FLIGHT_RECORD record(c.attached ? &tab : nullptr, &config);
    Record(record, 4);
    tab.iReplotRequest = c.request;
    testing::internal::CaptureStderr();
    EXPECT_EQ(record.Load((dir + "/" + c.file).c_str()), c.loaded);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.iRows, c.rows_after);
    EXPECT_EQ(tab.iReplotRequest, c.request_after);
    EXPECT_EQ(err.find("Problem with opening the file") != std::string::npos, std::string(c.file) == "gone.txt");
  }
}

TEST_F(FlightRecordTest, BuildingFillsTheTabsChoicesWithTheDisplayNames) {
  FLIGHT_RECORD record(&tab, &config);
  Fl_Choice* choices[6] = {tab.chcX, tab.chcY[0], tab.chcY[1], tab.chcY[2], tab.chcY[3], tab.chcY[4]};
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    ASSERT_EQ(choices[c]->size() - 1, 35);  // the items and the menu's end mark
    EXPECT_STREQ(choices[c]->text(0), "Time [s]");
    EXPECT_STREQ(choices[c]->text(14), "True airspeed [km:h]");
    EXPECT_STREQ(choices[c]->text(34), "Total mass [kg]");
    EXPECT_EQ(choices[c]->value(), c);  // "X" at time, "Y" choice k at item k
  }
  // A second build does not add the names again.
  record.Release();
  record.BuildTables();
  EXPECT_EQ(tab.chcY[2]->size() - 1, 35);
}

TEST_F(FlightRecordTest, TablesAreTracedWhenMadeAndReleased) {
  config.MaxNumberOfRows = 77;
  testing::internal::CaptureStderr();
  {
    FLIGHT_RECORD record(nullptr, &config);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("init tabs - iRowDim = 77\ninit tabs - iRowWAT = 36000\n"), std::string::npos);
  for (const char* table : {"dWyn", "cNamesShort", "cNamesWyn", "dWynWAT", "cNamesWAT"}) {
    EXPECT_NE(err.find(std::string(" Delete tab: ") + table + " address = "), std::string::npos) << table;
  }
  EXPECT_LT(err.find(" Delete tab: dWyn "), err.find(" Delete tab: cNamesShort "));
  EXPECT_LT(err.find(" Delete tab: cNamesWyn "), err.find(" Delete tab: dWynWAT "));
}

}  // namespace
