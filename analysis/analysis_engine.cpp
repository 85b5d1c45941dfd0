/*
 * Runs the aircraft model through single conditions and altitude–airspeed grids for trim,
 * open-loop and closed-loop stability analyses. Each condition is a run of Pass calls, each
 * setting the phase, advancing a clock and stepping the model: initialise passes until the model
 * reports the initialise phase, a callback that stores the outputs, then idle passes. AnalysePoint
 * and AnalyseEnvelope share one shape: an open-loop pass, then, in stability mode with any loop
 * switch set, a closed-loop pass that steps the FCS gains from 0 up to their saved values, logging
 * each step in SweepLog. GAIN_GUARD puts the gains back; grid tables are reused while the point
 * count is unchanged.
 */
#include "analysis/analysis_engine.h"

#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "foundation/memfun.h"
#include "simulation/lqr_control.h"

namespace {

// Both bounds are inclusive.
bool any_of(const int32_t* s, int first, int last) {
  for (int k = first; k <= last; ++k)
    if (s[k] != 0) return true;
  return false;
}

// Saves the nine sweep gains and puts them back on every way out.
class GAIN_GUARD {
 public:
  // Gains are saved at construction and restored in the destructor, so every return path leaves
  // the FCS gains as they were found.
  explicit GAIN_GUARD(ANALYSIS_ENGINE& engine) : engine_(engine) { engine_.GetGains(saved_); }
  ~GAIN_GUARD() { engine_.SetGains(saved_); }
  GAIN_GUARD(const GAIN_GUARD&) = delete;
  GAIN_GUARD& operator=(const GAIN_GUARD&) = delete;
  // Every gain := factor * its saved value.
  void Scale(double numerator, double denominator) {
    double g[ANALYSIS_ENGINE::kGainCount];
    // The factor is numerator/denominator applied to the saved value. For example, Scale(2, 4)
    // sets every gain to half its saved value.
    for (int k = 0; k < ANALYSIS_ENGINE::kGainCount; ++k) g[k] = numerator * saved_[k] / denominator;
    engine_.SetGains(g);
  }

 private:
  ANALYSIS_ENGINE& engine_;
  double saved_[ANALYSIS_ENGINE::kGainCount] = {};
};

template <class T>
T* new_table(int n) {
  // The trailing () value-initialises every element.
  return new T[static_cast<size_t>(n)]();
}

// The table of a grid of n points: the last grid's table when it was made
// for as many points (the grid writes every point again), else a new one.
template <class T>
void grid_table(T*& table, int32_t& points, int n, const char* name) {
  if (table != nullptr && points == n) return;
  delete_tab(table, name);
  table = new_table<T>(n);
  points = n;
}

template <class T>
void drop_table(T*& table, int32_t& points, const char* name) {
  // The point count is zeroed together with the release, so table and count stay consistent.
  delete_tab(table, name);
  points = 0;
}

}  // namespace

void TEXT_PROGRESS::Percent(int percent, const char* text) {
  // Only a change of percent prints a line, and the flush makes each line appear at once.
  if (stream_ == nullptr || percent == last_) return;
  last_ = percent;
  std::fprintf(stream_, "%s\n", text);
  std::fflush(stream_);
}

ANALYSIS_ENGINE::ANALYSIS_ENGINE(ACF_MODEL_FACTORY* factory) {
  Input = new ACF_INPUT();
  Output = new ACF_OUTPUT();
  Input->uPhase = PHASE_IDLE;
  Output->iPhase = PHASE_IDLE;
  Acf = new ("ACF") ACF(factory);
  // The model and the engine share analysis_, whose report-failure state AnalysePoint clears.
  Acf->SetAnalysis(&analysis_);
  iEnvelopeDone = 0;
  Input->dLatitude = -90.0;
  Input->dLongitude = 0.0;
  Input->fTemperature = 15.0f;
  Input->fPressure = 101325.0f;
  Input->bEngineOn = 1;
  Input->bTrimOnInit = 1;
  Input->iAnalysis = 1;
}

ANALYSIS_ENGINE::~ANALYSIS_ENGINE() {
  // The model is deleted before the Input and Output blocks it was stepped with.
  delete Acf;
  Acf = nullptr;
  delete Input;
  delete Output;
  Input = nullptr;
  Output = nullptr;
  FreeTables();
}

