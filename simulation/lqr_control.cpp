/*
 * Sets up and tears down the regulator's design grid. The constructor and Clear allocate zeroed
 * records and axis arrays sized from the grid, and ReleaseTables and DropGainTable release them.
 * Each table keeps its own record count and on-grid flag beside n_Tab, so the Has checks reject a
 * table that does not match the current grid.
 */
#include "simulation/lqr_control.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <new>

namespace {

constexpr int32_t kDefaultGridSize = 100;

template <class T>
T* new_zero_array(int32_t n) {
  // Non-positive counts give nullptr. The () value-initialises every record, so each starts with
  // iFlag 0 (not designed) and zero gains.
  return n > 0 ? new T[n]() : nullptr;
}

}  // namespace

void FCS_INP::Copy(const FCS_INP& source) {
  if (&source != this) *this = source;
}

void FCS_OUT::Copy(const FCS_OUT& source) {
  if (&source != this) *this = source;
}

LQR_CONTROL::LQR_CONTROL() {
  n_H = kDefaultGridSize;
  n_Vel = kDefaultGridSize;
  n_Tab = n_H * n_Vel;
  Tab_Inp = new_zero_array<FCS_INP>(n_Tab);
  Tab_Out = new_zero_array<FCS_OUT>(n_Tab);
  H_env = new_zero_array<double>(n_H);
  V_env = new_zero_array<double>(n_Vel);
  nTabInp = nTabOut = n_Tab;
  inpOnGrid = outOnGrid = true;
  H_min = H_max = V_min = V_max = 0.0;
  iPolyMode = 0;
}

LQR_CONTROL::~LQR_CONTROL() { ReleaseTables(true, true); }

void LQR_CONTROL::ReleaseTables(bool inputs, bool outputs) {
  if (inputs) {
    delete_tab(Tab_Inp, "Tab_Inp");
    nTabInp = 0;
  }
  if (outputs) {
    delete_tab(Tab_Out, "Tab_Out");
    nTabOut = 0;
  }
  // The axis arrays go with either table, so even releasing only the gains leaves no grid.
  delete_tab(H_env, "H_env");
  delete_tab(V_env, "V_env");
}

void LQR_CONTROL::Clear(int32_t nH, int32_t nVel) {
  // The product is formed in 64 bits: 50000 x 50000 = 2.5e9 exceeds int32 and throws before
  // anything is released, so the old tables remain.
  int64_t count = static_cast<int64_t>(nH) * nVel;
  if (nH <= 0 || nVel <= 0) {
    nH = nVel = 0;
    count = 0;
  }
  if (count > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
  n_H = nH;
  n_Vel = nVel;
  n_Tab = static_cast<int32_t>(count);
  ReleaseTables(true, true);
  Tab_Inp = new_zero_array<FCS_INP>(n_Tab);
  Tab_Out = new_zero_array<FCS_OUT>(n_Tab);
  H_env = new_zero_array<double>(n_H);
  V_env = new_zero_array<double>(n_Vel);
  nTabInp = nTabOut = n_Tab;
  inpOnGrid = outOnGrid = true;
}

void LQR_CONTROL::DropGainTable() {
  ReleaseTables(false, true);
  // With n_H and n_Vel zero, HasDesignInputs also fails even though Tab_Inp is kept.
  n_H = n_Vel = 0;
  inpOnGrid = outOnGrid = false;
}

void LQR_CONTROL::InitialState(const double rates[6], double theta, double phi) {
  std::cout << "LQR_CONTROL::InitialState " << std::endl;
  for (int k = 0; k < 6; ++k) X_ref[k] = rates[k];
  X_ref[kLqrTheta] = theta;
  X_ref[kLqrPhi] = phi;
}

void LQR_CONTROL::InitialState(const double state[12]) {
  for (int k = 0; k < 6; ++k) X_ref[k] = state[k];
  // The model's state holds phi at 9 and theta at 10, the reverse of X_ref's order.
  X_ref[kLqrTheta] = state[10];
  X_ref[kLqrPhi] = state[9];
}

bool LQR_CONTROL::HasGainTable() const {
  // The record count check rejects a table left over from a grid of another size.
  return Tab_Out && H_env && V_env && outOnGrid && n_H > 0 && n_Vel > 0 &&
         static_cast<int64_t>(n_H) * n_Vel == n_Tab && nTabOut == n_Tab;
}

bool LQR_CONTROL::HasDesignInputs() const {
  return Tab_Inp && H_env && V_env && inpOnGrid && n_H > 0 && n_Vel > 0 &&
         static_cast<int64_t>(n_H) * n_Vel == n_Tab && nTabInp == n_Tab;
}
