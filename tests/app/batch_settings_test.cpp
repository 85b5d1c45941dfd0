// Batch runs with each setting of the batch parameter file away from its
// default: the second aero data set, calibrated airspeeds, and every pilot,
// stability-augmentation and actuator switch alone. Each run of the F-16
// over one grid point (3000 m, 180 m/s) must show in its results file that
// the analysis used the setting.
//
// The sample's pilot and augmentation gains are the data's defaults, zero:
// closing those loops adds channel states that never reach a surface, and an
// actuator alone is a lag in series with a constant command. On the sample
// the closed-loop aircraft roots are therefore the open-loop ones. A copy of
// the sample with its c.g. at 0.30 chord (all five modes exist) and gains on
// every channel shows what each switch does: the roots of its results file
// are the roots of the closed loop that the test builds itself from the
// open-loop linear model and the channel equations, and they move the way
// the channel implies (a rate damper damps its mode, an attitude-holding
// pilot stiffens his axis).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "linalg.h"
#include "simulation/acf_records.h"
#include "simulation/stab_records.h"
#include "tests/analysis/analysed_run.h"
#include "tests/app/batch_process.h"
#include "tests/support/test_support.h"

namespace {

using tarn_batch_test::RUN;
using tarn_batch_test::run_batch;
using ROOT = std::complex<double>;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
constexpr double kAltitude_m = 3000;
constexpr double kAirspeed_m_s = 180;
using units::kRadToDeg;

// The batch file's value lines after the grid.
struct SETTINGS {
  int airspeed_type = 0;  // 0 TAS, 1 CAS
  int aero_set = 0;
  int pilot[3] = {};
  int sas[3] = {};
  int actuator[3] = {};
};

std::string triple(const int* v) {
  return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

std::string batch_text(const SETTINGS& s) {
  std::ostringstream t;
  t << "# invented batch run\n"
    << kAltitude_m << " " << kAltitude_m << " 0\n"
    << kAirspeed_m_s << " " << kAirspeed_m_s << " 0\n"
    << "10\n"
    << s.airspeed_type << "\n"
    << s.aero_set << "\n"
    << "0\n"
    << triple(s.pilot) << "\n"
    << triple(s.sas) << "\n"
    << triple(s.actuator) << "\n"
    << "out/res.txt\n";
  return t.str();
}

// One row of a mode table: H, Mach, TAS, EAS, IAS, Re, Im.
struct MODE_ROW {
  double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, re = 0, im = 0;
  ROOT root() const { return {re, im}; }
  double zeta() const { return -re / std::abs(root()); }
};

// The roots of one part of a results file (open loop or "FCS results"): the
// first row of each mode table, by the table's title, and the rows of the
// unidentified-roots table, where the closed loop's rows named "channel
// root" (roots of channel states no aircraft state drives) are apart.
struct ROOTS {
  std::map<std::string, MODE_ROW> mode;
  std::vector<MODE_ROW> unclaimed;
  std::vector<MODE_ROW> channel;
  bool Has(const std::string& m) const { return mode.count(m) != 0; }
  const MODE_ROW& Of(const std::string& m) const { return mode.at(m); }
  // Every root the part prints but the channel roots.
  std::vector<ROOT> All() const {
    std::vector<ROOT> z;
    for (const auto& m : mode) z.push_back(m.second.root());
    for (const MODE_ROW& r : unclaimed) z.push_back(r.root());
    return z;
  }
};

// What a results file says: the set named, the open-loop roots and, when a
// closed-loop part follows, its roots.
struct RESULTS {
  std::string set_name;
  ROOTS open, closed;
  bool closed_loop = false;
};

RESULTS parse(const std::string& text) {
  static const char* const kModes[] = {"PHUGOID", "SHORT PERIOD", "DUTCH ROLL", "ROLL", "SPIRAL",
                                       "ROLL - SPIRAL"};
  RESULTS r;
  std::istringstream in(text);
  std::string line;
  std::string table;  // the mode table being read, "" elsewhere
  bool unclaimed = false;
  bool closed_part = false;  // the file's open-loop tables come first, then each kind's "FCS" ones
  while (std::getline(in, line)) {
    const std::string head = "Results for: \"";
    const size_t at = line.find(head);
    if (at != std::string::npos && r.set_name.empty()) {
      const size_t end = line.find('"', at + head.size());
      r.set_name = line.substr(at + head.size(), end - at - head.size());
    }
    std::string title = line;
    title.erase(0, title.find_first_not_of(" \t"));
    if (title.find("FCS results") == 0) r.closed_loop = closed_part = true;
    if (title.find("Trim results") == 0) table.clear();
    if (title.find("nidentified and unstable roots") != std::string::npos) {
      unclaimed = true;
      closed_part = title.find("FCS") == 0;
      table.clear();
    }
    for (const char* m : kModes)
      if (title == m) {
        table = m;
        unclaimed = false;
      }
    ROOTS& part = closed_part ? r.closed : r.open;
    MODE_ROW m;
    if ((unclaimed || !table.empty()) &&
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &m.h, &m.mach, &m.tas, &m.eas, &m.ias, &m.re,
                    &m.im) == 7) {
      if (unclaimed) {
        (line.find("channel root") != std::string::npos ? part.channel : part.unclaimed).push_back(m);
      } else if (!part.Has(table)) {
        part.mode[table] = m;
      }
    }
  }
  return r;
}

// International standard atmosphere density ratio below 11 km.
double isa_sigma(double h_m) {
  const double t_ratio = (288.15 - 0.0065 * h_m) / 288.15;
  return std::pow(t_ratio, 9.80665 / (287.05287 * 0.0065) - 1.0);
}

// ---------------------------------------------------------------- fixture

// The F-16 with its one mass element moved to 0.30 chord and gains on every
// channel: rate dampers that damp (elevator and ailerons deflect for a
// negative moment, the rudder for a nose-left one), pilots that hold pitch
// and bank, and a yaw pilot whose gain is positive like theirs: its error
// is the sideslip velocity itself, since with the rudder's sign (trailing
// edge left positive) a sideslip from the right is taken out by a negative
// deflection.
constexpr double kMac_m = 3.450336;
constexpr double kFixtureXcg = 0.30;
constexpr double kKq = 0.1, kKp = 0.02, kKr = 0.3;
constexpr double kPilotK[3] = {0.5, 0.5, 0.005};
constexpr double kPilotRollLead_s = 0.5;

AIRPLANE_DATA& fixture_gains(AIRPLANE_DATA& a) {
  a.Masses[0].x = (0.35 - kFixtureXcg) * kMac_m;
  a.FCS.SAS.K_q = kKq;
  a.FCS.SAS.K_p = kKp;
  a.FCS.SAS.K_r = kKr;
  a.FCS.Pilot.Pitch.K_2 = kPilotK[0];
  a.FCS.Pilot.Roll.K_2 = kPilotK[1];
  a.FCS.Pilot.Yaw.K_2 = kPilotK[2];
  // The fixture's own lead of the bank hold (the program's default), not
  // the sample's.
  a.FCS.Pilot.Roll.Tau_3 = kPilotRollLead_s;
  return a;
}

// The fixture's data folder (written once) and its aircraft read back.
struct FIXTURE {
  std::string folder;
  sample_run::AIRCRAFT data;
};
const FIXTURE& fixture() {
  static FIXTURE f = [] {
    FIXTURE x;
    sample_run::AIRCRAFT sample = sample_run::load("f16/");
    EXPECT_TRUE(sample);
    if (!sample) return x;
    EXPECT_GE(sample->Airplane.NConfig, 1);
    fixture_gains(sample->Airplane);
    x.folder = tarn_test::make_temp_dir("settings_f16") + "/";
    testing::internal::CaptureStderr();
    sample->WriteTxt(x.folder.c_str());
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    x.data.reset(new TARN_DATA);
    const int read = x.data->ReadTxt(x.folder.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, 0);
    if (read != 0) x.data.reset();
    return x;
  }();
  return f;
}

// The open-loop linear model of the fixture at the grid point, from an
// analysis in this process.
struct OPEN_MODEL {
  bool ok = false;
  double a[8][8] = {};
  double b[8][3] = {};  // per degree
};
const OPEN_MODEL& open_model() {
  static OPEN_MODEL m = [] {
    OPEN_MODEL o;
    const FIXTURE& f = fixture();
    if (!f.data) return o;
    analysed_run::RUN r;
    r.data.reset(new TARN_DATA);
    testing::internal::CaptureStderr();
    const int read = r.data->ReadTxt(f.folder.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, 0);
    if (read != 0) return o;
    const int started = r.Start("", kAltitude_m, kAirspeed_m_s, 1);
    EXPECT_EQ(started, 0) << r.out;
    if (started != 0) return o;
    const TRIM_POINT& t = r.result().Trim;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) o.a[i][j] = t.dA[i][j];
      for (int j = 0; j < 3; ++j) o.b[i][j] = t.dB[i][j];
    }
    o.ok = true;
    return o;
  }();
  return m;
}

