/*
 * Evaluates a one-degree-of-freedom roll model after an aileron step, in three passes that share
 * the moments SetUp derives. Summary gives closed-form values at the time constant, Table finds
 * when each bank angle is first exceeded, and History integrates a time history sampled every
 * kSample_s. Table reads the bank thresholds that Summary writes into the result, so
 * roll_response_compute calls SetUp, Summary, Table and History in that order.
 */
#include "analysis/roll_response.h"

#include "foundation/units.h"

#include <algorithm>
#include <cmath>

using units::kDegToRad;
using units::kRadToDeg;

namespace {

// Table's step size until the roll rate settles; after that it switches to kSample_s.
constexpr double kFirstStep_s = 1e-4;
// Change in p [rad/s] between two steps below which Table treats the rate as settled.
constexpr double kSteadyChange = 1e-6;
constexpr int kExactEvery = 32;  // search steps between two direct transients
const double kBankTable_deg[ROLL_RESULT::kAngles] = {30.0, 45.0, 60.0, 90.0};

}  // namespace

void ROLL_RESPONSE::SetUp(double cl_da, double clp, double sref, double span, double v,
                          double ix, double density, double ail_step_deg) {
  // Both the aileron derivative and the step are made negative, so dLda*dDa is positive. With
  // density 1.225, V 100, S 20 and b 10, qsb is 1,225,000; Cl_da 0.1 and a 30 deg step give
  // 1,225,000*(-0.1)*(-0.5236) = 64,141 N m.
  dClDa = -std::fabs(cl_da);
  dClp2 = 0.5 * clp;
  dSref = sref;
  dSpan = span;
  dV = v;
  dIx = ix;
  dDensity = density;
  const double step = ail_step_deg == 0.0 ? kDefaultStep_deg : ail_step_deg;
  dDa = -std::fabs(step) * kDegToRad;
  const double qsb = 0.5 * dDensity * dV * dV * dSref * dSpan;
  dLda = qsb * dClDa;
  // Clp/2 * b/V turns the coefficient into a moment per rad/s. With Clp -0.5 the example gives
  // 1,225,000*(-0.25)*10/100 = -30,625 N m s, and a negative dLp makes the steady rate positive.
  dLp = qsb * dClp2 * dSpan / dV;
}

void ROLL_RESPONSE::Summary(ROLL_RESULT& r) const {
  // In the example p_ss is 64,141/30,625 = 2.094 rad/s. dOmxConst reaches the same 120 deg/s from
  // the coefficients alone: 30*100/((-0.25/-0.1)*10). TR is -Ix/Lp, i.e. 0.33 s for Ix 10,000.
  const double p_ss = -dLda * dDa / dLp;  // [rad/s]
  r.dOmxConst = -(dDa * kRadToDeg) * dV / ((dClp2 / dClDa) * dSpan);
  r.dTR = -dIx / dLp;
  // At t = TR the rate has reached 1 - 1/e, about 63 %, of its steady value. The acceleration
  // there is the model's right-hand side at that rate.
  const double p_tr = p_ss * (1.0 - std::exp(-1.0));
  r.dOmxTR = p_tr * kRadToDeg;
  r.dOmxDotTR = (dLp * p_tr + dLda * dDa) / dIx * kRadToDeg;
  // Table compares the bank angle against these thresholds, so Summary must run first.
  for (int i = 0; i < ROLL_RESULT::kAngles; ++i) r.dPhiTab[i] = kBankTable_deg[i];
}

void ROLL_RESPONSE::Table(ROLL_RESULT& r) const {
  for (int i = 0; i < ROLL_RESULT::kAngles; ++i) {
    r.dOmxTab[i] = 0.0;
    r.dTimeTab[i] = kNeverReached_s;
  }
  // Without an aileron moment there is no roll: each time stays kNeverReached_s and each rate
  // stays 0.
  if (dLda == 0.0) return;
  const double p_ss = -dLda * dDa / dLp;
  double t = 0.0, phi = 0.0, step = kFirstStep_s, previous = 0.0;
  // The transient exp(L_p t / Ix) shrinks by the same factor every step of
  // one size. It is carried as a running product and taken afresh from t
  // every kExactEvery steps and after the step changes, so it never drifts
  // more than a few roundings from the direct value.
  double factor = std::exp(dLp * step / dIx), transient = 1.0;
  int exact_in = 0;  // steps until the transient is taken afresh
  int i = 0;
  // Bounded in time: a zero or undefined damping never reaches the table.
  while (i < ROLL_RESULT::kAngles && t < kSearchLimit_s) {
    t += step;
    if (exact_in == 0) {
      transient = std::exp(dLp * t / dIx);
      exact_in = kExactEvery;
    } else {
      transient *= factor;
    }
    --exact_in;
    const double p = p_ss * (1.0 - transient);
    // Bank grows by the rectangle rule with the exact rate. At most one angle is recorded per
    // step, so when a step passes two, the second is recorded on the following step.
    phi += step * p * kRadToDeg;
    if (phi > r.dPhiTab[i]) {
      r.dOmxTab[i] = p * kRadToDeg;
      r.dTimeTab[i] = t;
      ++i;
    }
    // The switch happens at most once. exact_in 0 makes the next transient a direct evaluation at
    // the new step size.
    if (std::fabs(p - previous) < kSteadyChange && step != kSample_s) {
      step = kSample_s;
      factor = std::exp(dLp * step / dIx);
      exact_in = 0;
    }
    previous = p;
  }
}

