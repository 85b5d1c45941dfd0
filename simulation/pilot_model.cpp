/*
 * A pilot model whose own states live in a shared state vector. Init places them after the states
 * of earlier models, advances the running count and derives the lead-lag coefficients. Each pass,
 * Derivatives takes the tracking error of one controlled state through a first-order Padé delay
 * and the lead-lag stage, and drives a second-order noise shaper with white noise. Output then
 * subtracts the command from the control using the delayed error stored by the last Derivatives
 * call, so Derivatives must run first.
 */
#include "simulation/pilot_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "simulation/white_noise.h"
#include "foundation/units.h"

namespace {

using units::kPi;
constexpr int kPhiIndex = 9;
constexpr int kPsiIndex = 11;
constexpr int kSideVelocityIndex = 1;

double wrap_angle(double a) {
  // Brings an angle into (-pi, pi] by a whole number of turns. For example, a = 4 gives
  // ceil(0.137) = 1, so 4 - 2 pi = -2.283, and a = -pi becomes pi.
  if (a > kPi || a <= -kPi) a -= 2.0 * kPi * std::ceil((a - kPi) / (2.0 * kPi));
  return a;
}

}  // namespace

// ------------------------------------------------------------------ PILOT_PAR

void PILOT_PAR::Set(double k, double tau1, double tau2, double tau3, double t, double omega,
                    double zeta, double w) {
  K = k;
  Tau1 = tau1;
  Tau2 = tau2;
  Tau3 = tau3;
  T = t;
  Omega = omega;
  Zeta = zeta;
  W = w;
}

void PILOT_PAR::Copy(const PILOT_PAR& other) {
  Set(other.K, other.Tau1, other.Tau2, other.Tau3, other.T, other.Omega, other.Zeta, other.W);
}

void PILOT_PAR::Defaults() { Set(0.5, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.5); }

// ---------------------------------------------------------------- PILOT_MODEL

PILOT_MODEL::~PILOT_MODEL() {
  MEMFUN::Delete(Par, "Par");
  MEMFUN::Delete(WhiteNoise, "WhiteNoise");
  delete[] Index;
}

void PILOT_MODEL::Init(int base, int& running, int controlled, const PILOT_PAR& par) {
  // Error relies on a fixed base layout, so any other base count ends the program.
  if (base != kBaseStates) {
    std::fprintf(stderr, "PILOT_MODEL::Init - the pilot model needs %d base states, not %d\n",
                 kBaseStates, base);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
  }
  NBase = base;
  NOwn = kOwnStates;
  if (!Index) Index = new int32_t[kOwnStates]();
  // The own states follow the base states and the states of earlier models.
  for (int k = 0; k < kOwnStates; ++k) Index[k] = base + running + k;
  running += kOwnStates;
  Controlled = controlled;

  if (!Par) Par = new PILOT_PAR();
  Par->Copy(par);
  const double t12 = Par->Tau1 * Par->Tau2;
  lag_ = t12 > 0.0;
  delay_ = Par->T > 0.0;
  // These are the lead-lag K(Tau3 s + 1)/((Tau1 s + 1)(Tau2 s + 1)) written over Tau1 Tau2. With
  // no lag the coefficients stay 0 and Output uses the pure gain.
  a0 = lag_ ? 1.0 / t12 : 0.0;
  a1 = lag_ ? (Par->Tau1 + Par->Tau2) / t12 : 0.0;
  b0 = lag_ ? Par->K / t12 : 0.0;
  b1 = lag_ ? Par->K * Par->Tau3 / t12 : 0.0;

  if (!WhiteNoise) {
    WhiteNoise = new WHITE_NOISE();
  } else {
    WhiteNoise->Reset();
  }
  DelayedError = 0.0;
  On = 0;
}

void PILOT_MODEL::SetReference(double* state, double phi, double theta, double psi) {
  for (int i = 0; i < kBaseStates; ++i) Reference[i] = state[i];
  RefAttitude[0] = phi;
  RefAttitude[1] = theta;
  RefAttitude[2] = psi;
  // Zeroing the own states and the delayed error restarts the filters from rest at the new
  // reference.
  for (int k = 0; k < NOwn; ++k) state[Index[k]] = 0.0;
  DelayedError = 0.0;
}

double PILOT_MODEL::Error(const double* state, const double* attitude) const {
  const int i = Controlled;
  if (i >= kPhiIndex && i <= kPsiIndex) {
    const double y = attitude ? attitude[i - kPhiIndex] : state[i];
    return wrap_angle(RefAttitude[i - kPhiIndex] - y);
  }
  // The lateral velocity is held at 0 through the rudder, whose positive
  // deflection (trailing edge left) yaws the nose left and so raises v:
  // its error is taken the other way round, so that a positive gain, as on
  // the other two axes, opposes the sideslip.
  if (i == kSideVelocityIndex) return state[i];
  return Reference[i] - state[i];
}

void PILOT_MODEL::Derivatives(double* derivatives, const double* state, double t,
                              const double* attitude) {
  if (!On) {
    if (NOwn == kOwnStates) {
      // Init numbers the own states one after the other: one block of zeros.
      double* own = derivatives + Index[0];
      for (int k = 0; k < kOwnStates; ++k) own[k] = 0.0;
    } else {
      for (int k = 0; k < NOwn; ++k) derivatives[Index[k]] = 0.0;
    }
    return;
  }
  const double x1 = state[Index[X1]];
  const double x2 = state[Index[X2]];
  const double x3 = state[Index[X3]];
  const double x4 = state[Index[X4]];
  const double x5 = state[Index[X5]];
  const double e = Error(state, attitude);

  double e_d = e;
  derivatives[Index[X5]] = 0.0;
  if (delay_) {
    // First-order Padé delay: x5 = (4/T)/(s + 2/T) e, so x5 - e = e (2/T - s)/(2/T + s), which
    // approximates e^(-sT).
    derivatives[Index[X5]] = (2.0 / Par->T) * (2.0 * e - x5);
    e_d = x5 - e;
  }
  DelayedError = e_d;

  // Observable form of (b1 s + b0)/(s^2 + a1 s + a0), whose output is x1.
  derivatives[Index[X1]] = lag_ ? -a1 * x1 + x2 + b1 * e_d : 0.0;
  derivatives[Index[X2]] = lag_ ? b0 * e_d - a0 * x1 : 0.0;

  const double n = WhiteNoise->Value(t);
  derivatives[Index[X3]] = x4;
  // Noise shaper x3'' + Zeta x3' + Omega^2 x3 = W n; Output adds x3 to the command.
  derivatives[Index[X4]] = -Par->Zeta * x4 - Par->Omega * Par->Omega * x3 + Par->W * n;
}

void PILOT_MODEL::Output(double& u, const double* state) const {
  if (!On) return;
  // Without the lag stage, the command is K times the delayed error stored by the last Derivatives
  // call.
  const double lead_lag = lag_ ? state[Index[X1]] : Par->K * DelayedError;
  u -= lead_lag + state[Index[X3]];
}
