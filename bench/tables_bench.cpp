// Cost of the table lookups of the flight simulation: TAB_DATA::Value through
// the flight-variable vector for one-, two- and three-dimensional linear
// tables, and one evaluation of all 29 tables of an aerodynamic set built from
// compact matrices. Arguments cycle through 64 flight states inside and a
// little beyond the grids.
#include <benchmark/benchmark.h>

#include <vector>

#include "aircraft_data/aero_data.h"
#include "aircraft_data/tab_data.h"
#include "foundation/units.h"

namespace {

// Returns n evenly spaced values from first to last, both ends included. For grid(30, -10, 30) the
// step is 40/29, about 1.379. Every call here uses at least 7 points.
std::vector<double> grid(int n, double first, double last) {
  std::vector<double> g(n);
  for (int i = 0; i < n; ++i) g[i] = first + (last - first) * i / (n - 1);
  return g;
}

// Deterministic pseudo-random numbers in [0, 1).
struct LCG {
  // The seed is fixed, so every new LCG repeats the same sequence.
  unsigned state = 12345u;
  double Next() {
    // Unsigned arithmetic wraps, so this is the recurrence modulo 2^32.
    state = state * 1664525u + 1013904223u;
    // Keeps the top 24 bits and scales them by 2^-24. The largest value is 16777215/16777216,
    // which stays below 1.
    return (state >> 8) * (1.0 / 16777216.0);
  }
};

// This must be a power of two, because `i & (kStates - 1)` cycles through 0 to 63 in place of a
// modulo.
constexpr int kStates = 64;

// Flight states: Mach 0.1..0.95, alpha -8..24 deg, sideslip, rates and
// deflections in their usual ranges, radians alongside degrees.
std::vector<std::vector<double>> flight_states() {
  LCG rng;
  std::vector<std::vector<double>> states(kStates, std::vector<double>(kFlightVarCount));
  const double deg = units::kDegToRad;
  for (auto& v : states) {
    v[FV_MACH] = 0.1 + 0.85 * rng.Next();
    // TAS follows from Mach with a fixed 340 m/s.
    v[FV_TAS] = v[FV_MACH] * 340.0;
    v[FV_RHO] = 0.6 + 0.6 * rng.Next();
    v[FV_ALT] = 8000.0 * rng.Next();
    // Eight angles in degrees, each drawn over its own span; alpha runs from -8 to 24.
    const double degs[8] = {-8 + 32 * rng.Next(),  -10 + 20 * rng.Next(), -60 + 120 * rng.Next(),
                            -40 + 80 * rng.Next(), -30 + 60 * rng.Next(), -25 + 50 * rng.Next(),
                            -30 + 60 * rng.Next(), -20 + 40 * rng.Next()};
    for (int k = 0; k < 8; ++k) {
      // The indexing relies on each angle's degree and radian slots sitting two apart from those
      // of the next angle.
      v[FV_ALPHA_DEG + 2 * k] = degs[k];
      v[FV_ALPHA_RAD + 2 * k] = degs[k] * deg;
    }
  }
  return states;
}

// Returns n values in [-0.5, 0.5). A new generator starts on each call, so equal sizes give equal
// tables.
std::vector<double> values(size_t n) {
  LCG rng;
  std::vector<double> v(n);
  for (double& x : v) x = rng.Next() - 0.5;
  return v;
}

// The states are built before the timed loop, so only Value is measured; each iteration counts as
// one item.
void run_lookups(benchmark::State& state, TAB_DATA& table) {
  const auto states = flight_states();
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.Value(states[i++ & (kStates - 1)].data()));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TabDataValue1D(benchmark::State& state) {
  const auto alpha = grid(30, -10, 30);
  const auto val = values(alpha.size());
  const int par[3] = {FV_ALPHA_DEG, FV_NONE, FV_NONE};
  TAB_DATA t;
  // The unused second and third axes get nullptr and 0.
  t.Set(1, par, val.data(), 1.0, alpha.data(), 30, nullptr, 0, nullptr, 0);
  run_lookups(state, t);
}
BENCHMARK(BM_TabDataValue1D);

void BM_TabDataValue2D(benchmark::State& state) {
  const auto mach = grid(8, 0.1, 0.9);
  const auto alpha = grid(30, -10, 30);
  // Holds 8 × 30 = 240 values; the 3D table below holds 8 × 30 × 7 = 1680.
  const auto val = values(mach.size() * alpha.size());
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
  TAB_DATA t;
  t.Set(2, par, val.data(), 1.0, mach.data(), 8, alpha.data(), 30, nullptr, 0);
  run_lookups(state, t);
}
BENCHMARK(BM_TabDataValue2D);

void BM_TabDataValue3D(benchmark::State& state) {
  const auto mach = grid(8, 0.1, 0.9);
  const auto alpha = grid(30, -10, 30);
  const auto dh = grid(7, -25, 25);
  const auto val = values(mach.size() * alpha.size() * dh.size());
  const int par[3] = {FV_MACH, FV_ALPHA_DEG, FV_DH_DEG};
  TAB_DATA t;
  t.Set(3, par, val.data(), 1.0, mach.data(), 8, alpha.data(), 30, dh.data(), 7);
  run_lookups(state, t);
}
BENCHMARK(BM_TabDataValue3D);

// An aerodynamic set of data type 0: 30 alpha x 8 Mach nodes, three planes
// per rate and sideslip section, five per control section; Alfa_max and
// the six alpha-dot / beta-dot tables set directly.
struct AERO_SET_FIXTURE {
  // aero and ctrl keep raw pointers into these vectors, so the vectors must not grow after the two
  // tables are set.
  std::vector<double> aero_rows, ctrl_rows, alpha, mach;
  AERO_TABLE aero;
  CTRL_TABLE ctrl;
  AERO_DATA data;