void ANALYSIS_ENGINE::FreeTables() {
  drop_table(EnvelTab, nEnvelTabPoints_, "EnvelTab");
  drop_table(StabilOut, nStabilOutPoints_, "StabilOut");
  drop_table(StabilOutFcs, nStabilOutFcsPoints_, "StabilOutFcs");
  drop_table(StabilOutRob, nStabilOutRobPoints_, "StabilOutRob");
}

void ANALYSIS_ENGINE::DropResults() {
  FreeTables();
  Trim = TRIM_POINT();
  Stab = STAB_POINT();
  StabFcs = STAB_POINT();
  StabPrev = STAB_POINT();
  // Both done flags drop, so nothing reports as computed after the tables are gone.
  iEnvelopeDone = 0;
  iPointDone = 0;
  SweepLog.clear();
}

// Counts points from min to max inclusive; a partial last step is dropped by truncation. For
// example, 0..100 at step 25 gives 5 points and at step 30 gives 4. A non-positive or NaN step, or
// max below min, gives 1; more than 1e6 steps gives 1000001.
int ANALYSIS_ENGINE::GridCount(double min, double max, double step) {
  if (!(step > 0.0)) return 1;
  const double n = (max - min) / step;
  if (!(n >= 0.0)) return 1;
  if (n > 1e6) return 1000001;
  return static_cast<int>(n) + 1;
}

void ANALYSIS_ENGINE::SetEnvelope(const char* folder, double vmin, double vmax, double hmin,
                                  double hmax, int nv, int nh, int aero_set) {
  std::snprintf(sName[0], sizeof sName[0], "%s", folder ? folder : "");
  dVmin = vmin;
  dVmax = vmax;
  dHmin = hmin;
  dHmax = hmax;
  nV = nv;
  nH = nh;
  iAeroSet = aero_set;
  // The spacing makes n points span min..max inclusive; for example, nH=5 from 0 to 1000 gives
  // 250. Fewer than 2 points give spacing 0.
  dDH = nH < 2 ? 0.0 : (dHmax - dHmin) / (nH - 1);
  dDV = nV < 2 ? 0.0 : (dVmax - dVmin) / (nV - 1);
}

// Records the pass, the current gains and the reference's eigenvalue real parts; the callers fill
// the result parts after the condition has run.
ANALYSIS_ENGINE::SWEEP_STEP ANALYSIS_ENGINE::LogStep(int pass, const STAB_POINT* reference) const {
  SWEEP_STEP step;
  step.iPass = pass;
  GetGains(step.dGains);
  if (reference)
    for (int r = 0; r < EIGEN_RESULT::kN; ++r) step.dRefRe[r] = reference->Eigen.dRe[r];
  return step;
}

void ANALYSIS_ENGINE::GetGains(double* g) const {
  // Without an airplane the gains read as zeros and SetGains does nothing, so GAIN_GUARD changes
  // nothing.
  if (pAirplane == nullptr) {
    for (int k = 0; k < kGainCount; ++k) g[k] = 0.0;
    return;
  }
  const FCS_PARAMS& f = pAirplane->FCS;
  // SetGains uses the same order, so an array read here can be written back unchanged.
  const double v[kGainCount] = {f.SAS.K_q,      f.SAS.K_p,         f.SAS.K_r,
                                f.Actuator.K_e, f.Actuator.K_a,    f.Actuator.K_r,
                                f.Pilot.Pitch.K_2, f.Pilot.Roll.K_2, f.Pilot.Yaw.K_2};
  for (int k = 0; k < kGainCount; ++k) g[k] = v[k];
}

void ANALYSIS_ENGINE::SetGains(const double* g) {
  if (pAirplane == nullptr) return;
  FCS_PARAMS& f = pAirplane->FCS;
  double* v[kGainCount] = {&f.SAS.K_q,      &f.SAS.K_p,         &f.SAS.K_r,
                           &f.Actuator.K_e, &f.Actuator.K_a,    &f.Actuator.K_r,
                           &f.Pilot.Pitch.K_2, &f.Pilot.Roll.K_2, &f.Pilot.Yaw.K_2};
  for (int k = 0; k < kGainCount; ++k) *v[k] = g[k];
}

void ANALYSIS_ENGINE::ClearSwitches() {
  for (int32_t& s : Input->iLoop) s = 0;
}

void ANALYSIS_ENGINE::ShowProgress(ANALYSIS_PROGRESS* progress, int& counter, int total) {
  // The percent is taken before counter is incremented, so the first call shows 0%; a total of 0
  // shows 100%.
  const int percent = total > 0 ? counter * 100 / total : 100;
  ++counter;
  char text[32];
  std::snprintf(text, sizeof text, "Computed %d %%", percent);
  if (progress == nullptr) return;
  progress->Percent(percent, text);
  progress->Poll();
}

