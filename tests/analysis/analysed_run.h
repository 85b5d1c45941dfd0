// A headless driver whose executive analyses the stability of every
// trimmed start (the analysis installed, its report going into a temporary
// folder), with the model's traces swallowed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "analysis/stability_analysis.h"
#include "simulation/symul.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace analysed_run {

struct RUN {
  sample_run::AIRCRAFT data;
  STABILITY_ANALYSIS analysis;
  std::unique_ptr<sample_run::QuietRun> run;
  std::string folder;  // ends with '/'
  std::string out;     // standard output of the last initialisation
  LQR_CONTROL* regulator = nullptr;  // handed to the executive with its gains loaded

  ACF_INPUT& in() { return run->in(); }
  ACF_OUTPUT& result() { return run->out(); }
  SYMUL* model() { return dynamic_cast<SYMUL*>(run->driver->acf.Model()); }
  std::string report() const { return tarn_test::read_file(folder + "stab.out"); }

  // Trims (and, with analyse, analyses) the aircraft at H, V. loops: the
  // ten switches or null. Returns the driver's Initialize result.
  int Start(const char* aircraft, double h, double v, int analyse, int report = 0,
            const int* loops = nullptr, const STAB_POINT* reference = nullptr) {
    if (!data) data = sample_run::load(aircraft);
    if (!data) return -100;
    if (folder.empty()) folder = tarn_test::make_temp_dir("stab") + "/";
    ACF_RUN_OPTIONS o;
    o.dAltitude = h;
    o.dAirspeed = v;
    o.iTrimOnInit = 1;
    o.dGear = 0.0;
    run.reset(new sample_run::QuietRun(&data->Airplane, o));
    run->driver->acf.SetAnalysis(&analysis);
    ACF_INPUT& i = in();
    i.iAnalysis = analyse;
    i.iReport = report;
    std::snprintf(i.cDataDir, sizeof i.cDataDir, "%s", folder.c_str());
    if (loops)
      for (int k = 0; k < LOOP_COUNT; ++k) i.iLoop[k] = loops[k];
    i.iClosedLoop = loops ? 1 : 0;
    i.pRefPoint = reference;
    if (regulator) {
      i.pLqr = regulator;
      i.iLqrState = 1;
    }
    testing::internal::CaptureStdout();
    const int r = run->Initialize();
    out = testing::internal::GetCapturedStdout();
    return r;
  }
};

}  // namespace analysed_run