void ROLL_RESPONSE::History(ROLL_RESULT& r) const {
  const double h = kSample_s;
  const double p_ss = -dLda * dDa / dLp;
  auto pdot = [&](double p) { return (dLda * dDa + dLp * p) / dIx; };
  double p = 0.0, phi = 0.0;
  r.iCount = 0;
  for (int k = 1; k <= ROLL_RESULT::kSamples; ++k) {
    // Ralston's third-order Runge-Kutta step of (p, phi).
    const double k1p = pdot(p), k1f = p;
    const double k2p = pdot(p + 0.5 * h * k1p), k2f = p + 0.5 * h * k1p;
    const double k3p = pdot(p + 0.75 * h * k2p), k3f = p + 0.75 * h * k2p;
    p += h * (2.0 * k1p + 3.0 * k2p + 4.0 * k3p) / 9.0;
    phi += h * (2.0 * k1f + 3.0 * k2f + 4.0 * k3f) / 9.0;
    const double t = h * k;
    r.dT[k - 1] = t;
    r.dPhi[k - 1] = phi * kRadToDeg;
    r.dOmx[k - 1] = p * kRadToDeg;
    // The acceleration comes from the closed form at t, not from the integrated p.
    r.dOmxDot[k - 1] =
        (dLp * p_ss * (1.0 - std::exp(dLp * t / dIx)) + dLda * dDa) / dIx * kRadToDeg;
    r.iCount = k;
    // Integration stops after the first sample beyond 90 deg; iCount keeps the number of samples
    // written.
    if (r.dPhi[k - 1] > 90.0) break;
  }
  const size_t tail = static_cast<size_t>(ROLL_RESULT::kSamples - r.iCount);
  // Zeroes the unused tail of the four sample arrays.
  for (double* a : {r.dT, r.dPhi, r.dOmx, r.dOmxDot}) std::fill_n(a + r.iCount, tail, 0.0);
}

void roll_response_compute(double* in, ROLL_RESULT& result) {
  // A zero step is written back into the caller's array before SetUp, which would otherwise also
  // replace it.
  if (in[7] == 0.0) in[7] = ROLL_RESPONSE::kDefaultStep_deg;
  ROLL_RESPONSE roll;
  roll.SetUp(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
  roll.Summary(result);
  roll.Table(result);
  roll.History(result);
}

void roll_response_report(FILE* f, double v, double h, double ail_step_deg,
                          const ROLL_RESULT& r) {
  std::fprintf(f, "\n Roll response analysis results for V = %6.1f [m/s], H = %6.1f [m]\n\n", v, h);
  std::fprintf(f, "Time constant TR = %f\n", r.dTR);
  std::fprintf(f, "Steady roll rate Omx_const = %f\n", r.dOmxConst);
  std::fprintf(f, "Roll rate and acceleration for t=TR:\n Omx(TR) = %f Omx_dot(TR) = %f\n",
               r.dOmxTR, r.dOmxDotTR);
  std::fprintf(f, "\n Times to perform typical values of roll angle and corresponding roll rate:\n");
  std::fprintf(f, " Phi      Time       OmegaX\n");
  for (int i = 0; i < ROLL_RESULT::kAngles; ++i)
    std::fprintf(f, "%f %f %f\n", r.dPhiTab[i], r.dTimeTab[i], r.dOmxTab[i]);
  std::fprintf(f, "\n Roll response after aileron deflection (Delta_L = %6.1f [deg]):\n",
               ail_step_deg);
  std::fprintf(f, "\n   T       Phi      Omx   Omx_dot\n");
  // iCount is clamped to 0 .. kSamples, so a result History did not fill never reads past the
  // arrays.
  const int n = r.iCount < 0 ? 0 : (r.iCount > ROLL_RESULT::kSamples ? ROLL_RESULT::kSamples : r.iCount);
  for (int i = 0; i < n; ++i)
    std::fprintf(f, "%7.3f %7.3f %7.3f %7.3f \n", r.dT[i], r.dPhi[i], r.dOmx[i], r.dOmxDot[i]);
  std::fprintf(f, "\n");
}