void ANALYSIS_ENGINE::Pass(int32_t phase) {
  Input->uPhase = static_cast<uint16_t>(phase);
  dClock_ += kPassClock_s;
  Input->dRealTime = dClock_;
  // The terrain is updated before each step with the new real time.
  Acf->UpdateTerrain(Input, Output);
  Acf->Step(Input, Output);
  std::fflush(stderr);
  ++nPasses;
}

void ANALYSIS_ENGINE::IdleStep() { Pass(PHASE_IDLE); }

void ANALYSIS_ENGINE::MarkFailed() {
  // Replaces the model's trim and stability outputs with failure records carrying the requested
  // speed and altitude, so the copy callback stores a marked failure rather than stale output.
  ++nFailed;
  const double v = Input->dAirspeed;
  TRIM_POINT& t = Output->Trim;
  t = TRIM_POINT();
  t.dTAS = v;
  t.dH = Input->dAltitude;
  t.iStatus = -1;
  t.iTrimFail = 1;
  std::snprintf(t.cTrimFailure, sizeof t.cTrimFailure, "%s", kConditionNotStarted);
  STAB_POINT& s = Output->Stab;
  s = STAB_POINT();
  s.dTAS = v;
  if (Input->bCasFlag) s.dCAS = v;
  s.iTrimFail = 1;
  std::snprintf(s.cTrimFailure, sizeof s.cTrimFailure, "%s", kConditionNotStarted);
}

void ANALYSIS_ENGINE::MarkGains(STAB_POINT& p) const {
  p.iLqrGains = LQR_GAINS_NONE;
  // Gains are judged only with the LQR switch on and a trimmed point; everything else stays NONE.
  if (!Input->iLoop[LOOP_LQR] || p.iTrimFail != 0) return;
  if (!pLqr || Output->iLqrState == 0) {
    p.iLqrGains = LQR_GAINS_MISSING;
    return;
  }
  // The asked condition, as the model flies it at its trim (a calibrated
  // airspeed through the trim's true one).
  const double v = Input->bCasFlag ? p.dTAS : Input->dAirspeed;
  double gains[kLqrGains];
  const int32_t r = pLqr->ScheduledGains(gains, Input->dAltitude, v);
  // 0 maps to TABLE, kLqrGainsAtEdge to EDGE and any other code to MISSING.
  p.iLqrGains = r == 0 ? LQR_GAINS_TABLE : (r == kLqrGainsAtEdge ? LQR_GAINS_EDGE : LQR_GAINS_MISSING);
}

template <class COPY>
bool ANALYSIS_ENGINE::RunCondition(COPY copy, bool carry_lqr) {
  ++nConditions;
  bool built = false;
  // Stops at the first pass whose output phase is INITIALIZE, after at most kMaxInitPasses.
  for (int k = 0; k < kMaxInitPasses && !built; ++k) {
    Pass(PHASE_INITIALIZE);
    // Only grids pass true: the model's LQR state is carried into the next input and into the
    // engine after every pass.
    if (carry_lqr) {
      Input->iLqrState = Output->iLqrState;
      iLqrState = Output->iLqrState;
    }
    built = Output->iPhase == PHASE_INITIALIZE;
  }
  if (!built) MarkFailed();
  // The callback runs even after a failure, so the failure records are stored at the point.
  copy();
  // At most kMaxIdlePasses passes; reaching idle is not checked.
  for (int k = 0; k < kMaxIdlePasses; ++k) {
    Pass(PHASE_IDLE);
    if (Output->iPhase == PHASE_IDLE) break;
  }
  return built;
}

