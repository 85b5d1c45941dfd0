// The flight-control tabs without a display: the LQR tab's starting values,
// range clamps and hidden file browser, its transfers to the configuration
// and the data, the parameter tabs' field-by-field transfers, creation order
// and defaults, the Apply/Cancel pass, and "Save FCS".
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/tarn_config.h"
#include "panels/fcs_groups.h"
#include "panels/fcs_transfer.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"
#include "tests/support/test_support.h"

namespace {

struct SHOWN {
  Fl_Value_Input* input;
  double value;
};

// Constructs the tab at the given position. The expected table has h_max and point_h at 5000 while
// every input's maximum is 1000, so construction sets the starting values without clamping them to
// their bounds. The test also checks that the file browser starts hidden and inactive, that "Save
// FCS" starts inactive, and that the graph is the part that resizes.
TEST(LqrTab, StartingValuesAreShownEvenOutsideTheirBounds) {
  LQRgroup tab(1, 32, 1022, 711);
  const SHOWN cases[] = {{tab.h_min, 0},   {tab.h_max, 5000}, {tab.h_step, 1000}, {tab.v_min, 100},
                         {tab.v_max, 200}, {tab.v_step, 10},  {tab.point_v, 100}, {tab.point_h, 5000}};
  for (const SHOWN& c : cases) {
    EXPECT_EQ(c.input->value(), c.value) << c.input->label();
    EXPECT_EQ(c.input->maximum(), 1000) << c.input->label();
  }
  EXPECT_EQ(tab.x(), 1);
  EXPECT_EQ(tab.y(), 32);
  EXPECT_FALSE(tab.browse->visible());
  EXPECT_FALSE(tab.browse->active());
  EXPECT_FALSE(tab.save_fcs->active());
  // The cast is needed because resizable() returns Fl_Widget*, and EXPECT_EQ needs both sides to
  // have the same pointer type.
  EXPECT_EQ(tab.resizable(), static_cast<Fl_Widget*>(tab.graph));
  // The packs hold the weights in order, the spacer before "Rho:".
  ASSERT_EQ(tab.q_pack->children(), 8);
  EXPECT_EQ(tab.q_pack->child(7), tab.q[7]);
  ASSERT_EQ(tab.r_pack->children(), 5);
  EXPECT_EQ(tab.r_pack->child(4), tab.rho);
}

// Each row fills one input of a range pair and runs its callback. Example from the first row:
// h_min is typed as 3000 while h_max holds 2000, which leaves h_min at 2000 and h_max at 3000. In
// the last row, v_max 300 is above v_min 100, so both are kept.
TEST(LqrTab, RangeCallbacksKeepMinimumAtOrBelowMaximum) {
  LQRgroup tab(1, 32, 1022, 711);
  // A value typed on the wrong side of the other swaps the pair: both
  // values stay, in order.
  struct CASE {
    Fl_Value_Input* typed;
    double value;
    Fl_Value_Input* other;
    double other_value;
    double expected, other_expected;
  } cases[] = {
      {tab.h_min, 3000, tab.h_max, 2000, 2000, 3000},  // H min above H max: swapped
      {tab.h_min, 1000, tab.h_max, 2000, 1000, 2000},  // in order: kept
      {tab.h_max, 500, tab.h_min, 800, 800, 500},      // H max below H min: swapped
      {tab.v_min, 150, tab.v_max, 120, 120, 150},
      {tab.v_max, 90, tab.v_min, 100, 100, 90},
      {tab.v_max, 300, tab.v_min, 100, 300, 100},
  };
  for (const CASE& c : cases) {
    // Setting the other side through value() runs no FLTK callback, so only the typed input's
    // callback makes the check.
    c.other->value(c.other_value);
    c.typed->value(c.value);
    // do_callback() runs the callback as if the user had entered the value. value() alone would
    // leave the pair untouched.
    c.typed->do_callback();
    EXPECT_EQ(c.typed->value(), c.expected) << c.typed->label();
    EXPECT_EQ(c.other->value(), c.other_expected);
  }
  // The steps have no such check.
  tab.h_step->value(9000);
  // No callback is run here. This shows only that value() stores 9000 even though the maximum is
  // 1000.
  EXPECT_EQ(tab.h_step->value(), 9000);
}

TEST(LqrTab, BrowsePutsTheChosenNameIntoTheField) {
  LQRgroup tab(1, 32, 1022, 711);
  tab.fcs_file->value("/tmp/nowhere/old.out");
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = "/tmp/nowhere/new.out";
  // The chooser is scripted through tarn_test::ui(). Answers are queued in chooser_answers and
  // each request is recorded in chooser_requests, with its title.
  tarn_test::ui().chooser_answers.push_back(answer);
  tab.browse->do_callback();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select the FCS file name:");
  EXPECT_EQ(std::string(tab.fcs_file->value()), "/tmp/nowhere/new.out");
  // Cancelled: the field keeps its name.
  tab.browse->do_callback();
  EXPECT_EQ(std::string(tab.fcs_file->value()), "/tmp/nowhere/new.out");
}

TEST(LqrTab, ConfigurationAndDataRoundTrip) {
  LQRgroup tab(1, 32, 1022, 711);
  TARN_config config;
  config.LQR_V0 = 111;
  config.LQR_Vmin = 70;
  config.LQR_Vmax = 160;
  config.LQR_dV = 15;
  config.LQR_H0 = 1500;
  config.LQR_Hmin = 100;
  config.LQR_Hmax = 7000;  // above the inputs' maximum
  config.LQR_dH = 900;
  config.LQR_Rho = 3.5;
  // Worked values: Q[i] = 10 + i gives Q[7] = 17, and R[i] = 0.25 * (i + 1) gives R[2] = 0.75.
  // Both are checked after loading and after the round trip.
  for (int i = 0; i < 8; ++i) config.LQR_Q[i] = 10 + i;
  for (int i = 0; i < 3; ++i) config.LQR_R[i] = 0.25 * (i + 1);
  // The expected table below shows h_max at 7000, so load_lqr_tab copies the configuration into
  // the widgets without clamping.
  load_lqr_tab(tab, config);
  const SHOWN shown[] = {{tab.point_v, 111}, {tab.v_min, 70},    {tab.v_max, 160}, {tab.v_step, 15},
                         {tab.point_h, 1500}, {tab.h_min, 100},  {tab.h_max, 7000}, {tab.h_step, 900},
                         {tab.rho, 3.5},      {tab.q[0], 10},    {tab.q[7], 17},    {tab.r[2], 0.75}};
  for (const SHOWN& s : shown) EXPECT_EQ(s.input->value(), s.value) << s.input->label();

  // Tab -> data -> another tab -> configuration.
  tab.q[3]->value(42);
  tab.r[1]->value(6);
  FCS_PARAMS fcs;
  lqr_tab_to_data(tab, fcs);
  // The 7000 has passed from the configuration through the tab into the data, so neither of these
  // transfers clamps it.
  EXPECT_EQ(fcs.dLqrHmax, 7000);
  EXPECT_EQ(fcs.dLqrQ[3], 42);
  EXPECT_EQ(fcs.dLqrR[1], 6);
  EXPECT_EQ(fcs.dLqrRho, 3.5);
  EXPECT_EQ(fcs.dLqrVstep, 15);
  EXPECT_EQ(fcs.dLqrH, 1500);
  // A fresh tab makes sure the values reach the second configuration only through fcs, not through
  // leftover widget state.
  LQRgroup other(1, 32, 1022, 711);
  data_to_lqr_tab(other, fcs);
  TARN_config back;
  // back is default-constructed, so each field checked below must have been written by
  // store_lqr_tab from the second tab.
  store_lqr_tab(other, back);
  EXPECT_EQ(back.LQR_V0, 111);
  EXPECT_EQ(back.LQR_Vmin, 70);
  EXPECT_EQ(back.LQR_Vmax, 160);
  EXPECT_EQ(back.LQR_dV, 15);
  EXPECT_EQ(back.LQR_H0, 1500);
  EXPECT_EQ(back.LQR_Hmin, 100);
  EXPECT_EQ(back.LQR_Hmax, 7000);
  EXPECT_EQ(back.LQR_dH, 900);
  EXPECT_EQ(back.LQR_Rho, 3.5);
  EXPECT_EQ(back.LQR_Q[3], 42);
  EXPECT_EQ(back.LQR_Q[7], 17);
  EXPECT_EQ(back.LQR_R[1], 6);
  EXPECT_EQ(back.LQR_R[2], 0.75);
}

// ------------------------------------------------------------ parameter tabs

struct PAIR {
  // Links a widget to the address of the data field it transfers to. name labels any failing
  // check.
  Fl_Value_Input* input;
  double* field;
  const char* name;
};

// Distinct values into every listed field, the tab filled from the data,
// each widget checked; then distinct values typed, the data filled from the
// tab, each field checked.
template <class TAB, class TO_TAB, class TO_DATA>
void check_pairs(TAB& tab, const std::vector<PAIR>& pairs, TO_TAB to_tab, TO_DATA to_data) {
  // Example: field 0 gets 1000, field 2 gets 1014.5. The values are distinct, so two transfers
  // that are swapped would fail. They are multiples of 0.25, so they are exact in binary and
  // EXPECT_EQ can compare them exactly.
  for (size_t i = 0; i < pairs.size(); ++i) *pairs[i].field = 1000 + 7.25 * i;  // outside every bound
  to_tab(tab);
  for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].input->value(), 1000 + 7.25 * i) << pairs[i].name;
  // The typed values are -3.5 * i, so each differs from the first round. A to_data call that wrote
  // nothing would fail every check.
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i].input->value(-3.5 * i);
  to_data(tab);
  for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(*pairs[i].field, -3.5 * i) << pairs[i].name;
}

