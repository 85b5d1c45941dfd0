/*
 * Runs the executive through one level-flight trim per call and rates the result for the envelope
 * search, and looks up the aero data's Mach and angle-of-attack limits. TrimPoint sets the
 * condition and runs passes until the output reports the initialize phase. During that phase the
 * RATING hook fills out.Trim, including the status 1, 0 or -1 that TrimPoint returns. The limit
 * lookups take the smallest last axis node over the set's tables.
 */
#include "analysis/envelope_trim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"

// Rates a trimmed condition at the end of INITIALIZE: airspeeds, altitude,
// deflections, thrust excess (available thrust at full throttle minus the
// trim thrust) and status.
class EXEC_RUNNER::RATING : public ACF_ANALYSIS {
 public:
  // A failed trim, or an angle of attack past the maximum-alpha table, gives -1 whatever the
  // excess. Otherwise the sign of the excess decides: 5000 N of full thrust against 5200 N of trim
  // thrust gives -200 and status 0.
  void AnalyseStability(ACF& executive, ACF_INPUT& input, ACF_OUTPUT& output) override {
    TRIM_POINT& t = output.Trim;
    t.dTAS = output.dTAS;
    t.dEAS = output.dEAS;
    t.dIAS = output.dIAS;
    t.dMach = output.dMach;
    t.dH = output.dAltitude;
    t.dElev = output.dElevator;
    t.dAil = output.dAileron;
    t.dRud = output.dRudder;
    // The body velocities of the trim state (the rest of it is the
    // stability analysis's work).
    t.dX0[LIN_U] = output.dU;
    t.dX0[LIN_W] = output.dW;
    executive.InitPower(1);
    t.dThrustExcess = executive.PowerOutput().dThrustFull - output.dThrust;
    t.iTrimFail = executive.Buffer().iTrimFail;
    t.iThrustShort = executive.Buffer().iTrimThrustShort;
    t.dThrustGives = executive.Buffer().dTrimThrustGives;
    // The failure text is copied only when the trim failed, so a good trim leaves an empty string
    // in both records.
    std::snprintf(t.cTrimFailure, sizeof t.cTrimFailure, "%s", t.iTrimFail ? executive.Buffer().cTrimFailure : "");
    std::snprintf(output.Stab.cTrimFailure, sizeof output.Stab.cTrimFailure, "%s", t.cTrimFailure);
    output.Stab.iTrimFail = t.iTrimFail;
    if (output.iAlphaLimit == 0 && alpha_beyond_max(input.pAirplane, input.iAeroSet, output.dU, output.dW,
                                                    output.dMach, output.dTAS, output.dAltitude))
      output.iAlphaLimit = 1;
    if (output.iAlphaLimit != 0 || t.iTrimFail != 0)
      t.iStatus = -1;
    else
      t.iStatus = t.dThrustExcess >= 0.0 ? 1 : 0;
  }
};

namespace {

// The set's largest angle of attack [rad] at the condition; false without
// its table.
bool alpha_max_rad(const AIRPLANE_DATA* airplane, int set, double mach, double tas, double altitude,
                   double* alpha) {
  if (airplane == nullptr) return false;
  const AERO_SET& s = airplane->Aero[set == 1 ? 1 : 0];
  TAB_DATA* table = s.AeroData.AeroChar ? s.AeroData.AeroChar[AC_Alfa_max] : nullptr;
  if (table == nullptr || table->iDim == 0) return false;
  // Only Mach, true airspeed and altitude are filled in; any other flight variable the table
  // depends on is looked up at 0.
  double v[kFlightVarCount] = {};
  v[FV_MACH] = mach;
  v[FV_TAS] = tas;
  v[FV_ALT] = altitude;
  *alpha = table->Value(v);
  return true;
}

}  // namespace

bool alpha_beyond_max(const AIRPLANE_DATA* airplane, int set, double u, double w, double mach, double tas,
                      double altitude) {
  if (airplane == nullptr || (u == 0.0 && w == 0.0)) return false;
  double alpha_max = 0.0;
  if (!alpha_max_rad(airplane, set, mach, tas, altitude, &alpha_max)) return false;
  // The angle of attack is compared by magnitude, so a negative alpha past the same bound also
  // counts; zero body velocities never count.
  return std::fabs(std::atan2(w, u)) > alpha_max;
}

bool alpha_max_at(const AIRPLANE_DATA* airplane, int set, double mach, double tas, double altitude,
                  double* alpha_deg) {
  double alpha = 0.0;
  if (!alpha_max_rad(airplane, set, mach, tas, altitude, &alpha)) return false;
  *alpha_deg = alpha * units::kRadToDeg;
  return true;
}

namespace {

using units::kRadToDeg;

// Last node of the table's axis of flight variable `par`, times `scale`;
// false when the table has no such axis.
bool last_node(const TAB_DATA* t, int par_wanted, double scale, double* last) {
  if (t == nullptr || t->iDim == 0) return false;
  const int par[3] = {t->ParX, t->ParY, t->ParZ};
  const double* grid[3] = {t->dTab_X, t->dTab_Y, t->dTab_Z};
  const int count[3] = {t->NX, t->NY, t->NZ};
  // Only the first iDim axes are searched, and the first one whose parameter matches is used. Its
  // largest grid value is taken, not its last entry.
  for (int k = 0; k < t->iDim && k < 3; ++k) {
    if (par[k] != par_wanted || grid[k] == nullptr || count[k] < 1) continue;
    double top = grid[k][0];
    for (int i = 1; i < count[k]; ++i) top = std::max(top, grid[k][i]);
    *last = top * scale;
    return true;
  }
  return false;
}

// Last node of the table's Mach axis; 0 when it has none.
double last_mach_node(const TAB_DATA* t) {
  double last = 0.0;
  return last_node(t, FV_MACH, 1.0, &last) ? last : 0.0;
}

}  // namespace