// Eigenvalues of an n x n row-major matrix.
std::vector<ROOT> roots_of(const std::vector<double>& a, int n) {
  alglib::real_2d_array m;
  m.setlength(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = a[static_cast<size_t>(i * n + j)];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  EXPECT_TRUE(alglib::rmatrixevd(m, n, 0, wr, wi, vl, vr));
  std::vector<ROOT> z;
  for (int i = 0; i < n; ++i) z.emplace_back(wr[i], wi[i]);
  return z;
}

double distance_to(const std::vector<ROOT>& set, ROOT z) {
  double best = 1e300;
  for (const ROOT& w : set) best = std::fmin(best, std::abs(w - z));
  return best;
}

// The closed loop of the open-loop model x' = A x + B d (d the deflections
// in degrees) with the switched channels, from their equations: per axis the
// command u [rad] is the pilot's correction -(x1 + x3) plus the augmentation
// (K q; the lag state; K r + the lag state), the surface follows u at once or
// through the actuator lag x' = (K u - x)/T. Perturbations of the trim point:
// constant commands drop out.
std::vector<ROOT> closed_form_roots(const OPEN_MODEL& m, const AIRPLANE_DATA& a, const SETTINGS& s) {
  const FCS_PARAMS& f = a.FCS;
  const PILOT_MODEL_AXIS* pilot[3] = {&f.Pilot.Pitch, &f.Pilot.Roll, &f.Pilot.Yaw};
  const int held[3] = {LIN_THETA, LIN_PHI, LIN_V};  // pitch, bank, sideslip velocity
  const int fed[3] = {LIN_Q, LIN_P, LIN_R};
  const double sas_k[3] = {f.SAS.K_q, f.SAS.K_p, f.SAS.K_r};
  const double sas_t[3] = {f.SAS.Tau_q, f.SAS.Tau_p, f.SAS.Tau_r};
  const double act_k[3] = {f.Actuator.K_e, f.Actuator.K_a, f.Actuator.K_r};
  const double act_t[3] = {f.Actuator.Tau_e, f.Actuator.Tau_a, f.Actuator.Tau_r};

  // State places: 8 rigid, then per axis pilot x1..x5, SAS lag, actuator.
  int n = 8;
  int pilot0[3], lag[3], act[3];
  for (int k = 0; k < 3; ++k) {
    pilot0[k] = s.pilot[k] ? (n += 5) - 5 : -1;
    lag[k] = (s.sas[k] && k > 0) ? n++ : -1;  // the pitch damper has no state
    act[k] = s.actuator[k] ? n++ : -1;
  }
  std::vector<double> x(static_cast<size_t>(n * n), 0.0);
  auto at = [&](int r, int c) -> double& { return x[static_cast<size_t>(r * n + c)]; };
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) at(r, c) = m.a[r][c];

  for (int k = 0; k < 3; ++k) {
    std::vector<double> u(static_cast<size_t>(n), 0.0);  // command row [rad]
    if (pilot0[k] >= 0) {
      const PILOT_MODEL_AXIS& p = *pilot[k];
      const int x1 = pilot0[k], x2 = x1 + 1, x3 = x1 + 2, x4 = x1 + 3, x5 = x1 + 4, y = held[k];
      const double a0 = 1.0 / (p.Tau_1 * p.Tau_2), a1 = (p.Tau_1 + p.Tau_2) / (p.Tau_1 * p.Tau_2);
      const double b0 = p.K_2 * a0, b1 = p.K_2 * p.Tau_3 * a0;
      // error e = -y for the attitudes, +y for the sideslip velocity; Pade
      // delay x5' = (2/T)(2e - x5); delayed error x5 - e.
      const double e = k == 2 ? 1.0 : -1.0;
      at(x5, y) = 4.0 * e / p.TD;
      at(x5, x5) = -2.0 / p.TD;
      at(x1, x1) = -a1;
      at(x1, x2) = 1.0;
      at(x1, x5) = b1;
      at(x1, y) = -e * b1;
      at(x2, x1) = -a0;
      at(x2, x5) = b0;
      at(x2, y) = -e * b0;
      at(x3, x4) = 1.0;  // the remnant's own oscillator
      at(x4, x3) = -p.Omega * p.Omega;
      at(x4, x4) = -p.Zeta;
      u[static_cast<size_t>(x1)] -= 1.0;
      u[static_cast<size_t>(x3)] -= 1.0;
    }
    if (s.sas[k]) {
      if (k != 1) u[static_cast<size_t>(fed[k])] += sas_k[k];  // the proportional part
      if (lag[k] >= 0) {
        at(lag[k], fed[k]) = sas_k[k] / sas_t[k];
        at(lag[k], lag[k]) = -1.0 / sas_t[k];
        u[static_cast<size_t>(lag[k])] += 1.0;
      }
    }
    // The surface [deg] as a row over the states.
    std::vector<double> d(static_cast<size_t>(n), 0.0);
    if (act[k] >= 0) {
      for (int c = 0; c < n; ++c) at(act[k], c) += act_k[k] / act_t[k] * u[static_cast<size_t>(c)];
      at(act[k], act[k]) += -1.0 / act_t[k];
      d[static_cast<size_t>(act[k])] = kRadToDeg;
    } else {
      for (int c = 0; c < n; ++c) d[static_cast<size_t>(c)] = kRadToDeg * u[static_cast<size_t>(c)];
    }
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < n; ++c) at(r, c) += m.b[r][k] * d[static_cast<size_t>(c)];
  }
  return roots_of(x, n);
}

