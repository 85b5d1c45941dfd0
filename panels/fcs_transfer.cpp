/*
 * Moves values between the flight-control tabs' value inputs and the data fields they show. For
 * each tab it builds a table of FIELD pairs (an input and a pointer to its double) and copies
 * along that table in one direction or the other. One table builder serves both directions, so a
 * tab's load and its store always cover the same fields with the same pairing. tab_pass turns a
 * parameter tab's two copies into one polled step driven by its Apply and Cancel buttons.
 * lqr_save_gain_file writes the regulator's gains under the stored file name or a chosen one.
 */
#include "panels/fcs_transfer.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include "aircraft_data/tarn_data.h"
#include "foundation/gui/button_latch.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/fcs_groups.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"

namespace {

// These are joined after the caller's default folder when the data holds no gain file name;
// kGainFolder ends in '/', so the file name can be appended directly.
constexpr const char* kGainFolder = "fcs/";
constexpr const char* kGainFile = "LQRmatrices.out";

// One widget <-> one field.
struct FIELD {
  Fl_Value_Input* input;
  double* value;
};

// Tab into data: each pointed-to double takes its input's current value, and no bound is applied
// here.
template <size_t N>
void fields_to_data(const FIELD (&f)[N]) {
  for (const FIELD& x : f) *x.value = x.input->value();
}
// Data into tab: it only reads through value, so the const data passed in through const_cast is
// never written.
template <size_t N>
void fields_to_tab(const FIELD (&f)[N]) {
  for (const FIELD& x : f) x.input->value(*x.value);
}

// The tab's eight fields of one surface.
void surface_fields(const CTRL_SURFACE_INPUTS& s, CONTROL_GEARING& g, FIELD* out) {
  // Fills four consecutive slots starting at out; ctrl_fields places the elevator, ailerons and
  // rudder at offsets 0, 4 and 8 of its twelve-slot table.
  out[0] = {s.a, &g.A};
  out[1] = {s.b, &g.B};
  out[2] = {s.delay, &g.Delay};
  out[3] = {s.sin_corr, &g.SinCorr};
}

void ctrl_fields(const CtrlParamGroup& t, AIRPLANE_DATA& p, FIELD (&f)[12]) {
  surface_fields(t.elevator, p.Elevator, f);
  surface_fields(t.ailerons, p.Ailerons, f + 4);
  surface_fields(t.rudder, p.Rudder, f + 8);
}

// Fills eight slots: motoric Td and τ1, adaptive K2, τ2 and τ3, and remnant ω, ζ and W.
// pilot_fields steps by 8, so the pitch, roll and yaw channels fill slots 0–7, 8–15 and 16–23.
void channel_fields(const PILOT_CHANNEL_INPUTS& c, PILOT_MODEL_AXIS& a, FIELD* out) {
  out[0] = {c.td, &a.TD};
  out[1] = {c.tau1, &a.Tau_1};
  out[2] = {c.k2, &a.K_2};
  out[3] = {c.tau2, &a.Tau_2};
  out[4] = {c.tau3, &a.Tau_3};
  out[5] = {c.omega, &a.Omega};
  out[6] = {c.zeta, &a.Zeta};
  out[7] = {c.w, &a.W};
}

void pilot_fields(const PilotParamGroup& t, AIRPLANE_DATA& p, FIELD (&f)[24]) {
  channel_fields(t.pitch, p.FCS.Pilot.Pitch, f);
  channel_fields(t.roll, p.FCS.Pilot.Roll, f + 8);
  channel_fields(t.yaw, p.FCS.Pilot.Yaw, f + 16);
}

void sas_fields(const SASParamGroup& t, AIRPLANE_DATA& p, FIELD (&f)[14]) {
  SAS_PARAMS& s = p.FCS.SAS;
  ACTUATOR_PARAMS& a = p.FCS.Actuator;
  // Eight SAS pairs come first, then six actuator pairs. Each pair stands on its own, so the order
  // only has to cover every input once and fill all 14 slots.
  FIELD all[14] = {{t.k_q, &s.K_q},         {t.range_e, &s.Range_E},   {t.k_p, &s.K_p},
                   {t.tau_p, &s.Tau_p},     {t.range_a, &s.Range_A},   {t.k_r, &s.K_r},
                   {t.tau_r, &s.Tau_r},     {t.range_r, &s.Range_R},   {t.act_k_e, &a.K_e},
                   {t.act_tau_e, &a.Tau_e}, {t.act_k_a, &a.K_a},       {t.act_tau_a, &a.Tau_a},
                   {t.act_k_r, &a.K_r},     {t.act_tau_r, &a.Tau_r}};
  for (int i = 0; i < 14; ++i) f[i] = all[i];
}

template <class TAB_TO_DATA, class DATA_TO_TAB>
int tab_pass(Fl_Group& tab, Fl_Button* apply, Fl_Button* cancel, int reload, TAB_TO_DATA to_data,
             DATA_TO_TAB to_tab) {
  // A hidden tab is refilled from the data on every pass, so it opens showing the current data and
  // drops edits that were never applied.
  if (!tab.visible()) {
    to_tab();
    return FCS_TAB_NOTHING;
  }
  int done = FCS_TAB_NOTHING;
  // Apply is taken before Cancel. When both read pressed in one pass, the data gets the tab's
  // values first, the refill then shows those same values, and the pass returns 3 (both bits).
  if (take_press(apply)) {
    to_data();
    done |= FCS_TAB_APPLIED;
  }
  // take_press(cancel) sits on the left of ||, so Cancel's latch is consumed even when reload is
  // set.
  if (take_press(cancel) || reload) {
    to_tab();
    done |= FCS_TAB_RELOADED;
  }
  return done;
}

}  // namespace