void ANALYSIS_ENGINE::AnalysePoint(const char* folder, double v, double h, int aero_set,
                                   const int32_t* switches, int report) {
  // A null switch list means all loops are off.
  int32_t given[LOOP_COUNT] = {};
  if (switches)
    for (int k = 0; k < LOOP_COUNT; ++k) given[k] = switches[k];
  for (int k = 0; k < LOOP_COUNT; ++k) iSwitch[k] = given[k];
  std::snprintf(sName[0], sizeof sName[0], "%s", folder ? folder : "");
  // A new report is tried afresh; the second set's part follows the
  // verdict of the report it belongs to.
  if (report == REPORT_NEW) analysis_.ClearReportFailure();
  iAeroSet = aero_set;
  ACF_INPUT& in = *Input;
  in.pAirplane = pAirplane;
  in.pLqr = pLqr;
  in.iAeroSet = aero_set;
  in.iAeroType = iAeroType;
  std::snprintf(in.cDataDir, sizeof in.cDataDir, "%s", sName[0]);
  std::snprintf(in.cLqrFile, sizeof in.cLqrFile, "%s", sName[1]);
  // The model flies no lower than kMinAltitude_m, but the callback stores the requested h in the
  // result.
  in.dAltitude = h > kMinAltitude_m ? h : kMinAltitude_m;
  in.dAirspeed = v;
  in.bCasFlag = static_cast<uint8_t>(iAirspeedKind != 0);
  in.dRoll = 0.0;
  in.iReport = report + 1;
  in.pRefPoint = &StabPrev;

  const int mode = iAnalysisKind;
  if (mode == KIND_TRIM) {
    Trim = TRIM_POINT();
  } else if (mode == KIND_STABILITY) {
    in.iClosedLoop = 1;
    Stab = STAB_POINT();
    StabFcs = STAB_POINT();
  } else {
    Stab = STAB_POINT();
  }
  const bool any10 = any_of(given, 0, LOOP_COUNT - 1);
  const bool any9 = any_of(given, LOOP_PILOT_E, LOOP_COUNT - 1);
  const bool closed_pass = mode == KIND_STABILITY && any10;
  // A gain sweep of kPointSweep steps needs a switch from LOOP_PILOT_E onward. Otherwise u is 1
  // and the closed pass runs two steps, at gain factors 0 and 1.
  const int u = (mode == KIND_STABILITY && any9) ? kPointSweep : 1;

  SweepLog.clear();
  GAIN_GUARD gains(*this);
  for (int pass = 0; pass < (closed_pass ? 2 : 1); ++pass) {
    const bool closed = pass == 1;
    const int steps = closed ? u + 1 : 1;
    // The open pass clears every loop switch and, with j=0, also runs at zero gains.
    for (int k = 0; k < LOOP_COUNT; ++k) in.iLoop[k] = closed ? given[k] : 0;
    for (int j = 0; j < steps; ++j) {
      gains.Scale(j, u);
      // Only the last closed step, at full gains, asks for report 2; earlier closed steps run with
      // 0.
      if (closed && j == u) in.iReport = 2;
      // The reference is StabPrev, which holds the previous condition's result, so each step is
      // compared with the one before it.
      SWEEP_STEP step = LogStep(pass, in.pRefPoint);
      IdleStep();
      Acf->UpdateTerrain(Input, Output);
      RunCondition(
          [&]() {
            Output->Stab.dH = h;
            if (closed) MarkGains(Output->Stab);
            if (mode == KIND_TRIM) Trim = Output->Trim;
            else if (closed) StabFcs = Output->Stab;
            else Stab = Output->Stab;
            StabPrev = Output->Stab;
          },
          false);
      // Read from StabPrev, which the callback has just set to this condition's result.
      for (int r = 0; r < EIGEN_RESULT::kN; ++r) step.dResultRe[r] = StabPrev.Eigen.dRe[r];
      SweepLog.push_back(step);
    }
    in.iReport = 0;
  }
  iPointDone = 1;
  in.iClosedLoop = 0;
}

