// The readers under fuzzing, one function per target, shared by the libFuzzer
// programs (fuzz/*_fuzz.cpp, built by "make fuzz") and by the regression test
// that replays the committed crash inputs (tests/fuzz/). Each target writes
// the input where its reader expects a file, reads it, and then works on
// whatever was loaded as the programs do: lookups of every table (ordinary,
// NaN and infinite arguments, every order and extrapolation flag), the
// aerodynamic data checker and the performance data built from the aircraft.
//
// Every target returns its reader's verdict (0 read, non-zero refused), so a
// replayed input can be checked against the verdict it must give.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/perf_data.h"
#include "aircraft_data/tab_data.h"
#include "aircraft_data/tarn_data.h"
#include "aircraft_data/thrust_data.h"
#include "foundation/interpolation.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/flight_record_rows.h"
#include "surface_grid/grid_arrays.h"

namespace tarn_fuzz {

namespace fs = std::filesystem;

inline bool write_bytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty input may come without a buffer at all.
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Flight-variable vectors every table is looked up with: ordinary values,
// zeros, NaN and both infinities, and values far outside any grid.
inline std::vector<std::vector<double>> probe_vectors() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::vector<double>> v;
  std::vector<double> typical(kFlightVarCount);
  for (int i = 0; i < kFlightVarCount; ++i) typical[i] = 0.3 + 0.7 * i;
  typical[FV_ALT] = 4000.0;
  v.push_back(typical);
  for (double x : {0.0, nan, inf, -inf, 1e300, -1e300}) v.emplace_back(kFlightVarCount, x);
  return v;
}