// ------------------------------------------------------------ LQR tab

namespace {

// The tab's nine single fields, in the configuration and in the aircraft's
// FCS data; the Q and R packs go through the group helpers.
void lqr_fields(const LQRgroup& t, TARN_config& c, FIELD (&f)[9]) {
  // Nine pairs: the V0 and H0 operating point, the speed and height grids (min, max, step) and
  // Rho. Both overloads keep the same widget order.
  FIELD all[9] = {{t.point_v, &c.LQR_V0}, {t.v_min, &c.LQR_Vmin}, {t.v_max, &c.LQR_Vmax},
                  {t.v_step, &c.LQR_dV},  {t.point_h, &c.LQR_H0}, {t.h_min, &c.LQR_Hmin},
                  {t.h_max, &c.LQR_Hmax}, {t.h_step, &c.LQR_dH},  {t.rho, &c.LQR_Rho}};
  for (int i = 0; i < 9; ++i) f[i] = all[i];
}

void lqr_fields(const LQRgroup& t, FCS_PARAMS& p, FIELD (&f)[9]) {
  FIELD all[9] = {{t.point_v, &p.dLqrV}, {t.v_min, &p.dLqrVmin}, {t.v_max, &p.dLqrVmax},
                  {t.v_step, &p.dLqrVstep}, {t.point_h, &p.dLqrH}, {t.h_min, &p.dLqrHmin},
                  {t.h_max, &p.dLqrHmax}, {t.h_step, &p.dLqrHstep}, {t.rho, &p.dLqrRho}};
  for (int i = 0; i < 9; ++i) f[i] = all[i];
}

}  // namespace

// The single values are copied first, then the Q and R packs, each by its class count; the
// configuration arrays must hold at least that many values.
void store_lqr_tab(const LQRgroup& t, TARN_config& c) {
  FIELD f[9];
  lqr_fields(t, c, f);
  fields_to_data(f);
  group_get_values(t.q_pack, c.LQR_Q, LQRgroup::kQCount);
  group_get_values(t.r_pack, c.LQR_R, LQRgroup::kRCount);
}

void load_lqr_tab(LQRgroup& t, const TARN_config& c) {
  FIELD f[9];
  lqr_fields(t, const_cast<TARN_config&>(c), f);
  fields_to_tab(f);
  group_set_values(t.q_pack, c.LQR_Q, LQRgroup::kQCount);
  group_set_values(t.r_pack, c.LQR_R, LQRgroup::kRCount);
}

void lqr_tab_to_data(const LQRgroup& t, FCS_PARAMS& f) {
  FIELD fields[9];
  lqr_fields(t, f, fields);
  fields_to_data(fields);
  group_get_values(t.q_pack, f.dLqrQ, FCS_PARAMS::kLqrQCount);
  group_get_values(t.r_pack, f.dLqrR, FCS_PARAMS::kLqrRCount);
}

void data_to_lqr_tab(LQRgroup& t, const FCS_PARAMS& f) {
  FIELD fields[9];
  lqr_fields(t, const_cast<FCS_PARAMS&>(f), fields);
  fields_to_tab(fields);
  group_set_values(t.q_pack, f.dLqrQ, FCS_PARAMS::kLqrQCount);
  group_set_values(t.r_pack, f.dLqrR, FCS_PARAMS::kLqrRCount);
}

