// The propulsion tab without a display: the data kinds' widget activity,
// the engine counter, the paired ranges, the thrust curves of invented
// tables, and the transfers between the tab, the configuration and the
// aircraft data (apply, defaults, file round trip, Cancel in the tab's
// choosers, refused power and thrust files, XML data, six engines, the
// refused by-pass ratio, soft bounds, a load while the tab is hidden).
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/tarn_config.h"
#include "panels/engine_group.h"
#include "panels/propulsion_group.h"
#include "panels/propulsion_transfer.h"
#include "panels/thrust_graph.h"
#include "tests/support/test_support.h"

namespace {

// Owns a propulsion tab built at the tab frame (1, 32, 1022, 711) and deletes it when the holder
// goes out of scope; the two operators let tests write t->member and *t as if t were the tab.
struct TAB {
  std::unique_ptr<PropulsionGroup> tab{new PropulsionGroup(1, 32, 1022, 711)};
  PropulsionGroup* operator->() { return tab.get(); }
  PropulsionGroup& operator*() { return *tab; }
};

// Setting the radio value alone does not run the code that sets the widgets' activity, so the
// chosen button's callback is run by hand; kind indexes both the pack's children and data_buttons.
void pick_kind(PropulsionGroup& t, int kind) {
  radio_set_index(t.data_pack, kind);
  t.data_buttons[kind]->do_callback();
}

// ------------------------------------------------------------------ the tab

TEST(PropulsionTab, DataKindsSetTheWidgetsActivity) {
  // One row per picked kind: which widgets are active, the separator's label and the value the
  // engine counter shows afterwards.
  struct CASE {
    int kind;
    bool engines, config, ranges, steps, show, compute, thrust_files;
    const char* separator;
    int counter;
  };
  // Kind 0 comes again after 2 so the table checks that going back deactivates everything and
  // empties the separator, and kind 2 once more checks that it re-activates from that state.
  const CASE cases[] = {
      {0, false, false, false, false, false, false, false, "", 0},
      {1, true, false, true, false, true, false, true, "Thrust graph parameters:", 3},
      {2, true, true, true, true, true, true, true, "Thrust computation parameters:", 3},
      {0, false, false, false, false, false, false, false, "", 0},
      {2, true, true, true, true, true, true, true, "Thrust computation parameters:", 3},
  };
  TAB t;
  // The engine count the kinds with engines put into the counter (the 3 in the table); kind 0
  // shows 0 instead.
  t->iEngines = 3;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.kind);
    pick_kind(*t, c.kind);
    EXPECT_EQ(t->engines_group->active() != 0, c.engines);
    EXPECT_EQ(t->config_group->active() != 0, c.config);
    EXPECT_EQ(t->ma_min->active() != 0, c.ranges);
    EXPECT_EQ(t->h_max->active() != 0, c.ranges);
    EXPECT_EQ(t->ma_step->active() != 0, c.steps);
    EXPECT_EQ(t->h_step->active() != 0, c.steps);
    EXPECT_EQ(t->show_button->active() != 0, c.show);
    EXPECT_EQ(t->compute_button->active() != 0, c.compute);
    EXPECT_EQ(t->load_thrust->active() != 0, c.thrust_files);
    EXPECT_EQ(t->save_thrust->active() != 0, c.thrust_files);
    EXPECT_EQ(t->engines_frame->active() != 0, c.engines);
    EXPECT_STREQ(t->separator->label(), c.separator);
    EXPECT_EQ(t->counter->value(), c.counter);
    // The configuration file's buttons stay active in every kind.
    EXPECT_TRUE(t->load_config->active());
    EXPECT_TRUE(t->save_config->active());
  }
}