// A printed root agrees with a computed one within the file's four decimals
// and the differencing of the linear model.
double root_tolerance(ROOT z) { return 2e-3 + 0.01 * std::abs(z); }

// ---------------------------------------------------------------- runs

// Runs the batch file on a data folder in a fresh working folder; the
// results text.
std::string run_text(const std::string& folder, const SETTINGS& s) {
  const std::string home = tarn_test::make_temp_dir("settings_home");
  const std::string work = tarn_test::make_temp_dir("settings_work");
  EXPECT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  const std::string file = work + "/run.txt";
  EXPECT_TRUE(tarn_test::write_file(file, batch_text(s)));
  const RUN run = run_batch({"F16", folder, "1", file}, work, home);
  EXPECT_TRUE(run.ended) << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  return tarn_test::read_file(work + "/out/res.txt");
}

// The default run of a folder, made once.
const RESULTS& defaults_of(const std::string& folder) {
  static std::map<std::string, RESULTS> done;
  auto it = done.find(folder);
  if (it == done.end()) it = done.emplace(folder, parse(run_text(folder, SETTINGS()))).first;
  return it->second;
}

const char* const kLongitudinal[] = {"PHUGOID", "SHORT PERIOD"};
const char* const kLateral[] = {"DUTCH ROLL", "ROLL", "SPIRAL"};