// ------------------------------------------------------------ parameter tabs

void sas_tab_to_data(const SASParamGroup& t, AIRPLANE_DATA& p) {
  FIELD f[14];
  sas_fields(t, p, f);
  fields_to_data(f);
}
void data_to_sas_tab(SASParamGroup& t, const AIRPLANE_DATA& p) {
  FIELD f[14];
  sas_fields(t, const_cast<AIRPLANE_DATA&>(p), f);
  fields_to_tab(f);
}
void pilot_tab_to_data(const PilotParamGroup& t, AIRPLANE_DATA& p) {
  FIELD f[24];
  pilot_fields(t, p, f);
  fields_to_data(f);
}
void data_to_pilot_tab(PilotParamGroup& t, const AIRPLANE_DATA& p) {
  FIELD f[24];
  pilot_fields(t, const_cast<AIRPLANE_DATA&>(p), f);
  fields_to_tab(f);
}
void ctrl_tab_to_data(const CtrlParamGroup& t, AIRPLANE_DATA& p) {
  FIELD f[12];
  ctrl_fields(t, p, f);
  fields_to_data(f);
}
void data_to_ctrl_tab(CtrlParamGroup& t, const AIRPLANE_DATA& p) {
  FIELD f[12];
  ctrl_fields(t, const_cast<AIRPLANE_DATA&>(p), f);
  fields_to_tab(f);
}

bool take_press(Fl_Button* button) { return button_latch::take(button); }

int sas_tab_pass(SASParamGroup& t, AIRPLANE_DATA& p, int reload) {
  return tab_pass(
      t, t.apply, t.cancel, reload, [&] { sas_tab_to_data(t, p); }, [&] { data_to_sas_tab(t, p); });
}
int pilot_tab_pass(PilotParamGroup& t, AIRPLANE_DATA& p, int reload) {
  return tab_pass(
      t, t.apply, t.cancel, reload, [&] { pilot_tab_to_data(t, p); }, [&] { data_to_pilot_tab(t, p); });
}
int ctrl_tab_pass(CtrlParamGroup& t, AIRPLANE_DATA& p, int reload) {
  return tab_pass(
      t, t.apply, t.cancel, reload, [&] { ctrl_tab_to_data(t, p); }, [&] { data_to_ctrl_tab(t, p); });
}

// ------------------------------------------------------------ "Save FCS"

GAIN_FILE_SAVE lqr_save_gain_file(LQRgroup& tab, AIRPLANE_DATA& plane, const char* default_folder,
                                  LQR_CONTROL& lqr) {
  GAIN_FILE_SAVE save;
  // The name is edited in place inside the data and is bounded by the array's size.
  char* name = plane.FCS.LQR_Martix;
  const size_t size = sizeof plane.FCS.LQR_Martix;
  if (name[0]) {
    // Turns a name made with '\' into one the system opens.
    const int length = path_dir_length(name);
    // A name with no folder part gives length 0, and no folder is made. Otherwise the folder is
    // the first length characters, cut at the buffer's last byte when the name is longer.
    if (length > 0) {
      char folder[FCS_PARAMS::kFileNameSize];
      copy_bounded(folder, name, sizeof folder);
      folder[length < static_cast<int>(sizeof folder) ? length : static_cast<int>(sizeof folder) - 1] = '\0';
      if (!dir_exists(folder)) ensure_dir(folder);
    }
    // A stored name skips the chooser, so asked is true and the write goes straight to that name.
    save.asked = true;
    save.target = name;
    save.written = lqr.Fcs_Write(name);
    return save;
  }
  char folder[FCS_PARAMS::kFileNameSize];
  // A null default_folder counts as empty, which gives the relative name fcs/LQRmatrices.out.
  copy_bounded(folder, default_folder ? default_folder : "", sizeof folder);
  append_bounded(folder, kGainFolder, sizeof folder);
  if (!dir_exists(folder)) ensure_dir(folder);
  copy_bounded(name, folder, size);
  append_bounded(name, kGainFile, size);
  // The chooser starts at the default name just stored. A null result means it was cancelled, and
  // the result then keeps asked false and written 0.
  const char* file = choose_file("Save FCS matrices as:", "*.out", name, 0, 1);
  if (!file) return save;
  save.asked = true;
  // The chosen name is copied into the result first, and the write uses that copy.
  save.target = file;
  save.written = lqr.Fcs_Write(save.target.c_str());
  tab.fcs_file->value(name);
  return save;
}