TEST(PropulsionTab, CounterActivatesPanelsAndRangesStayOrdered) {
  TAB t;
  // An engine count typed into the counter and the activity expected of each of the four engine
  // panels.
  struct CASE {
    int n;
    bool active[4];
  };
  // The counts shrink from 3 to 1 and grow to 4, so panels must be turned off as well as on; panel
  // i is active only while i < n.
  const CASE cases[] = {{3, {true, true, true, false}}, {1, {true, false, false, false}}, {4, {true, true, true, true}}};
  for (const CASE& c : cases) {
    // value() alone runs no callback; do_callback makes the count take effect as a user's change
    // would.
    t->counter->value(c.n);
    t->counter->do_callback();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t->engines[i]->active() != 0, c.active[i]) << c.n << " " << i;
  }
  // The max is set without its callback so only the min's callback checks the pair: 5000 typed
  // into the min above a max of 1000 ends as min 1000, max 5000.
  t->h_max->value(1000);
  t->h_min->value(5000);
  t->h_min->do_callback();
  // A value typed on the wrong side of the other swaps the pair.
  EXPECT_EQ(t->h_min->value(), 1000);
  EXPECT_EQ(t->h_max->value(), 5000);
  // The same check from the max's side: 0.2 typed under a min of 0.5 gives min 0.2, max 0.5; exact
  // equality holds because the values are moved, not recomputed.
  t->ma_min->value(0.5);
  t->ma_max->value(0.2);
  t->ma_max->do_callback();
  EXPECT_EQ(t->ma_min->value(), 0.2);
  EXPECT_EQ(t->ma_max->value(), 0.5);
  // The buttons raise their requests.
  t->load_config->do_callback();
  t->save_thrust->do_callback();
  // A press only sets its request counter; the file work is done by a later transfer pass that
  // reads these fields.
  EXPECT_EQ(t->iLoadConfig, 1);
  EXPECT_EQ(t->iSaveThrust, 1);
  // The chart is recomputed once a file was read, not for the press.
  EXPECT_EQ(t->iChanged, 0);
  // The engine types in creation order.
  const char* types[4] = {"turbo prop", "turbo jet", "piston propeller", "turbo fan"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(t->type_pack->child(i)->label(), types[i]);
  // The turbo fan, fourth in the pack, is the type selected on construction.
  EXPECT_EQ(radio_get_index(t->type_pack), 3);
}

TEST(EnginePanel, FieldsFollowTheEngineRecordByLabel) {
  // The panel sits at x 13, which the field position check at the end depends on.
  EngineGroup panel(13, 202, 357, 244, "Engine No 1");
  ENGINE_DATA e;
  // Each member gets its own value from 1 to 11, so a field showing the wrong number tells which
  // member it came from.
  e.x = 1;
  e.y = 2;
  e.z = 3;
  e.alfa = 4;
  e.beta = 5;
  e.Ix1 = 6;
  e.Ix2 = 7;
  e.Om1max = 8;
  e.Om2max = 9;
  e.T1max = 10;
  e.T2max = 11;
  panel.Set(e);
  struct ROW {
    const char* label;
    double value;
  };
  // The Greek letters as UTF-8 in the normal font.
  const ROW rows[] = {{"X:  ", 1},  {"Z:  ", 3},   {"\xCE\xB1: ", 4}, {"\xCE\xB2: ", 5},
                      {"Jx1: ", 6}, {"Jx2: ", 7},  {"\xCE\xA9" "1: ", 8}, {"\xCE\xA9" "2: ", 9},
                      {"T1: ", 10}, {"T2: ", 11}};
  // Fields are looked up by label rather than by index, so the check holds whatever order the
  // fields are in.
  for (const ROW& r : rows) {
    Fl_Value_Input* found = nullptr;
    for (Fl_Value_Input* f : panel.fields)
      if (std::string(f->label()) == r.label) found = f;
    ASSERT_NE(found, nullptr) << r.label;
    EXPECT_EQ(found->value(), r.value) << r.label;
  }
  // Get copies the fields back into a fresh record, so the values must survive the round trip
  // through the widgets.
  ENGINE_DATA back;
  panel.Get(&back);
  EXPECT_EQ(back.Om2max, 9);
  EXPECT_EQ(back.T1max, 10);
  EXPECT_EQ(panel.x(), 13);
  // The first field starts 41 pixels right of the panel's left edge, leaving room for its label.
  EXPECT_EQ(panel.fields[0]->x(), 13 + 41);
}

// ------------------------------------------------------------ thrust curves

std::unique_ptr<THRUST_DATA> thrust_table(int par_y, const std::vector<double>& y) {
  // Builds a table over Mach 0, 0.4 and 0.8 with one row per value in y; each value is 1000 * (row
  // + 1) + 10 * column, laid out row by row with Mach varying fastest, so row 1, column 2 holds
  // 2020.
  auto t = std::make_unique<THRUST_DATA>();
  const std::vector<double> mach = {0, 0.4, 0.8};
  std::vector<double> v;
  for (size_t j = 0; j < y.size(); ++j)
    for (size_t i = 0; i < mach.size(); ++i) v.push_back(1000.0 * (j + 1) + 10 * i);
  // par_y picks the quantity of the rows: the tests use 3 for altitude legends and 2 for density
  // legends.
  const int par[3] = {0, par_y, -1};
  t->Set(2, par, v.data(), 1, mach.data(), 3, y.data(), static_cast<int>(y.size()), nullptr, 0);
  return t;
}