TEST(FcsParameterTabs, SasAndActuatorFields) {
  SASParamGroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  SAS_PARAMS& s = data.Airplane.FCS.SAS;
  ACTUATOR_PARAMS& a = data.Airplane.FCS.Actuator;
  // There are fourteen pairs, eight from the SAS block and six from the actuator block, all
  // checked against the one TARN_DATA.
  const std::vector<PAIR> pairs = {
      {tab.k_q, &s.K_q, "K_q"},           {tab.range_e, &s.Range_E, "Range_E"}, {tab.k_p, &s.K_p, "K_p"},
      {tab.tau_p, &s.Tau_p, "Tau_p"},     {tab.range_a, &s.Range_A, "Range_A"}, {tab.k_r, &s.K_r, "K_r"},
      {tab.tau_r, &s.Tau_r, "Tau_r"},     {tab.range_r, &s.Range_R, "Range_R"}, {tab.act_k_e, &a.K_e, "K_e"},
      {tab.act_tau_e, &a.Tau_e, "Tau_e"}, {tab.act_k_a, &a.K_a, "K_a"},         {tab.act_tau_a, &a.Tau_a, "Tau_a"},
      {tab.act_k_r, &a.K_r, "act K_r"},   {tab.act_tau_r, &a.Tau_r, "act Tau_r"}};
  // Tau_q has no pair in the list, so its 0.125 must come through both transfers unchanged.
  s.Tau_q = 0.125;  // no tab shows it
  check_pairs(
      tab, pairs, [&](SASParamGroup& t) { data_to_sas_tab(t, data.Airplane); },
      [&](SASParamGroup& t) { sas_tab_to_data(t, data.Airplane); });
  EXPECT_EQ(s.Tau_q, 0.125);
}