// The modes named keep their open-loop roots (to the file's decimals).
template <size_t N>
void unchanged(const RESULTS& run, const char* const (&modes)[N]) {
  for (const char* m : modes) {
    ASSERT_TRUE(run.open.Has(m)) << m;
    ASSERT_TRUE(run.closed.Has(m)) << m;
    EXPECT_NEAR(run.closed.Of(m).re, run.open.Of(m).re, 1e-4) << m;
    EXPECT_NEAR(run.closed.Of(m).im, run.open.Of(m).im, 1e-4) << m;
  }
}

SETTINGS with_pilot(int i) {
  SETTINGS s;
  s.pilot[i] = 1;
  return s;
}
SETTINGS with_sas(int i, bool actuator = false) {
  SETTINGS s;
  s.sas[i] = 1;
  s.actuator[i] = actuator ? 1 : 0;
  return s;
}
SETTINGS with_actuator(int i) {
  SETTINGS s;
  s.actuator[i] = 1;
  return s;
}

// ------------------------------------------------------ the sample's runs

struct CASE {
  const char* name;
  SETTINGS settings;
  // Checks of the run's results against the default run's.
  std::function<void(const RESULTS& run, const RESULTS& defaults)> check;
};
void PrintTo(const CASE& c, std::ostream* os) { *os << c.name; }

