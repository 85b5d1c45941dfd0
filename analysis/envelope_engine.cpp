/*
 * Adapts the analysis engine to the envelope code's interfaces. The trim source runs a trim-only
 * point with all loop switches off and rejects trims beyond the set's maximum angle of attack. The
 * runner fills the engine's input once and steps its executive on every pass.
 */
#include "analysis/envelope_engine.h"

#include <cstdio>

ENGINE_TRIM_SOURCE::ENGINE_TRIM_SOURCE(ANALYSIS_ENGINE& engine, const char* folder) : engine_(engine) {
  std::snprintf(folder_, sizeof folder_, "%s", folder ? folder : "");
}

int32_t ENGINE_TRIM_SOURCE::TrimPoint(double V, double H, int set, TRIM_POINT* point) {
  const int32_t off[LOOP_COUNT] = {};
  engine_.iAnalysisKind = ANALYSIS_ENGINE::KIND_TRIM;
  engine_.AnalysePoint(folder_, V, H, set, off, ANALYSIS_ENGINE::REPORT_NEW);
  // The trim is copied, so lowering its status leaves the engine's Trim record unchanged. point
  // may be null when only the status is wanted.
  TRIM_POINT t = engine_.Trim;
  if (t.iStatus >= 0 &&
      alpha_beyond_max(engine_.pAirplane, set, t.dX0[LIN_U], t.dX0[LIN_W], t.dMach, t.dTAS, t.dH))
    t.iStatus = -1;
  if (point != nullptr) *point = t;
  return t.iStatus;
}

ENGINE_RUNNER::ENGINE_RUNNER(ANALYSIS_ENGINE& engine, const char* folder) : engine_(engine) {
  ACF_INPUT& in = *engine_.Input;
  in.pAirplane = engine_.pAirplane;
  in.pLqr = engine_.pLqr;
  in.iAeroType = engine_.iAeroType;
  std::snprintf(in.cDataDir, sizeof in.cDataDir, "%s", folder ? folder : "");
  in.iReport = 0;
}

void ENGINE_RUNNER::Pass() {
  // The synthetic clock goes on from the engine's last pass.
  engine_.Input->dRealTime += ANALYSIS_ENGINE::kPassClock_s;
  engine_.Acf->UpdateTerrain(engine_.Input, engine_.Output);
  engine_.Acf->Step(engine_.Input, engine_.Output);
  std::fflush(stderr);
}