TEST(FcsParameterTabs, PilotFieldsOfTheThreeChannels) {
  PilotParamGroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  std::vector<PAIR> pairs;
  // The three channels add eight pairs each, 24 in all. The pairs store widget and field
  // addresses, which stay valid while tab and data live.
  const PILOT_CHANNEL_INPUTS* channels[3] = {&tab.pitch, &tab.roll, &tab.yaw};
  PILOT_MODEL_AXIS* axes[3] = {&data.Airplane.FCS.Pilot.Pitch, &data.Airplane.FCS.Pilot.Roll,
                               &data.Airplane.FCS.Pilot.Yaw};
  for (int k = 0; k < 3; ++k) {
    const PILOT_CHANNEL_INPUTS& c = *channels[k];
    PILOT_MODEL_AXIS& x = *axes[k];
    const std::vector<PAIR> one = {{c.td, &x.TD, "TD"},          {c.tau1, &x.Tau_1, "Tau_1"},
                                   {c.k2, &x.K_2, "K_2"},         {c.tau2, &x.Tau_2, "Tau_2"},
                                   {c.tau3, &x.Tau_3, "Tau_3"},   {c.omega, &x.Omega, "Omega"},
                                   {c.zeta, &x.Zeta, "Zeta"},     {c.w, &x.W, "W"}};
    pairs.insert(pairs.end(), one.begin(), one.end());
  }
  check_pairs(
      tab, pairs, [&](PilotParamGroup& t) { data_to_pilot_tab(t, data.Airplane); },
      [&](PilotParamGroup& t) { pilot_tab_to_data(t, data.Airplane); });
}