double data_mach_limit(const AIRPLANE_DATA* airplane, int set) {
  if (airplane == nullptr) return 0.0;
  double limit = 0.0;
  auto take = [&limit](double last) {
    // Keeps the smallest positive last node: Mach axes ending at 0.9 and 0.8 give 0.8. Tables
    // without a Mach axis give 0 and are skipped.
    if (last > 0.0 && (limit == 0.0 || last < limit)) limit = last;
  };
  const AERO_SET& s = airplane->Aero[set == 1 ? 1 : 0];
  if (s.AeroData.AeroChar != nullptr)
    for (int i = 0; i < AC_COUNT; ++i) take(last_mach_node(s.AeroData.AeroChar[i]));
  if (airplane->Status == AIRPLANE_DATA::POWER_THRUST_TABLE) take(last_mach_node(airplane->Thrust));
  return limit;
}

double data_alpha_limit(const AIRPLANE_DATA* airplane, int set) {
  if (airplane == nullptr) return 0.0;
  const AERO_SET& s = airplane->Aero[set == 1 ? 1 : 0];
  if (s.AeroData.AeroChar == nullptr) return 0.0;
  bool any = false;
  double limit = 0.0;
  for (int i = 0; i < AC_COUNT; ++i) {
    const TAB_DATA* t = s.AeroData.AeroChar[i];
    double last = 0.0;
    // A degree axis is preferred; otherwise a radian axis is converted, so one ending at 0.5 rad
    // counts as about 28.6 deg.
    if (!last_node(t, FV_ALPHA_DEG, 1.0, &last) && !last_node(t, FV_ALPHA_RAD, kRadToDeg, &last)) continue;
    if (!any || last < limit) limit = last;
    any = true;
  }
  return any ? limit : 0.0;
}

int32_t run_initialize(CONDITION_RUNNER& runner) {
  runner.Input().uPhase = PHASE_INITIALIZE;
  // Passes run until the output phase shows initialize, at most kMaxInitPasses of them; the result
  // is -1 if that phase never shows.
  for (int pass = 0; pass < CONDITION_RUNNER::kMaxInitPasses; ++pass) {
    runner.Pass();
    if (runner.Output().iPhase == PHASE_INITIALIZE) return 0;
  }
  return -1;
}

void run_idle(CONDITION_RUNNER& runner) {
  runner.Input().uPhase = PHASE_IDLE;
  for (int pass = 0; pass < CONDITION_RUNNER::kMaxInitPasses; ++pass) {
    runner.Pass();
    if (runner.Output().iPhase == PHASE_IDLE) return;
  }
}

void clear_loop_switches(ACF_INPUT& input) {
  for (int32_t& s : input.iLoop) s = 0;
}

EXEC_RUNNER::EXEC_RUNNER(AIRPLANE_DATA* airplane, LQR_CONTROL* lqr, const char* folder, int aero_type)
    : rating_(new RATING) {
  // Fixed standard sea-level temperature and pressure, with the engine on and trim on initialize,
  // so every TrimPoint starts from the same conditions.
  in.dLatitude = -90.0;
  in.dLongitude = 0.0;
  in.fTemperature = 15.0f;
  in.fPressure = 101325.0f;
  in.bEngineOn = 1;
  in.bTrimOnInit = 1;
  in.uPhase = PHASE_IDLE;
  in.iAnalysis = 1;
  in.pAirplane = airplane;
  in.pLqr = lqr;
  in.iAeroType = aero_type;
  std::snprintf(in.cDataDir, sizeof in.cDataDir, "%s", folder ? folder : "");
  out.iPhase = PHASE_IDLE;
  acf.SetAnalysis(rating_.get());
}

// The hook is cleared in the destructor body, which runs before the members are destroyed, so the
// executive never keeps the rating object after it is gone.
EXEC_RUNNER::~EXEC_RUNNER() { acf.SetAnalysis(nullptr); }

void EXEC_RUNNER::Pass() {
  clock_ += 0.02;
  in.dRealTime = clock_;
  acf.UpdateTerrain(&in, &out);
  acf.Step(&in, &out);
  std::fflush(stderr);
}

int32_t EXEC_RUNNER::TrimPoint(double V, double H, int set, TRIM_POINT* point) {
  clear_loop_switches(in);
  in.iAeroSet = set;
  in.dAltitude = std::max(H, kLowestAltitude_m);
  in.dAirspeed = V;
  in.dRoll = 0.0;
  in.uPhase = PHASE_IDLE;
  Pass();
  // An initialize that never completes marks the trim -1, overriding whatever status the last
  // rating left.
  if (run_initialize(*this) != 0) out.Trim.iStatus = -1;
  if (point != nullptr) *point = out.Trim;
  // Going back to idle after the copy leaves the executive in the phase the next call expects.
  run_idle(*this);
  return out.Trim.iStatus;
}
