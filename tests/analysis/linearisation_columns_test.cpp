// The columns of the open-loop linear model against central differences of
// evaluations made here, each unpacking its state afresh: the linearisation
// takes the unpacked trim state for the evaluations at the trim state (the
// control columns) and must give the same numbers bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/controls.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "tests/analysis/analysed_run.h"

namespace {

using analysed_run::RUN;

constexpr double kStep = 1e-6;  // the linearisation's difference step

// The eight rows of the linear model at the model's state: the six state
// derivatives, then the local theta and phi rates.
std::vector<double> rows(SYMUL& m) {
  STATE& st = *m.State;
  const int n = st.NStates;
  std::vector<double> d(static_cast<size_t>(n));
  m.iStateUnpacked = 0;
  m.Derivatives(d.data(), st.state, n, 0.0);
  std::vector<double> f(d.begin(), d.begin() + 6);
  f.push_back(st.ds_dt_local[STATE::THETA]);
  f.push_back(st.ds_dt_local[STATE::PHI]);
  return f;
}

TEST(LinearisationColumns, ControlAndRateColumnsAreThoseOfFreshEvaluations) {
  struct Case {
    const char* aircraft;
    double h, v;
  };
  for (const Case& c : {Case{"f16/", 0.0, 153.0}, Case{"f16/", 5000.0, 220.0}, Case{"light/", 1000.0, 55.0}}) {
    SCOPED_TRACE(std::string(c.aircraft) + " H " + std::to_string(c.h));
    RUN r;
    ASSERT_EQ(r.Start(c.aircraft, c.h, c.v, 0), 0);
    SYMUL* m = r.model();
    ASSERT_NE(m, nullptr);
    testing::internal::CaptureStderr();
    m->Linearize();
    const ACF_LINEAR_BLOCK block = m->Buffer->Linear;

    // The same columns here: actuators aside, the engine law on.
    STATE& st = *m->State;
    const int n = st.NStates;
    const std::vector<double> s0(st.state, st.state + n);
    int on[3];
    for (int a = 0; a < 3; ++a) {
      on[a] = m->Actuator[a]->On;
      m->Actuator[a]->On = 0;
    }
    m->ThrustLawBegin();
    double* deflection[3] = {&m->Ctrl->dElevator, &m->Ctrl->dAileron, &m->Ctrl->dRudder};
    for (int k = 0; k < 3; ++k) {
      const double trim = *deflection[k];
      *deflection[k] = trim - kStep;
      const std::vector<double> fm = rows(*m);
      *deflection[k] = trim + kStep;
      const std::vector<double> fp = rows(*m);
      *deflection[k] = trim;
      for (int row = 0; row < 8; ++row)
        EXPECT_EQ(block.dBol[row][k], (fp[static_cast<size_t>(row)] - fm[static_cast<size_t>(row)]) / (2.0 * kStep))
            << "control " << k << " row " << row;
    }
    // The rate columns p, q, r (the state perturbed, unpacked afresh).
    for (int col = STATE::P; col <= STATE::R; ++col) {
      st.state[col] = s0[static_cast<size_t>(col)] - kStep;
      const std::vector<double> fm = rows(*m);
      st.state[col] = s0[static_cast<size_t>(col)] + kStep;
      const std::vector<double> fp = rows(*m);
      st.state[col] = s0[static_cast<size_t>(col)];
      for (int row = 0; row < 8; ++row)
        EXPECT_EQ(block.dAol[row][col], (fp[static_cast<size_t>(row)] - fm[static_cast<size_t>(row)]) / (2.0 * kStep))
            << "state " << col << " row " << row;
    }
    m->ThrustLawEnd();
    for (int a = 0; a < 3; ++a) m->Actuator[a]->On = on[a];
    testing::internal::GetCapturedStderr();
  }
}

}  // namespace