TEST(FcsParameterTabs, BasicGearingFields) {
  CtrlParamGroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  AIRPLANE_DATA& p = data.Airplane;
  std::vector<PAIR> pairs;
  const CTRL_SURFACE_INPUTS* surfaces[3] = {&tab.elevator, &tab.ailerons, &tab.rudder};
  // Each surface pairs with its gearing struct by index: elevator, then ailerons, then rudder.
  // That gives four fields each, twelve pairs.
  CONTROL_GEARING* gearing[3] = {&p.Elevator, &p.Ailerons, &p.Rudder};
  for (int k = 0; k < 3; ++k) {
    const std::vector<PAIR> one = {{surfaces[k]->a, &gearing[k]->A, "A"},
                                   {surfaces[k]->b, &gearing[k]->B, "B"},
                                   {surfaces[k]->delay, &gearing[k]->Delay, "Delay"},
                                   {surfaces[k]->sin_corr, &gearing[k]->SinCorr, "SinCorr"}};
    pairs.insert(pairs.end(), one.begin(), one.end());
  }
  check_pairs(
      tab, pairs, [&](CtrlParamGroup& t) { data_to_ctrl_tab(t, p); }, [&](CtrlParamGroup& t) { ctrl_tab_to_data(t, p); });
}

TEST(FcsParameterTabs, DefaultsBoundsAndCreationOrder) {
  SASParamGroup sas(1, 32, 1022, 711);
  PilotParamGroup pilot(1, 32, 1022, 711);
  CtrlParamGroup ctrl(1, 32, 1022, 711);
  // The aileron and rudder actuators are made before the elevator's.
  Fl_Group* act = sas.actuator_group;
  // Fl_Group::find returns a child's index in the group. A lower index means the widget was added
  // earlier.
  EXPECT_LT(act->find(sas.aileron_group), act->find(sas.rudder_group));
  EXPECT_LT(act->find(sas.rudder_group), act->find(sas.elevator_group));
  // The remnant damping starts below its lower bound and stays there.
  EXPECT_EQ(pilot.pitch.zeta->value(), 0.5);
  EXPECT_EQ(pilot.pitch.zeta->minimum(), 1);
  // The tau1 maximum differs by channel: 0.5 for pitch, 0.2 for roll and yaw.
  EXPECT_EQ(pilot.pitch.tau1->maximum(), 0.5);
  EXPECT_EQ(pilot.roll.tau1->maximum(), 0.2);
  EXPECT_EQ(pilot.yaw.tau1->maximum(), 0.2);
  struct DEFAULT {
    Fl_Value_Input* input;
    double value, lo, hi, step;
  } defaults[] = {
      {ctrl.elevator.a, -25, -90, 90, 0.1},     {ctrl.ailerons.a, -21.5, -90, 90, 0.1},
      {ctrl.rudder.a, -30, -90, 90, 0.1},       {ctrl.rudder.b, 0, -9999, 9999, 0.1},
      {ctrl.ailerons.delay, 0.05, 0, 10, 0.01}, {ctrl.elevator.sin_corr, 0.2, 0, 10, 0.01},
      {sas.k_q, 0.1, 0, 0.5, 0.01},             {sas.range_r, 5, 0, 100, 0.1},
      {sas.tau_p, 0.01, 0.01, 0.5, 0.001},      {sas.act_tau_e, 0.1, 0.1, 0.8, 0.01},
      {pilot.yaw.omega, 5, 1, 10, 0.1},         {pilot.roll.tau3, 0.1, 0.1, 1, 0.01},
  };
  for (const DEFAULT& d : defaults) {
    EXPECT_EQ(d.input->value(), d.value) << d.input->label();
    EXPECT_EQ(d.input->minimum(), d.lo) << d.input->label();
    EXPECT_EQ(d.input->maximum(), d.hi) << d.input->label();
    // EXPECT_DOUBLE_EQ is used because FLTK's Fl_Valuator stores the step as a ratio and rebuilds
    // it in step(). A value such as 0.1 may not come back bit-for-bit.
    EXPECT_DOUBLE_EQ(d.input->step(), d.step) << d.input->label();
  }
  // The Greek letters are UTF-8 in the normal font.
  EXPECT_EQ(std::string(pilot.pitch.zeta->label()), "\xce\xb6");
  EXPECT_EQ(std::string(ctrl.elevator.delay->label()), "\xcf\x84:");
  EXPECT_EQ(ctrl.elevator.delay->labelsize(), 15);
  EXPECT_EQ(ctrl.elevator.delay->labelfont(), FL_HELVETICA);
}