bool ANALYSIS_ENGINE::AnalyseEnvelope(ANALYSIS_PROGRESS* progress) {
  ANALYSIS_PROGRESS silent;
  ANALYSIS_PROGRESS* show = progress ? progress : &silent;
  // The counts are checked before any table is touched.
  if (!GridFits(nH, nV)) {
    std::fprintf(stderr, "ANALYSIS_ENGINE: a grid of %d altitudes and %d airspeeds is refused (1 to %lld points)\n",
                 static_cast<int>(nH), static_cast<int>(nV), kMaxGridPoints);
    // The tables of an earlier grid no longer match the counts.
    iEnvelopeDone = 0;
    return false;
  }
  ACF_INPUT& in = *Input;
  in.pAirplane = pAirplane;
  in.pLqr = pLqr;
  in.iAeroSet = iAeroSet;
  in.iAeroType = iAeroType;
  in.iLqrState = iLqrState;
  in.bCasFlag = static_cast<uint8_t>(iAirspeedKind != 0);
  std::snprintf(in.cDataDir, sizeof in.cDataDir, "%s", sName[0]);
  std::snprintf(in.cLqrFile, sizeof in.cLqrFile, "%s", sName[1]);
  in.dRoll = 0.0;
  in.iReport = 0;  // grids write no report

  const int mode = iAnalysisKind;
  const bool any9 = any_of(iSwitch, LOOP_PILOT_E, LOOP_COUNT - 1);
  const bool any10 = any_of(iSwitch, 0, LOOP_COUNT - 1);
  const int n = nH * nV;
  if (mode == KIND_TRIM) {
    grid_table(EnvelTab, nEnvelTabPoints_, n, "EnvelTab");
  } else if (mode == KIND_OPEN_LOOP) {
    grid_table(StabilOut, nStabilOutPoints_, n, "StabilOut");
  } else {
    // In stability mode StabilOut holds the open pass and StabilOutRob each point's latest result.
    // StabilOutFcs exists only when a closed pass will run.
    in.iClosedLoop = 1;
    grid_table(StabilOut, nStabilOutPoints_, n, "StabilOut");
    grid_table(StabilOutRob, nStabilOutRobPoints_, n, "StabilOutRob");
    if (any10)
      grid_table(StabilOutFcs, nStabilOutFcsPoints_, n, "StabilOutFcs");
    else
      drop_table(StabilOutFcs, nStabilOutFcsPoints_, "StabilOutFcs");
  }
  // These record the grid size the tables were made for.
  nHalloc = nH;
  nValloc = nV;

  const bool sweep = mode == KIND_STABILITY && any9;
  const bool closed_pass = mode == KIND_STABILITY && any10;
  const int steps_closed = sweep ? kGridSweep + 1 : 2;
  // The progress total assumes 12 runs per point with a sweep and 3 without one (1 open and 2
  // closed steps).
  const int total = n * (sweep ? 12 : (closed_pass ? 3 : 1));
  int counter = 0;

  SweepLog.clear();
  GAIN_GUARD gains(*this);
  for (int pass = 0; pass < (closed_pass ? 2 : 1); ++pass) {
    const bool closed = pass == 1;
    const int steps = closed ? steps_closed : 1;
    for (int k = 0; k < LOOP_COUNT; ++k) in.iLoop[k] = closed ? iSwitch[k] : 0;
    for (int j = 0; j < steps; ++j) {
      // The open pass runs at factor 0. The closed pass goes from 0 to full gains, in kGridSweep
      // steps with a sweep or in one step without.
      gains.Scale(closed ? j : 0, sweep ? kGridSweep : 1);
      // Logged with the first condition's reference and result.
      SWEEP_STEP step = LogStep(pass, closed && StabilOutRob ? &StabilOutRob[0] : nullptr);
      IdleStep();
      Acf->UpdateTerrain(Input, Output);
      show->Begin(mode == KIND_STABILITY);
      for (int k = 0; k < nV; ++k) {
        for (int i = 0; i < nH; ++i) {
          // Tables are stored altitude-major; for example, with nV=4, altitude 2 and speed 3 give
          // index 11.
          const int at = i * nV + k;
          const double h = dHmin + i * dDH;
          const double v = dVmin + k * dDV;
          in.dAltitude = h > kMinAltitude_m ? h : kMinAltitude_m;
          in.dAirspeed = v;
          if (mode == KIND_STABILITY) {
            ShowProgress(show, counter, total);
          } else {
            show->Poll();
            show->Point(h, v);
          }
          // Each point's reference is its own previous result, which the callback then overwrites.
          if (closed) in.pRefPoint = &StabilOutRob[at];
          RunCondition(
              [&]() {
                Output->Stab.dH = h;
                if (closed) MarkGains(Output->Stab);
                if (mode == KIND_TRIM) {
                  EnvelTab[at] = Output->Trim;
                } else if (mode == KIND_OPEN_LOOP) {
                  StabilOut[at] = Output->Stab;
                } else {
                  (closed ? StabilOutFcs : StabilOut)[at] = Output->Stab;
                  StabilOutRob[at] = Output->Stab;
                }
              },
              true);
        }
      }
      // A trim grid logs no result.
      const STAB_POINT* first = mode == KIND_OPEN_LOOP || (mode == KIND_STABILITY && !closed)
                                    ? StabilOut
                                    : (closed ? StabilOutFcs : nullptr);
      if (first)
        for (int r = 0; r < EIGEN_RESULT::kN; ++r) step.dResultRe[r] = first[0].Eigen.dRe[r];
      SweepLog.push_back(step);
    }
  }
  show->End();
  iEnvelopeDone = 1;
  in.iClosedLoop = 0;
  return true;
}
