// ANALYSIS_ENGINE: trim and stability analyses of flight conditions on a
// private simulation executive. It owns its own ACF with its own input and
// output records, commands IDLE -> INITIALIZE -> IDLE for every condition
// and collects the TRIM_POINT or STAB_POINT that the executive's stability
// analysis (STABILITY_ANALYSIS) leaves in the output record: one condition
// (AnalysePoint) or a grid of altitudes x airspeeds (AnalyseEnvelope),
// open loop, or with the loops closed and the gain sweep of the nine
// channel gains. Tables are altitude-major: (altitude i, airspeed k) at
// i * nV + k. Units: m, m/s. Runs on the caller's thread; progress goes
// through ANALYSIS_PROGRESS (a tab's widgets in the application, nothing or
// a text line in tests and batch runs). Never includes the toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/stability_analysis.h"
#include "simulation/acf.h"
#include "simulation/acf_records.h"
#include "simulation/stab_records.h"

struct AIRPLANE_DATA;
class LQR_CONTROL;

// What a long analysis shows while it runs. The default does nothing.
class ANALYSIS_PROGRESS {
 public:
  virtual ~ANALYSIS_PROGRESS() = default;
  // The progress widget appears (percent: the percentage bar, otherwise the
  // altitude and airspeed readouts) and disappears.
  virtual void Begin(bool percent) { (void)percent; }
  virtual void End() {}
  // Percentage and its text ("Computed 42 %").
  virtual void Percent(int percent, const char* text) { (void)percent; (void)text; }
  // The condition being analysed [m], [m/s].
  virtual void Point(double altitude, double airspeed) { (void)altitude; (void)airspeed; }
  // Lets the toolkit process pending events.
  virtual void Poll() {}
};

// A progress display writing one text line per percentage step.
class TEXT_PROGRESS : public ANALYSIS_PROGRESS {
 public:
  explicit TEXT_PROGRESS(FILE* stream) : stream_(stream) {}
  void Percent(int percent, const char* text) override;

 private:
  FILE* stream_;
  int last_ = -1;
};

class ANALYSIS_ENGINE {
 public:
  enum ANALYSIS_KIND { KIND_TRIM = 0, KIND_STABILITY = 1, KIND_OPEN_LOOP = 2 };
  enum REPORT_SELECTOR { REPORT_NEW = 0, REPORT_SECOND_SET = 2 };
  static constexpr int kNameSize = 256;
  static constexpr int kMaxInitPasses = 101;
  static constexpr int kMaxIdlePasses = 101;
  static constexpr double kMinAltitude_m = 10.0;
  // Most conditions one grid analyses (altitudes times airspeeds); a larger
  // grid is refused before anything is allocated.
  static constexpr long long kMaxGridPoints = 10000;
  static constexpr int kPointSweep = 100;  // closed-loop steps of one point
  static constexpr int kGridSweep = 10;    // closed-loop steps of a grid
  static constexpr int kGainCount = 9;
  static constexpr double kPassClock_s = 0.02;  // synthetic clock per pass

  // Set by the owner before an analysis; not owned.
  AIRPLANE_DATA* pAirplane = nullptr;
  LQR_CONTROL* pLqr = nullptr;

  ACF_INPUT* Input = nullptr;    // owned
  ACF_OUTPUT* Output = nullptr;  // owned
  char sName[2][kNameSize] = {};  // data folder (report goes there), gain file name

  double dHmin = 0.0, dHmax = 0.0, dVmin = 0.0, dVmax = 0.0;  // [m], [m/s]
  int32_t nH = 0, nV = 0;
  double dDH = 0.0, dDV = 0.0;

  int32_t iSwitch[LOOP_COUNT] = {};  // LOOP_SWITCH order
  int32_t iAnalysisKind = KIND_OPEN_LOOP;
  int32_t iAeroSet = 0;
  int32_t iAeroType = 0;
  int32_t iLqrState = 0;
  int32_t iAirspeedKind = 0;  // 0 true, 1 calibrated airspeed

  TRIM_POINT* EnvelTab = nullptr;
  TRIM_POINT Trim;
  STAB_POINT* StabilOut = nullptr;
  STAB_POINT Stab;
  STAB_POINT* StabilOutFcs = nullptr;
  STAB_POINT* StabilOutRob = nullptr;
  STAB_POINT StabFcs;
  STAB_POINT StabPrev;