// The third argument to sas_tab_pass is 0 in every call but the last. The result tells whether the
// pass did nothing, applied the tab to the data, or reloaded the tab.
TEST(FcsParameterTabs, ApplyCancelAndHiddenPasses) {
  SASParamGroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  SAS_PARAMS& s = data.Airplane.FCS.SAS;
  s.K_q = 0.3;
  // The tab is hidden first, so this pass copies K_q = 0.3 from the data into the tab.
  tab.hide();
  // Hidden: mirrors the data.
  EXPECT_EQ(sas_tab_pass(tab, data.Airplane, 0), FCS_TAB_NOTHING);
  EXPECT_EQ(tab.k_q->value(), 0.3);
  // Shown: an edit stays while the tab is shown and does not reach the data.
  tab.show();
  tab.k_q->value(0.45);
  EXPECT_EQ(sas_tab_pass(tab, data.Airplane, 0), FCS_TAB_NOTHING);
  EXPECT_EQ(tab.k_q->value(), 0.45);
  EXPECT_EQ(s.K_q, 0.3);
  // Switching away discards it.
  tab.hide();
  // The result is not checked here. Only the refill to 0.3 matters.
  sas_tab_pass(tab, data.Airplane, 0);
  EXPECT_EQ(tab.k_q->value(), 0.3);
  // "Apply" copies the tab into the data, once.
  tab.show();
  tab.k_q->value(0.2);
  // Setting the button's value stands in for a press. The pass resets it to 0, so the next pass
  // does not apply the tab again.
  tab.apply->value(1);
  EXPECT_EQ(sas_tab_pass(tab, data.Airplane, 0), FCS_TAB_APPLIED);
  EXPECT_EQ(s.K_q, 0.2);
  EXPECT_EQ(tab.apply->value(), 0);
  // "Cancel" refills from the data.
  tab.k_q->value(0.05);
  tab.cancel->value(1);
  EXPECT_EQ(sas_tab_pass(tab, data.Airplane, 0), FCS_TAB_RELOADED);
  EXPECT_EQ(tab.k_q->value(), 0.2);
  EXPECT_EQ(tab.cancel->value(), 0);
  // A load in this pass refills a shown tab.
  tab.k_q->value(0.05);
  s.K_q = 0.15;
  // The tab is shown, no button is set, and the tab holds a stale edit of 0.05. An argument of 1
  // still refills it from the new 0.15.
  EXPECT_EQ(sas_tab_pass(tab, data.Airplane, 1), FCS_TAB_RELOADED);
  EXPECT_EQ(tab.k_q->value(), 0.15);
}

// ------------------------------------------------------------ "Save FCS"

class SaveFcs : public testing::Test {
 protected:
  // data_dir ends in a slash because the save joins it directly with "fcs/LQRmatrices.out" (see
  // fallback below). The working directory moves to work, where the save leaves FcsMatrices.Inp,
  // and old_cwd keeps the previous one for TearDown.
  void SetUp() override {
    work = tarn_test::make_temp_dir("work");
    data_dir = tarn_test::make_temp_dir("data") + "/";
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    lqr = new LQR_CONTROL();
    // The fields set after Clear(1, 1) give the first table entry a speed, a flag and envelope
    // points for the save to write.
    lqr->Clear(1, 1);
    lqr->Tab_Out[0].dTAS = 100;
    lqr->Tab_Out[0].iFlag = 1;
    lqr->H_env[0] = 1000;
    lqr->V_env[0] = 100;
  }
  void TearDown() override {
    // stderr is captured around the delete, so any output it makes is dropped from the test log.
    testing::internal::CaptureStderr();
    delete lqr;
    testing::internal::GetCapturedStderr();
    // Restoring the directory lets the tests that follow start where they began.
    ASSERT_EQ(chdir(old_cwd), 0);
  }
  std::string work, data_dir;
  // If the path is longer than this buffer, getcwd returns null and the ASSERT in SetUp stops the
  // test.
  char old_cwd[4096] = {};
  LQR_CONTROL* lqr = nullptr;
};