// The closed loop was analysed, and with the sample's zero gains of that
// channel (and an actuator that only lags a constant command) every root
// it prints is an open-loop root.
void closed_loop_as_open(const RESULTS& run, const RESULTS& defaults) {
  EXPECT_FALSE(defaults.closed_loop);
  EXPECT_TRUE(run.closed_loop);
  EXPECT_EQ(run.set_name, defaults.set_name);
  const std::vector<ROOT> closed = run.closed.All();
  EXPECT_FALSE(closed.empty());
  const std::vector<ROOT> open = run.open.All();
  for (const ROOT& z : closed) EXPECT_LT(distance_to(open, z), 1e-4) << z;
  for (const auto& m : run.open.mode) EXPECT_TRUE(run.closed.Has(m.first)) << m.first;
}

// The closed loop was analysed and the F-16's channel (each has a gain of
// its own) moved roots: some root it prints is none of the open loop's.
void closed_loop_moves_roots(const RESULTS& run, const RESULTS& defaults) {
  EXPECT_FALSE(defaults.closed_loop);
  EXPECT_TRUE(run.closed_loop);
  const std::vector<ROOT> closed = run.closed.All(), open = run.open.All();
  ASSERT_FALSE(closed.empty());
  double farthest = 0.0;
  for (const ROOT& z : closed) farthest = std::max(farthest, distance_to(open, z));
  EXPECT_GT(farthest, 0.01);
}

class BatchSettings : public testing::TestWithParam<CASE> {};

TEST(BatchSample, GainsOfPilotsAndAugmentationAreTheSamplesOwn) {
  // Why the light sample's closed loop equals its open loop, and the
  // F-16's channels move its roots: the first flight's holds and dampers.
  for (const char* folder : {"f16/", "light/"}) {
    sample_run::AIRCRAFT sample = sample_run::load(folder);
    ASSERT_TRUE(sample) << folder;
    const FCS_PARAMS& f = sample->Airplane.FCS;
    const bool f16 = folder == std::string("f16/");
    EXPECT_EQ(f.SAS.K_q, f16 ? 0.3 : 0.0) << folder;
    EXPECT_EQ(f.Pilot.Pitch.K_2, f16 ? 1.5 : 0.0) << folder;
    EXPECT_EQ(f.SAS.K_p, f16 ? 0.25 : 0.0) << folder;
    EXPECT_EQ(f.SAS.K_r, f16 ? 0.5 : 0.0) << folder;
    EXPECT_EQ(f.Pilot.Roll.K_2, f16 ? 0.7 : 0.0) << folder;
    EXPECT_EQ(f.Pilot.Yaw.K_2, f16 ? 0.005 : 0.0) << folder;
  }
}