TEST(ThrustGraph, OneCurvePerRowWithItsLegendAndColour) {
  TAB t;
  // The graph draws into the tab's chart, whose captions and curve count are checked below.
  THRUST_GRAPH g(t.tab.get());
  auto table = thrust_table(3, {0, 5000, 10000});
  g.Compute(table.get());
  ASSERT_EQ(g.iCurves, 3);
  const char* legends[3] = {"H =      0 m", "H =   5000 m", "H =  10000 m"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.N[i], 3);
    // The curves point into the table's own arrays rather than copies: every curve shares the Mach
    // array, and curve i starts at row offset 3 * i.
    EXPECT_EQ(g.Xwyn[i], table->dTab_X);
    EXPECT_EQ(g.Ywyn[i], table->dTab_Val + 3 * i);
    // Last point of row i: for row 0 that is 1000 + 20 = 1020.
    EXPECT_EQ(g.Ywyn[i][2], 1000.0 * (i + 1) + 20);
    EXPECT_EQ(g.iColor[i], i + 1);
    // Altitudes are right-aligned in six places and followed by " m".
    EXPECT_STREQ(g.cTekst[i], legends[i]);
  }
  EXPECT_STREQ(t->graph->y_caption, "Thrust [N]");
  EXPECT_STREQ(t->graph->x_caption, "Mach");
  EXPECT_EQ(t->graph->curve_count, 3);

  // Density rows print with two decimals: 1.225 shows as 1.23 and 0.7364 as 0.74.
  auto density = thrust_table(2, {1.225, 0.7364});
  g.Compute(density.get());
  ASSERT_EQ(g.iCurves, 2);
  EXPECT_STREQ(g.cTekst[0], "Rho = 1.23 kg/m3");
  EXPECT_STREQ(g.cTekst[1], "Rho = 0.74 kg/m3");

  // Sixteen rows check that colours wrap: rows 0 to 2 got 1 to 3, row 14 gets 0 and row 15 gets 1,
  // which fits a colour of (i + 1) mod 15.
  std::vector<double> rows;
  for (int i = 0; i < 16; ++i) rows.push_back(1000.0 * i);
  auto many = thrust_table(3, rows);
  g.Compute(many.get());
  ASSERT_EQ(g.iCurves, 16);
  EXPECT_EQ(g.iColor[14], 0);
  EXPECT_EQ(g.iColor[15], 1);

  // No rows: no curves, and the chart holds nothing of the old arrays.
  THRUST_DATA empty;
  // A table with no rows and a null table both give zero curves, and the chart is told it has
  // none.
  g.Compute(&empty);
  EXPECT_EQ(g.iCurves, 0);
  EXPECT_EQ(t->graph->curve_count, 0);
  g.Compute(nullptr);
  EXPECT_EQ(g.iCurves, 0);
  // Clear lets go of the chart before the arrays go.
  g.Compute(table.get());
  // After Clear the chart's counts pointer is null, so it cannot read arrays that are about to be
  // freed.
  g.Clear();
  EXPECT_EQ(t->graph->counts, nullptr);
}

// -------------------------------------------------------------- transfers

struct RIG {
  TAB t;
  std::unique_ptr<TARN_config> config = std::make_unique<TARN_config>();
  std::unique_ptr<TARN_DATA> data = std::make_unique<TARN_DATA>();
  // Created in the constructor, once the tab it draws into exists.
  std::unique_ptr<THRUST_GRAPH> graph;
  // Flags kept between transfer passes, as the application keeps them between calls.
  PROPULSION_STATE state;
  // Every input the builder was called with, in call order; tests count these to see whether a
  // pass rebuilt the thrust table.
  std::vector<THRUST_MODEL_INPUT> builds;
  // Records the input and writes a 2 x 2 table over the input's Mach and altitude ends: full max
  // thrust in the first altitude row, half of it in the second.
  THRUST_BUILDER builder = [this](const THRUST_MODEL_INPUT& in, THRUST_DATA* table) {
    builds.push_back(in);
    const double mach[2] = {in.ma_min, in.ma_max}, alt[2] = {in.h_min, in.h_max};
    const double val[4] = {in.max_thrust, in.max_thrust, in.max_thrust / 2, in.max_thrust / 2};
    table->SetTable(2, 2, mach, alt, val);
  };