// access with F_OK tests only that the path is present, not its permissions.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// With no stored name, the save asks once, using the data-folder default as its preset. The user's
// answer is written, but the stored name becomes the default, so the second call writes there
// without asking.
TEST_F(SaveFcs, NoNameAsksOnceFromTheDefaultThenWritesWithoutAsking) {
  LQRgroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  const std::string fallback = data_dir + "fcs/LQRmatrices.out";
  // The user picks another name: written there, the stored name stays.
  const std::string other = work + "/elsewhere.out";
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = other;
  tarn_test::ui().chooser_answers.push_back(answer);
  EXPECT_EQ(lqr_save_gain_file(tab, data.Airplane, data_dir.c_str(), *lqr).target, other);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  const CHOOSER_REQUEST& r = tarn_test::ui().chooser_requests[0];
  EXPECT_EQ(r.title, "Save FCS matrices as:");
  EXPECT_EQ(r.kind, CHOOSER_REQUEST::SAVE_FILE_CONFIRM);
  // A slash is added only when the folder lacks one, so the check holds however the request splits
  // the path between folder and preset_file.
  EXPECT_EQ(r.folder + (r.folder.empty() || r.folder.back() == '/' ? "" : "/") + r.preset_file, fallback);
  // The fcs folder is made before asking, even though this first save writes elsewhere.
  EXPECT_TRUE(exists(data_dir + "fcs"));
  EXPECT_EQ(std::string(data.Airplane.FCS.LQR_Martix), fallback);
  EXPECT_EQ(std::string(tab.fcs_file->value()), fallback);
  EXPECT_TRUE(exists(other));
  EXPECT_FALSE(exists(fallback));
  // FcsMatrices.Inp appears in the working directory set in SetUp.
  EXPECT_TRUE(exists(work + "/FcsMatrices.Inp"));

  // The next save writes the stored name without a chooser, and says so.
  const GAIN_FILE_SAVE save = lqr_save_gain_file(tab, data.Airplane, data_dir.c_str(), *lqr);
  EXPECT_TRUE(save.asked);
  EXPECT_EQ(save.target, fallback);
  EXPECT_EQ(save.written, 0);
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_TRUE(exists(fallback));
}

TEST_F(SaveFcs, CancelledChooserKeepsTheDefaultNameAndWritesNothing) {
  LQRgroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  // Nothing was tried, so there is nothing to say.
  EXPECT_FALSE(lqr_save_gain_file(tab, data.Airplane, data_dir.c_str(), *lqr).asked);
  EXPECT_EQ(std::string(data.Airplane.FCS.LQR_Martix), data_dir + "fcs/LQRmatrices.out");
  EXPECT_FALSE(exists(data_dir + "fcs/LQRmatrices.out"));
  EXPECT_FALSE(exists(work + "/FcsMatrices.Inp"));
}

TEST_F(SaveFcs, ANameWrittenWithBackslashesIsMadeAndWritten) {
  LQRgroup tab(1, 32, 1022, 711);
  TARN_DATA data;
  std::string windows = data_dir + "made\\on\\windows\\gains.out";
  // snprintf with the array's size bounds the copy into the fixed-size name field.
  snprintf(data.Airplane.FCS.LQR_Martix, sizeof data.Airplane.FCS.LQR_Martix, "%s", windows.c_str());
  // A stored name is present, so no chooser is shown. The backslashes become slashes: data_dir +
  // "made\\on\\windows\\gains.out" is stored and written as data_dir +
  // "made/on/windows/gains.out", with the folders made.
  lqr_save_gain_file(tab, data.Airplane, data_dir.c_str(), *lqr);
  EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());
  EXPECT_EQ(std::string(data.Airplane.FCS.LQR_Martix), data_dir + "made/on/windows/gains.out");
  EXPECT_TRUE(exists(data_dir + "made/on/windows/gains.out"));
}

}  // namespace