// Looks a table up with every probe, at its nodes, and with every order and
// extrapolation flag; restores its own settings afterwards.
inline double probe_table(TAB_DATA& t) {
  static const std::vector<std::vector<double>> probes = probe_vectors();
  double sum = 0.0;
  const int extr[3] = {t.iExtr[0], t.iExtr[1], t.iExtr[2]};
  const int order[3] = {t.iOrder[0], t.iOrder[1], t.iOrder[2]};
  for (int o : {1, 2, 3}) {
    for (int e : {0, 1}) {
      for (int axis = 0; axis < 3; ++axis) {
        t.iOrder[axis] = o;
        t.iExtr[axis] = e;
      }
      for (const std::vector<double>& v : probes) sum += t.Value(v.data(), kFlightVarCount);
      const double* grids[3] = {t.dTab_X, t.dTab_Y, t.dTab_Z};
      const int counts[3] = {t.NX, t.NY, t.NZ};
      double at[3] = {0.0, 0.0, 0.0};
      for (int axis = 0; axis < 3; ++axis) {
        if (grids[axis] && counts[axis] > 0) at[axis] = grids[axis][counts[axis] / 2];
      }
      if (t.iDim >= 1 && t.iDim <= 3) sum += t.GetValue(at[0], at[1], at[2]);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    t.iExtr[axis] = extr[axis];
    t.iOrder[axis] = order[axis];
  }
  return sum;
}

// Everything the programs do with a loaded aircraft's tables: lookups of the
// coefficient tables, the characteristic sets and the thrust, the checker,
// and the performance data built from each set.
inline double exercise_aircraft(TARN_DATA& d) {
  double sum = 0.0;
  for (AERO_SET& set : d.Airplane.Aero) {
    for (int i = 0; i < set.AeroData.NAeroChar; ++i) sum += probe_table(*set.AeroData.AeroChar[i]);
    AERO_CHAR_SET& c = set.AeroCharSet;
    TAB_DATA** arrays[9] = {c.AeroChar0, c.AeroCharBeta, c.AeroCharQ, c.AeroCharP, c.AeroCharR,
                            c.CtrlChar0, c.CtrlCharElev, c.CtrlCharRud, c.CtrlCharAil};
    for (TAB_DATA** a : arrays) {
      if (!a) continue;
      for (int i = 0; i < AERO_CHAR_SET::kCoeffCount; ++i) {
        if (a[i]) sum += probe_table(*a[i]);
      }
    }
  }
  if (d.Airplane.Thrust) {
    sum += probe_table(*d.Airplane.Thrust);
    for (const std::vector<double>& v : probe_vectors()) sum += d.Airplane.Thrust->Value(v[0], v[3]);
  }
  DataAnalyzer checker;
  for (int i = 0; i < kAnalyserRanges; ++i) checker.Ranges[i] = {-1.0 - i, 1.0 + i};
  checker.Analyse(d.Airplane);
  sum += checker.Report(DataAnalyzer::kAllMessages).size();
  for (int set : {1, 2}) {
    TARN_PERF_DATA perf;
    perf.SetFromAircraft(d, set);
    sum += perf.dCD0 + perf.dPmax;
  }
  return sum;
}

// ------------------------------------------------------------ the targets

// A table file, read as a coefficient table and as a thrust file.
inline int table_file(const uint8_t* data, size_t size, const std::string& work_dir) {
  const std::string name = "table.txt";
  if (!write_bytes(work_dir + "/" + name, data, size)) return -1;
  TAB_DATA table;
  const int result = table.Read((work_dir + "/").c_str(), name.c_str(), 1.5);
  probe_table(table);
  THRUST_DATA thrust;
  thrust.Read((work_dir + "/" + name).c_str(), 1.0);
  probe_table(thrust);
  thrust.Value(0.5, 1000.0);
  return result;
}

// The files of the text data folder the folder target mutates, one at a time;
// the first input byte picks the file (modulo the count), the rest is the
// file's new content.
inline const std::vector<std::string>& folder_files() {
  static const std::vector<std::string> files = {
      "controls.cfg",       "landing_gear.cfg",   "gmas.cfg",          "power.cfg",
      "thrust.cfg",         "aero.cfg",           "aero2.cfg",         "aero/Cx.txt",
      "aero/Alfa_max.txt",  "aero/aero2.txt",     "aero/ctrl2.txt",    "aero/alfamax2.txt",
      "aero/Cmda_prim_ma2.txt"};
  return files;
}

// One file of a copy of the sample folder (fixture) replaced by the input,
// the folder read and the aircraft exercised; the file is put back after.
inline int text_folder(const uint8_t* data, size_t size, const std::string& work_dir,
                       const std::string& fixture) {
  const std::string folder = work_dir + "/folder/";
  std::error_code ec;
  if (!fs::exists(folder + "aero.cfg", ec)) {
    fs::create_directories(folder, ec);
    fs::copy(fixture, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ec);
    if (ec) return -1;
  }
  if (size < 1) return -1;
  const std::string& file = folder_files()[data[0] % folder_files().size()];
  const std::string path = folder + file;
  if (!write_bytes(path, data + 1, size - 1)) return -1;
  int result;
  {
    auto d = std::make_unique<TARN_DATA>();
    result = d->ReadTxt(folder.c_str());
    exercise_aircraft(*d);
  }
  fs::copy_file(fixture + "/" + file, path, fs::copy_options::overwrite_existing, ec);
  return result;
}

// An XML aircraft file.
inline int xml_aircraft(const uint8_t* data, size_t size, const std::string& work_dir) {
  const std::string path = work_dir + "/aircraft.xml";
  if (!write_bytes(path, data, size)) return -1;
  auto d = std::make_unique<TARN_DATA>();
  const int result = d->ReadXml(path.c_str());
  exercise_aircraft(*d);
  return result;
}

// The configuration file; its checker ranges then judge a loaded aircraft.
// The configuration always reads (defaults stand for what it lacks): 0.
inline int configuration(const uint8_t* data, size_t size, const std::string& work_dir,
                         TARN_DATA& aircraft) {
  const std::string path = work_dir + "/tarn.ini";
  if (!write_bytes(path, data, size)) return -1;
  auto config = std::make_unique<TARN_config>();
  std::snprintf(config->ini_path, sizeof config->ini_path, "%s", path.c_str());
  config->Read();
  DataAnalyzer checker;
  checker.SetRanges(config->Analyser);
  checker.Analyse(aircraft.Airplane);
  checker.Report(DataAnalyzer::kAllMessages);
  return 0;
}

// The performance data file; its polar and power table are then looked up
// as the Performance program does.
inline int performance_file(const uint8_t* data, size_t size, const std::string& work_dir) {
  const std::string path = work_dir + "/perf.txt";
  if (!write_bytes(path, data, size)) return -1;
  PERF_DATA_BASE perf;
  const int result = perf.Read(path.c_str());
  if (result == 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {0.0, 0.5, 1.2, nan, 1e300}) {
      if (perf.dPolarCL && perf.dPolarCD && perf.NAero > 0) {
        interp_linear_unsorted(perf.dPolarCL, perf.dPolarCD, perf.NAero, x, 1);
      }
      if (perf.dPar && perf.dAlt && perf.dPower && perf.NPar > 0 && perf.NAlt > 0) {
        interp_2d(perf.dPar, perf.dAlt, perf.dPower, perf.NPar, perf.NAlt, x, 1000.0 * x, 0, 1, 1,
                  1);
        interp_1d(perf.dAlt, perf.dPowerFirst, perf.NAlt, 1000.0 * x, 1, 1);
      }
      if (perf.dPpct && perf.dSFCtab && perf.NSFC > 0) {
        interp_linear_unsorted(perf.dPpct, perf.dSFCtab, perf.NSFC, x, 0);
      }
    }
  }
  return result;
}