  explicit RIG(int engines = 1) {
    graph.reset(new THRUST_GRAPH(t.tab.get()));
    config->SetDefaults();
    AIRPLANE_DATA& a = data->Airplane;
    // The data start out with a power unit and thrust table loaded, the state the transfer reads
    // as external data.
    a.Status = AIRPLANE_DATA::POWER_THRUST_TABLE;
    a.NEng = engines;
    // Each record differs (x = 1, 2, ...; T2max = 0.5, 1.0, ...) so tests can tell which record a
    // panel shows or a pass wrote.
    a.Engines = new ENGINE_DATA[engines];
    for (int i = 0; i < engines; ++i) {
      a.Engines[i].x = 1.0 + i;
      a.Engines[i].T2max = 0.5 * (i + 1);
    }
    // Names under a directory that does not exist: the tab only displays them unless a test asks
    // for a load.
    snprintf(a.cThrustFile, sizeof a.cThrustFile, "/nowhere/thrust.cfg");
    snprintf(a.cPowerFile, sizeof a.cPowerFile, "/nowhere/power.cfg");
  }
  // One call of the transfer between tab, configuration and data; the rig clears the reload flag
  // itself after each call, so a flag a test sets is seen by exactly the next pass.
  void Pass() {
    // Diagnostics the transfer prints are captured and dropped to keep the test output readable.
    testing::internal::CaptureStderr();
    update_propulsion_tab(*t, *config, data.get(), *graph, state, builder);
    testing::internal::GetCapturedStderr();
    state.iReloadData = 0;
  }
  // The tab filled from the data as a hidden tab is, then shown.
  void Fill() {
    t->hide();
    Pass();
    t->show();
  }
};

TEST(PropulsionTransfer, GrowingTheEngineCountRebuildsTheThrustTableInThatPass) {
  RIG r(1);
  // Filling from one engine shows count 1 and the first record's x of 1.0.
  r.Fill();
  EXPECT_EQ(r.t->counter->value(), 1);
  EXPECT_EQ(r.t->engines[0]->fields[0]->value(), 1.0);
  r.t->counter->value(2);
  // The callback activates the second panel so its field can take a value.
  r.t->counter->do_callback();
  r.t->engines[1]->fields[0]->value(-3.5);
  r.t->h_min->value(500);
  r.t->h_max->value(9000);
  r.t->ma_min->value(0.1);
  r.t->max_thrust->value(20000);
  radio_set_index(r.t->type_pack, 1);
  // The pressed state is the request the pass reads; it is released afterwards so the next pass
  // does not apply again.
  r.t->apply_button->value(1);
  r.Pass();
  r.t->apply_button->value(0);
  AIRPLANE_DATA& a = r.data->Airplane;
  ASSERT_EQ(a.NEng, 2);
  // Engine 0 keeps the data's x, engine 1 takes the typed -3.5.
  EXPECT_EQ(a.Engines[0].x, 1.0);
  EXPECT_EQ(a.Engines[1].x, -3.5);
  ASSERT_EQ(r.builds.size(), 1u);  // rebuilt in the same pass
  EXPECT_EQ(r.builds[0].h_min, 500);
  EXPECT_EQ(r.builds[0].h_max, 9000);
  EXPECT_EQ(r.builds[0].ma_min, 0.1);
  EXPECT_EQ(r.builds[0].engine_type, 1);
  EXPECT_EQ(r.builds[0].max_thrust, 20000);
  // The rebuild request is used up in the pass, and iChanged asks a later pass to recompute the
  // chart.
  EXPECT_EQ(r.state.iRebuildThrust, 0);
  EXPECT_EQ(r.t->iChanged, 1);
  // The builder's 2 x 2 table has two Mach columns.
  EXPECT_EQ(a.Thrust->NX, 2);
  // The next pass recomputes the chart from the new table.
  r.Pass();
  // Two altitude rows give two curves, drawn from the new table's Mach array.
  EXPECT_EQ(r.graph->iCurves, 2);
  EXPECT_EQ(r.graph->Xwyn[0], a.Thrust->dTab_X);

  // Back to one engine: the two records stay, the count is 1.
  ENGINE_DATA* records = a.Engines;
  r.t->counter->value(1);
  r.t->apply_button->value(1);
  r.Pass();
  r.t->apply_button->value(0);
  EXPECT_EQ(a.NEng, 1);
  EXPECT_EQ(a.Engines, records);
  EXPECT_EQ(a.Engines[1].x, -3.5);
  // No further build: lowering the count does not rebuild the thrust table.
  EXPECT_EQ(r.builds.size(), 1u);
}

TEST(PropulsionTransfer, TheEngineModelTakesTheAltitudeRangeFirst) {
  RIG r(1);
  // With no builder the transfer computes the table itself.
  r.builder = nullptr;  // the simulation's engine model
  r.Fill();
  // Mach 0.1 to 0.5 in steps of 0.1 gives 5 columns; altitude 0 to 9000 m in steps of 1000 gives
  // 10 rows.
  r.t->h_min->value(0);
  r.t->h_max->value(9000);
  r.t->h_step->value(1000);
  r.t->ma_min->value(0.1);
  r.t->ma_max->value(0.5);
  r.t->ma_step->value(0.1);
  radio_set_index(r.t->type_pack, 1);
  // The compute request builds the table in the next pass.
  r.t->compute_button->value(1);
  r.Pass();
  const THRUST_DATA& t = *r.data->Airplane.Thrust;
  ASSERT_EQ(t.iDim, 2);
  EXPECT_EQ(t.NX, 5);   // Mach 0.1 .. 0.5
  EXPECT_EQ(t.NY, 10);  // altitude 0 .. 9000 m
  // Near rather than equal, since the grid values are computed in floating point.
  EXPECT_NEAR(t.dTab_X[0], 0.1, 1e-12);
  EXPECT_NEAR(t.dTab_Y[9], 9000, 1e-9);
  // Thrust falls with altitude.
  EXPECT_GT(t.dTab_Val[0], t.dTab_Val[9 * t.NX]);
}