TEST_P(BatchSettings, TheAnalysisUsesTheSetting) {
  const RESULTS& defaults = defaults_of(kF16);
  ASSERT_TRUE(defaults.open.Has("PHUGOID"));
  EXPECT_NEAR(defaults.open.Of("PHUGOID").tas, kAirspeed_m_s, 0.05);
  const std::string text = run_text(kF16, GetParam().settings);
  const RESULTS run = parse(text);
  ASSERT_TRUE(run.open.Has("PHUGOID")) << text;
  GetParam().check(run, defaults);
}

const CASE kCases[] = {
    {"SecondAeroSet",
     [] {
       SETTINGS s;
       s.aero_set = 1;
       return s;
     }(),
     [](const RESULTS& run, const RESULTS& defaults) {
       // The results are the second set's, under its own name, and its
       // tables give another phugoid.
       EXPECT_NE(run.set_name, defaults.set_name);
       EXPECT_FALSE(run.set_name.empty());
       EXPECT_NE(run.open.Of("PHUGOID").re, defaults.open.Of("PHUGOID").re);
       EXPECT_FALSE(run.closed_loop);
     }},
    {"CalibratedAirspeed",
     [] {
       SETTINGS s;
       s.airspeed_type = 1;
       return s;
     }(),
     [](const RESULTS& run, const RESULTS&) {
       // 180 m/s is the indicated (calibrated) speed; the true airspeed is
       // higher by about 1/sqrt(sigma) at 3000 m, and EAS = TAS sqrt(sigma).
       const MODE_ROW& p = run.open.Of("PHUGOID");
       EXPECT_NEAR(p.ias, kAirspeed_m_s, 0.5);
       const double root_sigma = std::sqrt(isa_sigma(kAltitude_m));
       EXPECT_GT(p.tas, kAirspeed_m_s + 10);
       EXPECT_NEAR(p.eas, p.tas * root_sigma, 0.01 * p.eas);
       EXPECT_NEAR(p.tas, kAirspeed_m_s / root_sigma, 0.03 * p.tas);
     }},
    {"PilotPitch", with_pilot(0), closed_loop_moves_roots},
    {"PilotRoll", with_pilot(1), closed_loop_moves_roots},
    {"PilotYaw", with_pilot(2), closed_loop_moves_roots},
    {"SasPitch", with_sas(0), closed_loop_moves_roots},
    {"SasRoll", with_sas(1), closed_loop_moves_roots},
    {"SasYaw", with_sas(2), closed_loop_moves_roots},
    {"ActuatorPitch", with_actuator(0), closed_loop_as_open},
    {"ActuatorRoll", with_actuator(1), closed_loop_as_open},
    {"ActuatorYaw", with_actuator(2), closed_loop_as_open},
};

INSTANTIATE_TEST_SUITE_P(Each, BatchSettings, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CASE>& info) { return std::string(info.param.name); });

// ------------------------------------------------------ the fixture's runs

struct GAIN_CASE {
  const char* name;
  SETTINGS settings;
  // What the switch does to the printed roots (open and closed parts of the
  // run) and to the test's own closed loop of it (roots).
  std::function<void(const RESULTS& run, const std::vector<ROOT>& roots)> effect;
};
void PrintTo(const GAIN_CASE& c, std::ostream* os) { *os << c.name; }

class BatchGains : public testing::TestWithParam<GAIN_CASE> {};