  int32_t iEnvelopeDone = 0;
  int32_t iPointDone = 0;
  int32_t nHalloc = 0, nValloc = 0;

  ACF* Acf = nullptr;  // owned

  // The steps of the last analysis (one condition or grid), in order: the
  // pass (0 open loop, 1 closed loop), the nine gains in force, and the real
  // parts of the reference the step's closed-loop modes were matched
  // against and of its result (for a grid, those of its first condition).
  struct SWEEP_STEP {
    int32_t iPass = 0;
    double dGains[kGainCount] = {};
    double dRefRe[EIGEN_RESULT::kN] = {};
    double dResultRe[EIGEN_RESULT::kN] = {};
  };
  std::vector<SWEEP_STEP> SweepLog;

  // Cost of the analyses since construction.
  int64_t nConditions = 0;  // conditions run (INITIALIZE sequences)
  int64_t nPasses = 0;      // executive passes
  int64_t nFailed = 0;      // conditions whose INITIALIZE did not succeed

  // factory: null for the real model (tests hand their own).
  explicit ANALYSIS_ENGINE(ACF_MODEL_FACTORY* factory = nullptr);
  ~ANALYSIS_ENGINE();
  ANALYSIS_ENGINE(const ANALYSIS_ENGINE&) = delete;
  ANALYSIS_ENGINE& operator=(const ANALYSIS_ENGINE&) = delete;

  // Grid bounds and counts; steps (max - min)/(n - 1), 0 below two points.
  void SetEnvelope(const char* folder, double vmin, double vmax, double hmin, double hmax,
                   int nv, int nh, int aero_set);
  // Count of a range: int((max - min)/step) + 1 for a positive step, else 1.
  static int GridCount(double min, double max, double step);

  // One condition. report: REPORT_NEW or REPORT_SECOND_SET.
  void AnalysePoint(const char* folder, double v, double h, int aero_set,
                    const int32_t* switches, int report);
  // "<path>: <reason>" when the report "stab.out" of the last AnalysePoint
  // (with the REPORT_SECOND_SET part that followed it) could not be
  // written, the report then left as it was; empty when it was written.
  const std::string& ReportFailure() const { return analysis_.ReportFailure(); }
  // The grid of SetEnvelope; progress may be null. False, with a line on
  // the error stream and nothing analysed, for a grid without points or
  // with more than kMaxGridPoints.
  bool AnalyseEnvelope(ANALYSIS_PROGRESS* progress);
  // True when an nh by nv grid may be analysed (computed without overflow).
  static bool GridFits(long long nh, long long nv) {
    return nh >= 1 && nv >= 1 && nh <= kMaxGridPoints && nv <= kMaxGridPoints && nh * nv <= kMaxGridPoints;
  }
  // Percentage counter*100/total, then counter + 1, shown with its text.
  static void ShowProgress(ANALYSIS_PROGRESS* progress, int& counter, int total);
  // Clears the ten switches of the engine's input.
  void ClearSwitches();
  // Forgets every result of earlier analyses (another aircraft is loaded):
  // the tables are freed, the one-condition records zeroed and both done
  // flags cleared.
  void DropResults();

  // The nine gains of the sweep, in a fixed order.
  void GetGains(double* gains) const;
  void SetGains(const double* gains);

 private:
  // One condition at the input's airspeed and altitude: INITIALIZE until
  // the output reads 1001 (false when it never does: the output records
  // then hold a marked, zeroed point), with copy() run before IDLE.
  template <class COPY>
  bool RunCondition(COPY copy, bool carry_lqr);
  void Pass(int32_t phase);
  void IdleStep();
  void MarkFailed();
  // Where the regulator took its gains for the closed-loop point p of the
  // input's condition (LQR_GAINS_NONE when it is not in the loop).
  void MarkGains(STAB_POINT& p) const;
  // A sweep-log entry with the gains in force and the reference's roots.
  SWEEP_STEP LogStep(int pass, const STAB_POINT* reference) const;
  void FreeTables();

  // Points each result table was made for: a grid of as many points writes
  // every one of them again, into the same table.
  int32_t nEnvelTabPoints_ = 0, nStabilOutPoints_ = 0;
  int32_t nStabilOutFcsPoints_ = 0, nStabilOutRobPoints_ = 0;
  STABILITY_ANALYSIS analysis_;
  double dClock_ = 0.0;
};