TEST(PropulsionTransfer, UserDefinedStoresFlagOneAndDefaultRestoresTheConfiguration) {
  RIG r(1);
  r.Fill();
  pick_kind(*r.t, PropulsionGroup::DATA_USER);
  r.t->apply_button->value(1);
  r.Pass();
  r.t->apply_button->value(0);
  // The user-defined kind is stored as status 1 once applied.
  EXPECT_EQ(r.data->Airplane.Status, 1);
  r.Fill();
  // Filled again from that status, the tab shows the external kind.
  EXPECT_EQ(radio_get_index(r.t->data_pack), PropulsionGroup::DATA_EXTERNAL);

  // These edits go through a plain pass without Apply: the configuration fields are copied, the
  // engine record is not.
  r.t->max_power->value(777);
  r.t->bypass_a->value(4);
  r.t->engines[0]->fields[0]->value(9);  // not applied
  r.Pass();
  EXPECT_EQ(r.config->MaxPower, 777);
  r.t->default_button->value(1);
  r.Pass();
  // The default request is used up in the pass.
  EXPECT_EQ(r.t->default_button->value(), 0);
  auto defaults = std::make_unique<TARN_config>();
  // A fresh configuration reset the same way gives the values to compare with.
  defaults->ResetPropulsion();
  EXPECT_EQ(r.config->MaxPower, defaults->MaxPower);
  EXPECT_EQ(r.config->ByPass2, defaults->ByPass2);
  EXPECT_EQ(r.t->max_power->value(), defaults->MaxPower);
  EXPECT_EQ(r.t->engines[0]->fields[0]->value(), 1.0);  // the data's record again
}

TEST(PropulsionTransfer, SoftBoundsAreShownAndStoredUnchanged) {
  RIG r(1);
  // The configuration takes values beyond the widget's range: the tab must show them without
  // narrowing them.
  r.config->HRange[1] = 10000;  // beyond the input's 0 .. 1000
  r.config->MaxThrust = 2.5e6;
  r.Fill();
  EXPECT_EQ(r.t->h_max->value(), 10000);
  // A pass writes the fields back, and the stored values come out unchanged.
  r.Pass();
  EXPECT_EQ(r.config->HRange[1], 10000);
  EXPECT_EQ(r.config->MaxThrust, 2.5e6);
}

TEST(PropulsionTransfer, PowerConfigurationSavedAndLoadedBackGivesTheSameEngines) {
  RIG r(2);
  const std::string dir = tarn_test::make_temp_dir("power");
  const double thrust[4] = {5000, 4000, 3000, 2000}, mach[2] = {0, 1}, alt[2] = {0, 8000};
  // A 2 x 2 table, so the load below can be checked by its row count.
  r.data->Airplane.Thrust->SetTable(2, 2, mach, alt, thrust);
  r.Fill();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = dir + "/twin.cfg";
  // The recording UI answers choosers from its queue in order; one answer is queued per chooser
  // expected.
  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(answer);
  // Setting the request field does what the Save button's press does.
  r.t->iSaveConfig = 1;
  r.Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, "Select power configuration file:");
  // The chosen path becomes both the data's power file name and the tab's displayed name.
  EXPECT_EQ(std::string(r.data->Airplane.cPowerFile), answer.path);
  EXPECT_STREQ(r.t->config_file->value(), answer.path.c_str());

  // Copies taken before the records are overwritten with 42, so only a load can bring the saved
  // values back.
  const ENGINE_DATA saved[2] = {r.data->Airplane.Engines[0], r.data->Airplane.Engines[1]};
  r.data->Airplane.Engines[0].x = 42;
  r.data->Airplane.Engines[1].T2max = 42;
  tarn_test::ui().chooser_answers.push_back(answer);
  r.t->iLoadConfig = 1;
  r.Pass();
  const AIRPLANE_DATA& a = r.data->Airplane;
  ASSERT_EQ(a.NEng, 2);
  for (int i = 0; i < 2; ++i) {
    // A tolerance allows for the values' round trip through the file's text.
    EXPECT_NEAR(a.Engines[i].x, saved[i].x, 1e-3);
    EXPECT_NEAR(a.Engines[i].T2max, saved[i].T2max, 1e-3);
  }
  // The thrust table comes back with the power configuration.
  EXPECT_EQ(a.Thrust->NY, 2);
  EXPECT_EQ(r.t->iChanged, 1);  // the chart follows the table read back
  r.Pass();
  EXPECT_EQ(r.graph->iCurves, 2);

  // A cancelled chooser changes nothing.
  r.t->iLoadThrust = 1;
  // No answer is queued, so the chooser returns no file; the request is still used up.
  r.Pass();
  EXPECT_EQ(r.t->iLoadThrust, 0);
  EXPECT_EQ(a.NEng, 2);
}