// The surface grid's readers: the panel input (".INP") and panel data
// (".DAT") files, the panel-method data file (solver and evaluation sets)
// and its results file, each read from the bytes after the first, which
// picks the reader, into a grid set up as the program sets up its own
// (Init). The reader's verdict.
inline int surface_grid(const uint8_t* data, size_t size, const std::string& work_dir) {
  if (size < 1) return -1;
  const std::string path = work_dir + "/grid.dat";
  if (!write_bytes(path, data + 1, size - 1)) return -1;
  GridArrays grid;
  grid.Init();
  switch (data[0] % 5) {
    case 0: return grid.ReadInp(path.c_str());
    case 1: return grid.ReadDat(path.c_str());
    case 2: return grid.ReadPanelMethodDat(path.c_str(), 1);
    case 3: return grid.ReadPanelMethodDat(path.c_str(), 2);
    default: {
      const int read = grid.ReadResults(path.c_str());
      if (read == 0) grid.InterpolateCp();
      return read;
    }
  }
}

// A flight-record text file, read as the flight results tab loads it (35
// numbers a row, at most 36000 rows). An accepted file gives whole finite
// rows; a refused one names the line in error. Anything else aborts.
inline int flight_record(const uint8_t* data, size_t size, const std::string& work_dir) {
  constexpr int kVariables = 35, kMaxRows = 36000;
  const std::string path = work_dir + "/flight.txt";
  if (!write_bytes(path, data, size)) return -1;
  FILE* f = fopen_data_file(path.c_str());
  if (!f) return -1;
  std::vector<double> rows;
  std::string error;
  const bool read = read_flight_record_rows(f, kVariables, kMaxRows, rows, error);
  std::fclose(f);
  if (read) {
    if (!error.empty() || rows.empty() || rows.size() % kVariables != 0 || rows.size() > size_t{kMaxRows} * kVariables)
      std::abort();
    for (double v : rows) {
      if (!std::isfinite(v)) std::abort();
    }
    return 0;
  }
  // Refused: a line named, or no row at all.
  if (!rows.empty() || (error.rfind("line ", 0) != 0 && error.rfind("no rows", 0) != 0)) std::abort();
  return 1;
}

}  // namespace tarn_fuzz
