// The sample performance data files in data/perf/: each is the performance
// data file that the main program writes for a sample aircraft (its first
// aerodynamic data set), made here through the same filling and writer.
#pragma once

#include <string>

// Sample aircraft folders below data/ and the file each gives in data/perf/.
// The figures a data folder does not carry (the main program fills them from
// its range-and-endurance settings before it writes the file).
struct PERF_SAMPLE {
  const char* aircraft;  // folder below data/, e.g. "f16/"
  const char* file;      // file below data/perf/, e.g. "f16.txt"
  int engine_type;       // AIRPLANE_DATA::ENGINE_*
  double fuel_kg;        // fuel mass
  double sfc;            // kg/(daN h) for a jet, kg/(kW h) for a propeller
};
constexpr int kPerfSampleCount = 2;
extern const PERF_SAMPLE kPerfSamples[kPerfSampleCount];

// Reads the aircraft text folder, completes it with the sample's figures (the
// take-off mass is the sum of the aircraft's mass elements) and writes its
// performance data file to out_path. 0 on success, 1 when the folder cannot
// be read or the file cannot be written.
int write_perf_sample(const std::string& aircraft_folder, const PERF_SAMPLE& sample,
                      const std::string& out_path);
