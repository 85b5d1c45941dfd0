// The analysis engine (ANALYSIS_ENGINE) as the envelope search's source of
// level-flight trims and as the executive of the regular turns: the
// application hands these to the envelope, range and turn handlers.
//
// ENGINE_TRIM_SOURCE runs ANALYSIS_ENGINE::AnalysePoint in trim mode with
// every loop switch off; a trim whose angle of attack (from the trimmed
// body velocities) lies beyond the set's maximum is rated -1 even when the
// model did not flag it, as happens when the forward speed is so low that
// the model reports no angle of attack. ENGINE_RUNNER steps the engine's
// own executive with the engine's records.
#pragma once

#include <cstdint>

#include "analysis/analysis_engine.h"
#include "analysis/envelope_trim.h"

class ENGINE_TRIM_SOURCE : public TRIM_SOURCE {
 public:
  // folder: the data folder handed to the engine (its report goes there).
  ENGINE_TRIM_SOURCE(ANALYSIS_ENGINE& engine, const char* folder);
  int32_t TrimPoint(double V, double H, int set, TRIM_POINT* point) override;

 private:
  ANALYSIS_ENGINE& engine_;
  char folder_[ANALYSIS_ENGINE::kNameSize] = {};
};

class ENGINE_RUNNER : public CONDITION_RUNNER {
 public:
  // The engine's aircraft data, regulator and folder go into its input.
  ENGINE_RUNNER(ANALYSIS_ENGINE& engine, const char* folder);
  ACF_INPUT& Input() override { return *engine_.Input; }
  ACF_OUTPUT& Output() override { return *engine_.Output; }
  void Pass() override;

 private:
  ANALYSIS_ENGINE& engine_;
};