  AERO_SET_FIXTURE() : alpha(grid(30, -10, 30)), mach(grid(8, 0.1, 0.9)) {
    LCG rng;
    const int na = 30, nm = 8;
    const double sections[4][3] = {{-5, 0, 5}, {-20, 0, 20}, {-30, 0, 30}, {-20, 0, 20}};
    // Appends one plane of 8 × 30 = 240 rows, Mach outer and alpha inner. Columns 0 and 1 hold
    // alpha and Mach, columns 2 to 5 are zero except the chosen column, and columns 6 to 11 are
    // random.
    auto aero_plane = [&](int column, double value) {
      for (int m = 0; m < nm; ++m) {
        for (int a = 0; a < na; ++a) {
          double row[12] = {alpha[a], mach[m], 0, 0, 0, 0};
          if (column >= 0) row[column] = value;
          for (int c = 6; c < 12; ++c) row[c] = rng.Next();
          aero_rows.insert(aero_rows.end(), row, row + 12);
        }
      }
    };
    // One base plane with every section column zero, then 4 sections × 3 values, makes 13 planes.
    // This matches the row count na * nm * 13 given below.
    aero_plane(-1, 0.0);
    for (int s = 0; s < 4; ++s) {
      // The four sections take consecutive columns starting at AT_BETA.
      for (double v : sections[s]) aero_plane(AT_BETA + s, v);
    }
    const double deflections[5] = {-20, -10, 0, 10, 20};
    // Same layout as aero_plane with 11 columns: alpha, Mach, three section columns and six random
    // ones.
    auto ctrl_plane = [&](int column, double value) {
      for (int m = 0; m < nm; ++m) {
        for (int a = 0; a < na; ++a) {
          double row[11] = {alpha[a], mach[m], 0, 0, 0};
          row[column] = value;
          for (int c = 5; c < 11; ++c) row[c] = rng.Next();
          ctrl_rows.insert(ctrl_rows.end(), row, row + 11);
        }
      }
    };
    // 3 controls × 5 deflections makes 15 planes, which matches na * nm * 15.
    for (int column : {CT_ELEVATOR, CT_RUDDER, CT_AILERON}) {
      for (double d : deflections) ctrl_plane(column, d);
    }
    aero = {aero_rows.data(), alpha.data(), mach.data(), na, nm, 3, 3, 3, 3,
            na * nm * 13,     AT_NCOLS};
    ctrl = {ctrl_rows.data(), alpha.data(), mach.data(), na, nm, 5, 5, 5, na * nm * 15, CT_NCOLS};
    data.BuildTables(3.0, 10.0, aero, ctrl);
    // Set after BuildTables, so this table replaces whatever BuildTables made for Alfa_max.
    const auto alfa_max = values(mach.size());
    const int mach_code[3] = {FV_MACH, FV_NONE, FV_NONE};
    data.AeroChar[AC_Alfa_max]->Set(1, mach_code, alfa_max.data(), 1.0, mach.data(), nm, nullptr, 0,
                                    nullptr, 0);
    const auto prim = values(mach.size() * alpha.size());
    const int mach_alpha[3] = {FV_MACH, FV_ALPHA_DEG, FV_NONE};
    // The range is inclusive and every table in it shares the same values array.
    for (int i = AC_Cmda_prim; i <= AC_Cndb_prim; ++i) {
      data.AeroChar[i]->Set(2, mach_alpha, prim.data(), 1.0, mach.data(), nm, alpha.data(), na,
                            nullptr, 0);
    }
    INTERP_OPTIONS clamp_all;
    data.SetInterpOptions(clamp_all);
  }
};

// The fixture and the states are built before the timed loop. Each iteration evaluates AC_COUNT
// tables, so the item count is iterations × AC_COUNT.
void BM_AeroSetAll29Tables(benchmark::State& state) {
  AERO_SET_FIXTURE fx;
  const auto states = flight_states();
  unsigned i = 0;
  for (auto _ : state) {
    const double* v = states[i++ & (kStates - 1)].data();
    double sum = 0.0;
    // Summing the results keeps every Value call live through the one DoNotOptimize.
    for (int t = 0; t < AC_COUNT; ++t) sum += fx.data.AeroChar[t]->Value(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * AC_COUNT);
}
BENCHMARK(BM_AeroSetAll29Tables);

}  // namespace