// What the aircraft's power unit, its thrust table, the tab's file names
// and the thrust chart hold: the same arrays, values and texts mean nothing
// was read, replaced or recomputed.
struct PROPULSION_HELD {
  // Address of the engine array: a replaced array shows as a different pointer.
  const ENGINE_DATA* engines;
  int engine_count;
  const double* thrust_values;
  // Copied values, so a table overwritten in place is caught as well as a replaced one.
  std::vector<double> thrust;
  int degree;
  std::string power_file, thrust_file, power_field, thrust_field;
  const int* curves;
  explicit PROPULSION_HELD(RIG& r) {
    const AIRPLANE_DATA& a = r.data->Airplane;
    engines = a.Engines;
    engine_count = a.NEng;
    thrust_values = a.Thrust->dTab_Val;
    // NX * NY values, the whole table.
    thrust.assign(a.Thrust->dTab_Val, a.Thrust->dTab_Val + a.Thrust->NX * a.Thrust->NY);
    degree = a.Thrust->iDegree;
    power_file = a.cPowerFile;
    thrust_file = a.cThrustFile;
    power_field = r.t->config_file->value();
    thrust_field = r.t->thrust_file->value();
    // The graph's per-curve count array; the check below takes a different pointer as a recomputed
    // chart.
    curves = r.graph->N;
  }
  void ExpectSame(const PROPULSION_HELD& b) const {
    EXPECT_EQ(engines, b.engines);
    EXPECT_EQ(engine_count, b.engine_count);
    EXPECT_EQ(thrust_values, b.thrust_values);
    EXPECT_EQ(thrust, b.thrust);
    EXPECT_EQ(degree, b.degree);
    EXPECT_EQ(power_file, b.power_file);
    EXPECT_EQ(thrust_file, b.thrust_file);
    EXPECT_EQ(power_field, b.power_field);
    EXPECT_EQ(thrust_field, b.thrust_field);
    EXPECT_EQ(curves, b.curves) << "the thrust chart was rebuilt";
  }
};

// A rig of two engines with its thrust chart computed, the tab shown.
void ready_rig(RIG& r) {
  const double thrust[4] = {5000, 4000, 3000, 2000}, mach[2] = {0, 1}, alt[2] = {0, 8000};
  r.data->Airplane.Thrust->SetTable(2, 2, mach, alt, thrust);
  // Set before the hidden fill so the pass reloads the tab from the data.
  r.state.iReloadData = 1;  // loaded while the tab was hidden
  r.Fill();
  // The second pass computes the chart; the asserts below make every case start from two curves
  // and no pending recompute, and callers wrap this in ASSERT_NO_FATAL_FAILURE because a failed
  // assert only leaves this function.
  r.Pass();
  ASSERT_EQ(r.graph->iCurves, 2);
  ASSERT_EQ(r.t->iChanged, 0);
}