TEST_P(BatchGains, TheClosedLoopRootsAreTheChannelsOwn) {
  const FIXTURE& f = fixture();
  ASSERT_TRUE(f.data);
  const OPEN_MODEL& m = open_model();
  ASSERT_TRUE(m.ok);
  const std::string text = run_text(f.folder, GetParam().settings);
  const RESULTS run = parse(text);
  ASSERT_TRUE(run.closed_loop) << text;

  // The open loop of the run is the test's open-loop model, every mode
  // named.
  std::vector<double> a(64);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) a[static_cast<size_t>(i * 8 + j)] = m.a[i][j];
  const std::vector<ROOT> open = roots_of(a, 8);
  for (const char* mode : {"PHUGOID", "SHORT PERIOD", "DUTCH ROLL", "ROLL", "SPIRAL"})
    EXPECT_TRUE(run.open.Has(mode)) << mode;
  for (const ROOT& z : run.open.All()) EXPECT_LT(distance_to(open, z), root_tolerance(z)) << z;

  // Every closed-loop root the file prints is a root of the closed loop
  // built here from the channel equations.
  const std::vector<ROOT> closed = closed_form_roots(m, f.data->Airplane, GetParam().settings);
  const std::vector<ROOT> printed = run.closed.All();
  EXPECT_GE(printed.size(), 4u) << text;
  for (const ROOT& z : printed) EXPECT_LT(distance_to(closed, z), root_tolerance(z)) << z << "\n" << text;
  // The channel roots are the switched channels' own (the remnant filter),
  // or the zeros of the states of the channels that are off, which the
  // closed loop built here leaves out; none is a mode.
  for (const MODE_ROW& r : run.closed.channel) {
    const ROOT z = r.root();
    EXPECT_TRUE(std::abs(z) < 1e-4 || distance_to(closed, z) < root_tolerance(z)) << z << "\n" << text;
    for (const auto& m : run.closed.mode) EXPECT_GT(std::abs(m.second.root() - z), 1e-4) << m.first << " " << z;
  }
  GetParam().effect(run, closed);
}

// Whether the set has a root with |z| below limit, oscillatory or real.
bool has_slow_root(const std::vector<ROOT>& set, double limit, bool oscillatory) {
  for (const ROOT& z : set)
    if (std::abs(z) < limit && (z.imag() != 0.0) == oscillatory) return true;
  return false;
}