// Cancel in each of the tab's four choosers: no file read or written, the
// aircraft, the names and the chart as they were, and no word said. An
// engine entry typed and not applied stays typed.
TEST(PropulsionTransfer, CancelInAnyChooserOfTheTabDoesNothing) {
  // The button's name for the trace, a member pointer to the button on the tab, and the chooser
  // title it must ask with.
  struct CASE {
    const char* button;
    Fl_Button* PropulsionGroup::*widget;
    const char* title;
  };
  const CASE cases[] = {
      {"power Load", &PropulsionGroup::load_config, "Select power configuration file:"},
      {"power Save (as)", &PropulsionGroup::save_config, "Select power configuration file:"},
      {"thrust Load", &PropulsionGroup::load_thrust, "Select thrust data file:"},
      {"thrust Save (as)", &PropulsionGroup::save_thrust, "Select thrust data file:"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.button);
    // A fresh rig per button, so one case cannot leave state for the next.
    RIG r(2);
    ASSERT_NO_FATAL_FAILURE(ready_rig(r));
    r.t->engines[0]->fields[0]->value(77);  // typed, not applied
    const PROPULSION_HELD before(r);
    tarn_test::ui().Clear();
    // Emptied so that any file read in this case would leave a refusal to report.
    clear_data_refusal();
    CHOOSER_ANSWER cancel;
    cancel.outcome = CHOOSER_ANSWER::CANCELLED;
    // The one answer given: Cancel.
    tarn_test::ui().chooser_answers.push_back(cancel);
    ((*r.t).*c.widget)->do_callback();
    // The first pass handles the request; the second would recompute the chart if anything had set
    // iChanged.
    r.Pass();
    r.Pass();
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    EXPECT_EQ(tarn_test::ui().chooser_requests[0].title, c.title);
    PROPULSION_HELD(r).ExpectSame(before);
    EXPECT_EQ(r.t->engines[0]->fields[0]->value(), 77);
    EXPECT_EQ(r.state.iSaved, 0);
    // Every UI entry recorded is a chooser entry: no alert or message was shown.
    EXPECT_TRUE(tarn_test::ui().entries.size() == tarn_test::ui().Of("chooser").size());
    EXPECT_TRUE(data_refusal().empty()) << "a file was read: " << data_refusal();
  }
}

// A power or thrust file the readers refuse: the aircraft keeps its power
// unit and thrust table, the tab its names, the chart its curves (not even
// recomputed), and one alert names the file, the line and the reason.
TEST(PropulsionTransfer, ARefusedLoadKeepsWhatWasLoadedAndSaysWhy) {
  const std::string dir = tarn_test::make_temp_dir("refused") + "/";
  const std::string cut_thrust = "1\n2\n3 0\n2 2\n 0 1\n 0 9000 8000\n 3000 7000\n";
  ASSERT_TRUE(tarn_test::write_file(dir + "cut_thrust.cfg", cut_thrust));
  ASSERT_TRUE(tarn_test::write_file(dir + "short_engine.cfg", "1\n1\n 0 0 0 0 0 2.1 0 100\nthrust.cfg\n"));
  // A power file with a full engine line naming the cut thrust file; the expected alert names that
  // file inside the power file's directory.
  ASSERT_TRUE(tarn_test::write_file(dir + "names_cut.cfg", "1\n1\n 0 0 0 0 0 2.1 0 100 100 1 1\ncut_thrust.cfg\n"));
  struct CASE {
    const char* what;
    Fl_Button* PropulsionGroup::*load;
    std::string file;
    std::string said;  // the alert holds this
  };
  const CASE cases[] = {
      {"a cut thrust file", &PropulsionGroup::load_thrust, dir + "cut_thrust.cfg", dir + "cut_thrust.cfg: line 7"},
      {"a missing thrust file", &PropulsionGroup::load_thrust, dir + "none.cfg", dir + "none.cfg: missing"},
      // Its values run on into the next line, where the thrust file's name
      // stands instead of a number.
      {"a power file with an engine line short of its values", &PropulsionGroup::load_config,
       dir + "short_engine.cfg", dir + "short_engine.cfg: line 4: engine 1 thrust.cfg is not a number"},
      {"a power file naming a cut thrust file", &PropulsionGroup::load_config, dir + "names_cut.cfg",
       dir + "cut_thrust.cfg: line 7"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    RIG r(2);
    ASSERT_NO_FATAL_FAILURE(ready_rig(r));
    const PROPULSION_HELD before(r);
    tarn_test::ui().Clear();
    CHOOSER_ANSWER answer;
    answer.outcome = CHOOSER_ANSWER::CHOSEN;
    answer.path = c.file;
    tarn_test::ui().chooser_answers.push_back(answer);
    ((*r.t).*c.load)->do_callback();
    // One pass reads the chosen file and raises exactly one alert.
    r.Pass();
    const std::vector<RECORDING_UI::ENTRY> alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find(c.said), std::string::npos) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find("loaded before stays"), std::string::npos) << alerts[0].text;
    // Another pass, to show the refusal left nothing that would recompute the chart.
    r.Pass();
    PROPULSION_HELD(r).ExpectSame(before);
    EXPECT_EQ(r.t->iChanged, 0);
  }
}

TEST(PropulsionTransfer, XmlDataGreyTheFileGroupAndEmptyBothNames) {
  RIG r(1);
  // With XML data the file names have no meaning, so the file group is greyed and both names are
  // empty.
  r.state.iXmlData = 1;
  r.Fill();
  EXPECT_FALSE(r.t->file_group->active());
  EXPECT_STREQ(r.t->thrust_file->value(), "");
  EXPECT_STREQ(r.t->config_file->value(), "");
  r.state.iXmlData = 0;
  // Back to file data, the names return from the aircraft data.
  r.Fill();
  EXPECT_TRUE(r.t->file_group->active());
  EXPECT_STREQ(r.t->thrust_file->value(), "/nowhere/thrust.cfg");
}

TEST(PropulsionTransfer, SixEnginesShowFourPanelsSayItOnceAndKeepTheirCount) {
  RIG r(6);
  tarn_test::ui().Clear();
  // Two fills and one message: the tab tells once that it shows four of six engines.
  r.Fill();
  r.Fill();
  EXPECT_EQ(tarn_test::ui().Of("message").size(), 1u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.t->engines[i]->active()) << i;
  // Panel 3 shows engine 4, whose x is 1 + 3 = 4.
  EXPECT_EQ(r.t->engines[3]->fields[0]->value(), 4.0);
  r.t->engines[3]->fields[0]->value(-1);
  r.t->apply_button->value(1);
  r.Pass();
  r.t->apply_button->value(0);
  const AIRPLANE_DATA& a = r.data->Airplane;
  EXPECT_EQ(a.NEng, 6);
  // Only the record shown in panel 3 changes; records 4 and 5, which no panel shows, keep x 5 and
  // 6, and the count stays 6.
  EXPECT_EQ(a.Engines[3].x, -1.0);
  EXPECT_EQ(a.Engines[4].x, 5.0);
  EXPECT_EQ(a.Engines[5].x, 6.0);
  // The count did not change, so no thrust table is built.
  EXPECT_TRUE(r.builds.empty());
  // A count the user sets is applied.
  r.t->counter->value(3);
  r.t->apply_button->value(1);
  r.Pass();
  EXPECT_EQ(a.NEng, 3);
}

TEST(PropulsionTransfer, TurboFanWithoutAByPassDenominatorIsRefusedOnce) {
  struct CASE {
    int type;
    double b;
    bool built;
  };
  // Zero and negative denominators are refused for a turbo fan; 0.5 is built; another type with 0
  // is built, as only the turbo fan uses the ratio.
  const CASE cases[] = {{kTurboFan, 0, false}, {kTurboFan, -1, false}, {kTurboFan, 0.5, true}, {1, 0, true}};
  for (const CASE& c : cases) {
    // Type and denominator folded into one number to label the trace.
    SCOPED_TRACE(c.type * 10 + c.b);
    RIG r(1);
    r.Fill();
    radio_set_index(r.t->type_pack, c.type);
    r.t->bypass_a->value(2);
    r.t->bypass_b->value(c.b);
    tarn_test::ui().Clear();
    r.t->compute_button->value(1);
    r.Pass();
    // The compute request is used up even when refused, so the next pass does not alert again.
    EXPECT_EQ(r.t->compute_button->value(), 0);
    EXPECT_EQ(r.builds.size(), c.built ? 1u : 0u);
    EXPECT_EQ(tarn_test::ui().Of("alert").size(), c.built ? 0u : 1u);
    if (c.built && c.type == kTurboFan) {
      // The ratio passed to the builder is a / b: 2 / 0.5 = 4.
      EXPECT_DOUBLE_EQ(r.builds[0].bypass, 2 / c.b);
    }
    r.Pass();  // not repeated
    EXPECT_EQ(tarn_test::ui().Of("alert").size(), c.built ? 0u : 1u);
  }
}

TEST(PropulsionTransfer, ALoadWhileTheTabIsHiddenRecomputesTheChartWhenShown) {
  RIG r(1);
  const double thrust[4] = {5000, 4000, 3000, 2000}, mach[2] = {0, 1}, alt[2] = {0, 8000};
  r.data->Airplane.Thrust->SetTable(2, 2, mach, alt, thrust);
  r.Fill();
  r.Pass();
  // Forcing a recompute gives the chart its two curves to start from.
  r.t->iChanged = 1;
  r.Pass();
  ASSERT_EQ(r.graph->iCurves, 2);
  // A new load replaces the table while the tab is hidden.
  r.t->hide();
  // Dropping the curves makes the later count come only from a recompute.
  r.graph->Clear();
  const double alt3[3] = {0, 4000, 8000}, thrust3[6] = {1, 2, 3, 4, 5, 6};
  // Three altitude rows over the same two Mach columns.
  r.data->Airplane.Thrust->SetTable(2, 3, mach, alt3, thrust3);
  r.state.iReloadData = 1;
  r.Pass();
  // The chart is recomputed in the first pass after the tab is shown.
  r.t->show();
  r.Pass();
  EXPECT_EQ(r.graph->iCurves, 3);
  // Row 2 starts at offset 2 * 2 = 4 of the new values.
  EXPECT_EQ(r.graph->Ywyn[2], r.data->Airplane.Thrust->dTab_Val + 4);
}

}  // namespace