const GAIN_CASE kGainCases[] = {
    {"SasPitch", with_sas(0),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       // Pitch-rate feedback damps the short period and leaves the lateral
       // modes alone.
       ASSERT_TRUE(run.closed.Has("SHORT PERIOD"));
       EXPECT_GT(run.closed.Of("SHORT PERIOD").zeta(), run.open.Of("SHORT PERIOD").zeta() + 0.1);
       unchanged(run, kLateral);
     }},
    {"SasRoll", with_sas(1),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       // Roll-rate feedback speeds up the roll subsidence.
       ASSERT_TRUE(run.closed.Has("ROLL"));
       EXPECT_LT(run.closed.Of("ROLL").re, run.open.Of("ROLL").re - 0.2);
       unchanged(run, kLongitudinal);
     }},
    {"SasYaw", with_sas(2),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       // The yaw damper damps the Dutch roll.
       ASSERT_TRUE(run.closed.Has("DUTCH ROLL"));
       EXPECT_GT(run.closed.Of("DUTCH ROLL").zeta(), run.open.Of("DUTCH ROLL").zeta() + 0.2);
       unchanged(run, kLongitudinal);
     }},
    {"PilotPitch", with_pilot(0),
     [](const RESULTS& run, const std::vector<ROOT>& roots) {
       // Holding the pitch attitude takes out the phugoid's slow oscillation
       // (two real roots remain) and stiffens the short period.
       ASSERT_TRUE(has_slow_root(std::vector<ROOT>{run.open.Of("PHUGOID").root()}, 0.5, true));
       EXPECT_FALSE(has_slow_root(roots, 0.5, true));
       EXPECT_FALSE(run.closed.Has("PHUGOID"));
       ASSERT_TRUE(run.closed.Has("SHORT PERIOD"));
       EXPECT_GT(std::abs(run.closed.Of("SHORT PERIOD").root()),
                 1.3 * std::abs(run.open.Of("SHORT PERIOD").root()));
       unchanged(run, kLateral);
     }},
    {"PilotRoll", with_pilot(1),
     [](const RESULTS& run, const std::vector<ROOT>& roots) {
       // Holding the bank takes out the spiral's slow drift: no slow real
       // root is left.
       ASSERT_TRUE(run.open.Has("SPIRAL"));
       ASSERT_LT(std::fabs(run.open.Of("SPIRAL").re), 0.5);
       EXPECT_FALSE(has_slow_root(roots, 0.5, false));
       EXPECT_FALSE(run.closed.Has("SPIRAL"));
       ASSERT_TRUE(run.closed.Has("ROLL"));
       EXPECT_GT(std::fabs(run.closed.Of("ROLL").re - run.open.Of("ROLL").re), 0.2);
       unchanged(run, kLongitudinal);
     }},
    {"PilotYaw", with_pilot(2),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       // Holding the sideslip velocity stiffens and damps the Dutch roll.
       ASSERT_TRUE(run.closed.Has("DUTCH ROLL"));
       const MODE_ROW &o = run.open.Of("DUTCH ROLL"), &c = run.closed.Of("DUTCH ROLL");
       EXPECT_GT(std::abs(c.root()), 1.2 * std::abs(o.root()));
       EXPECT_GT(c.zeta(), o.zeta() + 0.01);
       unchanged(run, kLongitudinal);
     }},
    {"ActuatorPitch", with_actuator(0),
     [](const RESULTS& run, const std::vector<ROOT>& roots) {
       // A lag in series with a constant command moves no aircraft root;
       // it adds its own at -1/T.
       unchanged(run, kLongitudinal);
       unchanged(run, kLateral);
       const ACTUATOR_PARAMS& act = fixture().data->Airplane.FCS.Actuator;
       EXPECT_LT(distance_to(roots, ROOT(-1.0 / act.Tau_e, 0.0)), 1e-9);
     }},
    {"ActuatorRoll", with_actuator(1),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       unchanged(run, kLongitudinal);
       unchanged(run, kLateral);
     }},
    {"ActuatorYaw", with_actuator(2),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       unchanged(run, kLongitudinal);
       unchanged(run, kLateral);
     }},
    {"SasPitchThroughItsActuator", with_sas(0, true),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       // Inside a loop the actuator's lag does move the roots: the damped
       // short period is not the one of the damper without actuator.
       ASSERT_TRUE(run.closed.Has("SHORT PERIOD"));
       const MODE_ROW& c = run.closed.Of("SHORT PERIOD");
       EXPECT_GT(c.zeta(), run.open.Of("SHORT PERIOD").zeta() + 0.1);
       const std::vector<ROOT> direct = closed_form_roots(open_model(), fixture().data->Airplane, with_sas(0));
       EXPECT_GT(distance_to(direct, c.root()), 3.0 * root_tolerance(c.root()));
       unchanged(run, kLateral);
     }},
    {"SasYawThroughItsActuator", with_sas(2, true),
     [](const RESULTS& run, const std::vector<ROOT>&) {
       ASSERT_TRUE(run.closed.Has("DUTCH ROLL"));
       const MODE_ROW& c = run.closed.Of("DUTCH ROLL");
       EXPECT_GT(c.zeta(), run.open.Of("DUTCH ROLL").zeta() + 0.2);
       const std::vector<ROOT> direct = closed_form_roots(open_model(), fixture().data->Airplane, with_sas(2));
       EXPECT_GT(distance_to(direct, c.root()), 3.0 * root_tolerance(c.root()));
       unchanged(run, kLongitudinal);
     }},
};

INSTANTIATE_TEST_SUITE_P(Each, BatchGains, testing::ValuesIn(kGainCases),
                         [](const testing::TestParamInfo<GAIN_CASE>& info) { return std::string(info.param.name); });

}  // namespace
