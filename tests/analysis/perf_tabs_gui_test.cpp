// The Envelope, Range and Turn tabs on a display, their charts drawing
// what the analyses compute on the light sample through their own
// executive: the tabs' callbacks and inputs, chart curves found in the
// read-back picture at their data positions, captions, and pictures of tab
// and chart saved as PNG (build folder, perf_tabs_png/).
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/range_tab.h"
#include "analysis/tabs/tab_config.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "analysis/tabs/turn_tab.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/picture_export.h"
#include "foundation/modal_ui.h"
#include "foundation/tarn_config.h"
#include "tests/analysis/analysis_sample.h"
#include "tests/support/gui_harness.h"
#include "foundation/units.h"

namespace {

using units::kPi;

// Builds the PNG folder path under the build directory and creates the folder on each call;
// mkdir's error when the folder already exists is ignored, so repeated calls return the same path.
std::string png_dir() {
  const std::string dir = std::string(TARN_BINARY_DIR) + "/perf_tabs_png";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// The chart's picture, rows from the bottom.
struct PICTURE {
  // Width and height in pixels; both stay 0 when the chart could not be read, which ExpectCurves
  // and the envelope test check before using the picture.
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    // Takes y counted up from the bottom edge, as the chart's logical coordinates are, and maps it
    // to stored row h-1-y, so stored row 0 is the top row; each stored row is rgb_row_length(w)
    // bytes, not necessarily 3*w.
    return &rgb[static_cast<size_t>(h - 1 - y) * rgb_row_length(w) + 3 * static_cast<size_t>(x)];
  }
};

PICTURE read_chart(WYKRES* chart) {
  PICTURE p;
  // If the chart cannot become the current drawing target, an empty picture (w = 0) comes back.
  if (!chart->MakeCurrentTarget()) return p;
  unsigned char* pixels = read_gl_pixels(&p.w, &p.h);
  if (!pixels) return PICTURE{};
  // The whole buffer, row padding included, is copied before the pixels are released with
  // std::free, so at() can use the same row length.
  p.rgb.assign(pixels, pixels + rgb_row_length(p.w) * p.h);
  std::free(pixels);
  return p;
}

bool save(const PICTURE& p, const std::string& path) {
  tarn_gui_test::IMAGE image;
  image.w = p.w;
  image.h = p.h;
  // The PNG image is packed at exactly 3*w bytes per row, so any extra row length is dropped here.
  image.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
  // PNG row y takes at(x, h-1-y), which is stored row y, so rows are written in their stored
  // top-down order.
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      for (int k = 0; k < 3; ++k) image.rgb[(static_cast<size_t>(y) * p.w + x) * 3 + k] = p.at(x, p.h - 1 - y)[k];
  return tarn_gui_test::save_png(image, path);
}

// Whether a pixel within 3 pixels of logical (x, y) has the palette colour.
bool colour_near(const PICTURE& p, double x, double y, int palette) {
  // An unknown palette index matches nothing.
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return false;
  // Palette components are fractions scaled to bytes with rounding; for example 0.5 gives
  // int(128.0) = 128.
  const int want[3] = {int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5)};
  // Logical chart coordinates are scaled to pixels by the picture's size; if the picture is twice
  // the logical width, logical x 100 becomes pixel 200.
  const int cx = int(x * p.w / kChartLogicalWidth), cy = int(y * p.h / kChartLogicalHeight);
  // Searches a 7 by 7 pixel window around the point, skipping pixels outside the picture.
  for (int yy = cy - 3; yy <= cy + 3; ++yy)
    for (int xx = cx - 3; xx <= cx + 3; ++xx) {
      if (xx < 0 || yy < 0 || xx >= p.w || yy >= p.h) continue;
      const unsigned char* px = p.at(xx, yy);
      // A pixel matches when each channel is within 90 of the wanted value, so a line drawn in a
      // somewhat lighter or darker shade still counts.
      if (std::abs(px[0] - want[0]) <= 90 && std::abs(px[1] - want[1]) <= 90 && std::abs(px[2] - want[2]) <= 90)
        return true;
    }
  return false;
}

// Fraction of the samples along a curve (inside the plot area) that show
// its colour in the picture.
double curve_coverage(const PICTURE& p, WYKRES* chart, const double* x, const double* y, int n, int colour) {
  // The axes turn data values into logical positions, the same coordinates colour_near scales to
  // pixels.
  const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
  const CHART_AREA a = chart->PlotArea();
  int inside = 0, shown = 0;
  // Each segment is sampled at 21 evenly spaced points, ends included; with 3 points that is 2
  // segments and 42 samples, shared ends counted twice.
  for (int i = 0; i + 1 < n; ++i) {
    for (int s = 0; s <= 20; ++s) {
      const double lx = chart_position(xa, x[i] + (x[i + 1] - x[i]) * s / 20.0);
      const double ly = chart_position(ya, y[i] + (y[i + 1] - y[i]) * s / 20.0);
      // Samples within 3 logical units of the plot area's edges are skipped, where the frame
      // rather than the curve may colour the pixels.
      if (lx < a.left + 3 || lx > a.right - 3 || ly < a.bottom + 3 || ly > a.top - 3) continue;
      ++inside;
      if (colour_near(p, lx, ly, colour)) ++shown;
    }
  }
  // With no sample inside the plot (or fewer than 2 points) the result is 0, so a curve drawn
  // wholly outside the plot fails the 0.8 checks.
  return inside > 0 ? double(shown) / inside : 0.0;
}

// Dark (caption) pixels in a band of the picture, logical y from y0 to y1.
int dark_pixels(const PICTURE& p, double y0, double y1) {
  // The band's logical limits are scaled to pixel rows; the lower limit is included and the upper
  // limit left out.
  int n = 0;
  for (int y = int(y0 * p.h / kChartLogicalHeight); y < int(y1 * p.h / kChartLogicalHeight); ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char* c = p.at(x, y);
      // A pixel counts as dark only when all three channels are below 100.
      if (c[0] < 100 && c[1] < 100 && c[2] < 100) ++n;
    }
  return n;
}

// An executive that never finishes INITIALIZE: every trim fails.
struct STUCK_RUNNER : CONDITION_RUNNER {
  // Input and Output hand back these members, so the analysis reads and writes only this object.
  ACF_INPUT in;
  ACF_OUTPUT out;
  ACF_INPUT& Input() override { return in; }
  ACF_OUTPUT& Output() override { return out; }
  // Each pass reports PHASE_IDLE, which the turn test expects to give iTrimFail 1 in every row.
  void Pass() override { out.iPhase = PHASE_IDLE; }
};

class PerfTab : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    // Mesa's shader cache writes from a thread of its own, on which
    // LeakSanitizer's exit scan can crash; these charts need no cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The shader-cache setting comes before the base SetUp; setenv's 0 leaves a value already in
    // the environment as it is.
    tarn_gui_test::GuiTest::SetUp();
    // A fatal failure in SetUp skips the test body, so tests need no display check of their own.
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    data = analysis_sample::load("light/");
    ASSERT_TRUE(data);
    // The runner keeps using the loaded sample data, so data must outlive it.
    run.reset(new analysis_sample::RUNNER(*data));
    // Stores the previous modal UI so TearDown can restore it after the recording UI has collected
    // this test's dialogs.
    previous_ui = set_modal_ui(&ui);
  }
  void TearDown() override {
    // The window goes first, destroying the tab built in it, before the runner is released and the
    // previous UI restored.
    window.reset();
    run.reset();
    set_modal_ui(previous_ui);
  }
  template <class G>
  G* Build() {
    // Each call replaces the previous window and so destroys the tab built before it; a pointer
    // from an earlier Build must not be used afterwards.
    window.reset(new Fl_Window(1024, 712, "tab"));
    // The tab is created between the window's construction and end(), so FLTK adds it to the
    // window, which then owns it.
    G* tab = new G(0, 0, 1022, 711);
    window->end();
    EXPECT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    // Event pumping lets the first draw of the new window finish before the test reads or changes
    // the tab.
    tarn_gui_test::pump(5);
    return tab;
  }
  void Shoot(GRAPH2D_CLASS* graph, const std::string& name, PICTURE* chart) {
    // Pumps events first so the chart has been redrawn with the latest curves and captions before
    // it is read back.
    tarn_gui_test::pump(5);
    *chart = read_chart(graph->chart);
    EXPECT_TRUE(save(*chart, png_dir() + "/" + name + "_chart.png"));
    // The whole window is saved as well, so the tab's inputs show next to the chart.
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), png_dir() + "/" + name + "_tab.png"));
  }
  // Every curve with points shows in the picture; captions are drawn.
  void ExpectCurves(const PICTURE& p, GRAPH2D_CLASS* graph, const CURVE_TABLE& t) {
    ASSERT_GT(p.w, 0);
    int drawn = 0;
    for (int c = 0; c < t.iCurves; ++c) {
      // Curves with fewer than 2 points draw no line and have zero coverage, so only curves with a
      // segment are checked.
      if (t.N[c] < 2) continue;
      ++drawn;
      EXPECT_GT(curve_coverage(p, graph->chart, t.Xwyn[c], t.Ywyn[c], t.N[c], t.iColor[c]), 0.8) << "curve " << c;
    }
    // At least one checked curve is required, so a chart with no drawable curve fails.
    EXPECT_GT(drawn, 0);
    const CHART_AREA a = graph->chart->PlotArea();
    // The band from the bottom up to 12 units below the plot must hold the X caption and tick
    // labels, and the band above the plot the title.
    EXPECT_GT(dark_pixels(p, 0, a.bottom - 12), 50) << "X caption and tick labels under the plot";
    EXPECT_GT(dark_pixels(p, a.top + 2, kChartLogicalHeight), 50) << "title above the plot";
  }

  analysis_sample::AIRCRAFT data;
  std::unique_ptr<analysis_sample::RUNNER> run;
  std::unique_ptr<Fl_Window> window;
  RECORDING_UI ui;
  MODAL_UI* previous_ui = nullptr;
};

TEST_F(PerfTab, EnvelopeDrawsTheEnvelopeInTheChosenSpeed) {
  EnvelopeGroup* tab = Build<EnvelopeGroup>();
  // The chart data lives on the test's stack and is handed to the tab, so the tab's callbacks
  // below recompute this object's curves.
  ENVELOPE_GRAPH graph(tab->graph);
  tab->envelope = &graph;
  EXPECT_EQ(tab->graph->legend_button->visible(), 0);
  tab->ApplyAeroSet(data->Airplane.iAero2);
  EXPECT_EQ(tab->aero_pack->active(), 0);

  // The light sample's envelope in 1000 m steps, refined, into the chart's
  // tables.
  const ENVELOPE_FILL fill =
      analysis_sample::quiet([&] { return fill_envelope(*run->runner, 1000, 1, tab->AeroSet()); });
  ASSERT_GE(fill.levels, 3);
  const int rows = static_cast<int>(fill.vmin.size());
  // Tables are allocated before the rows are copied in; SetPointCount then fixes how many rows the
  // curves use.
  graph.AllocTables(rows);
  for (int i = 0; i < rows; ++i) {
    graph.VminTab[i] = fill.vmin[i];
    graph.VmaxTab[i] = fill.vmax[i];
  }
  graph.SetPointCount(rows);
  // The choice's current item selects which speed goes on the X axis; TAS is expected, as the
  // captions below show.
  graph.SetCurves(tab->variable->value());
  graph.SetTitles();
  EXPECT_STREQ(tab->graph->upper_caption, "Envelope: H(TAS)");
  EXPECT_STREQ(tab->graph->y_caption, "Altitude [m]");
  // The lower caption says which speeds the lines are; a data limit below
  // the fastest row, or below the largest trim angle of attack (the alpha
  // limit at the minimum speed), adds to the title where the chart leaves
  // the data; at the limit itself nothing is added.
  const std::string which = tab->graph->lower_caption;
  EXPECT_NE(which.find("minimum speed (trim at the alpha limit, thrust included)"), std::string::npos) << which;
  EXPECT_NE(which.find("maximum speed (thrust = drag)"), std::string::npos) << which;
  EXPECT_EQ(which.find("beyond the data"), std::string::npos);
  // The trim alpha limit must exceed 10 deg so that dAlphaTop - 1 still lies inside the data.
  EXPECT_GT(graph.dAlphaTop, 10.0);
  const double mach = 0.5 * graph.XX[5 * graph.n];  // half the sea-level maximum's Mach
  char mach_text[32], alpha_text[32];
  std::snprintf(mach_text, sizeof mach_text, "%.2f", mach);
  // Formatted with one decimal, as the title writes it.
  std::snprintf(alpha_text, sizeof alpha_text, "%.1f", graph.dAlphaTop - 1.0);
  const struct {
    double mach, alpha;
    std::string title;
  } cases[] = {
      {mach, 0.0, std::string("Envelope: H(TAS); beyond the data above Mach ") + mach_text},
      {0.0, graph.dAlphaTop - 1.0, std::string("Envelope: H(TAS); beyond the data above alpha ") + alpha_text + " deg"},
      {mach, graph.dAlphaTop - 1.0,
       std::string("Envelope: H(TAS); beyond the data above Mach ") + mach_text + " and alpha " + alpha_text + " deg"},
      {0.0, graph.dAlphaTop, "Envelope: H(TAS)"},
      {0.0, 0.0, "Envelope: H(TAS)"},
  };
  // A Mach or alpha data limit of 0 adds nothing to the title, and alpha equal to dAlphaTop adds
  // nothing either; in every case the lower caption stays unchanged.
  for (const auto& c : cases) {
    graph.dMachData = c.mach;
    graph.dAlphaData = c.alpha;
    graph.SetTitles();
    EXPECT_EQ(std::string(tab->graph->upper_caption), c.title);
    EXPECT_EQ(std::string(tab->graph->lower_caption), which);
  }
  // Both limits are set and the titles redrawn before the first picture, so that picture carries
  // the longest title.
  graph.dMachData = mach;
  graph.dAlphaData = graph.dAlphaTop - 1.0;
  graph.SetTitles();
  PICTURE shown;
  Shoot(tab->graph, "envelope_beyond", &shown);
  graph.dMachData = 0.0;
  graph.dAlphaData = 0.0;
  graph.SetTitles();
  PICTURE p;
  Shoot(tab->graph, "envelope", &p);
  ASSERT_GT(p.w, 0);
  // The longer title is drawn: more ink above the plot than the plain one.
  const CHART_AREA title = tab->graph->chart->PlotArea();
  // At least 300 more dark pixels above the plot show that the added words were actually drawn,
  // not only stored in the caption.
  EXPECT_GT(dark_pixels(shown, title.top + 2, kChartLogicalHeight),
            dark_pixels(p, title.top + 2, kChartLogicalHeight) + 300);
  // Both envelope curves are expected in palette colour 1.
  for (int c = 0; c < 2; ++c)
    EXPECT_GT(curve_coverage(p, tab->graph->chart, graph.pX[c], graph.pY[c], graph.n, 1), 0.8) << c;
  const CHART_AREA a = tab->graph->chart->PlotArea();
  EXPECT_GT(dark_pixels(p, 0, a.bottom - 12), 50);

  // Another speed kind from the choice.
  tab->variable->value(0);
  tab->variable->do_callback();
  graph.SetTitles();
  EXPECT_STREQ(tab->graph->x_caption, "Mach");
  // After the callback the first X value is the first minimum-speed row's Mach.
  EXPECT_DOUBLE_EQ(graph.pX[0][0], fill.vmin[0].dMach);
  Shoot(tab->graph, "envelope_mach", &p);
  EXPECT_GT(curve_coverage(p, tab->graph->chart, graph.pX[1], graph.pY[1], graph.n, 1), 0.8);
}

TEST_F(PerfTab, RangeTabInputsAndChartOfRangeAndEndurance) {
  RangeGroup* tab = Build<RangeGroup>();
  RANGE_GRAPH graph(tab->graph);
  // Engine type: units and typical SFC follow the type.
  const struct {
    int type;
    double typical;
    const char* unit;
  } types[] = {{3, 0.35, "[kg/daNh]"}, {1, 0.5, "[kg/daNh]"}, {2, 0.25, "[kg/kWh]"}};
  // With the typical SFC in use, the current SFC follows the engine type's typical value and its
  // input is made inactive.
  tab->use_typical->value(1);
  tab->use_typical->do_callback();
  // The last type set is 2, whose 0.25 kg/kWh is what store_inputs must copy into the airplane
  // below.
  for (const auto& t : types) {
    tab->engine_type->value(t.type);
    tab->engine_type->do_callback();
    EXPECT_DOUBLE_EQ(tab->typical_sfc->value(), t.typical);
    EXPECT_DOUBLE_EQ(tab->current_sfc->value(), t.typical);
    EXPECT_STREQ(tab->sfc_unit->label(), t.unit);
    EXPECT_STREQ(tab->typical_unit->label(), t.unit);
  }
  EXPECT_EQ(tab->current_sfc->active(), 0);
  tab->from_envelope->value(1);
  // Taking the speeds from the envelope makes the airspeed range inactive.
  tab->from_envelope->do_callback();
  EXPECT_EQ(tab->airspeed_range->active(), 0);
  // Mach (item 0) has no unit, so the unit choice is inactive until a speed is chosen again.
  tab->x_variable->value(0);
  tab->x_variable->do_callback();
  EXPECT_EQ(tab->unit->active(), 0);
  tab->x_variable->value(1);
  tab->x_variable->do_callback();
  EXPECT_NE(tab->unit->active(), 0);

  tab->max_to_mass->value(1202);
  tab->fuel_mass->value(250);
  tab->fuel_reserve->value(10);
  tarn_gui_test::click_widget(tab->compute);
  // Clicking only sets the request flag; the computation below is run directly.
  EXPECT_EQ(tab->compute_requested, 1);
  range_tab_store_inputs(*tab, &data->Airplane);
  EXPECT_DOUBLE_EQ(data->Airplane.dSFC, 0.25);
  EXPECT_EQ(data->Airplane.iEngineType, 2);
  EXPECT_DOUBLE_EQ(data->Airplane.dMaxTOMass, 1202);
  EXPECT_DOUBLE_EQ(data->Airplane.dFuelMass, 250);
  EXPECT_DOUBLE_EQ(data->Airplane.dFuelReserve, 10);

  RANGE_SETTINGS s;
  s.dHmin = 0;
  s.dHmax = 1000;
  s.dDH = 500;
  s.iFromEnvelope = 1;
  s.iSets = tab->AeroSet();
  RANGE_TABLE table;
  // 0 to 1000 m in 500 m steps gives the 3 altitudes asserted next; the 31 speeds come from the
  // envelope.
  ASSERT_EQ(analysis_sample::quiet([&] { return range_compute(*run->runner, &data->Airplane, s, &table); }), 0);
  ASSERT_EQ(table.iNoAlt, 3);
  ASSERT_EQ(table.iNoSpeeds, 31);
  ASSERT_EQ(table.iSetDone[0], 1);
  const auto draw = [&] {
    // A single set is drawn from row 0, so there is one curve per altitude.
    graph.SetCurves(table.Row(0, 0, 0), table.iNoSpeeds, table.iNoAlt, 1, tab->x_variable->value(),
                    tab->y_variable->value(), tab->method->value(), tab->unit->value());
    graph.SetYLabel(tab->y_variable->text());
    graph.SetTitles();
  };
  draw();
  ASSERT_EQ(graph.iCurves, 3);
  EXPECT_STREQ(tab->graph->upper_caption, "Range versus airspeed and altitude");
  EXPECT_STREQ(tab->graph->x_caption, "TAS [m/s]");
  // With one set the legend has no ordinal suffix such as 1st or 2nd.
  EXPECT_STREQ(graph.cTekst[2], "H =  1000 m");
  PICTURE p;
  Shoot(tab->graph, "range", &p);
  ExpectCurves(p, tab->graph, graph);

  tab->y_variable->value(1);
  // Unit 0 switches the X axis to km/h, which the caption below shows.
  tab->unit->value(0);
  draw();
  EXPECT_STREQ(tab->graph->upper_caption, "Endurance versus airspeed and altitude");
  EXPECT_STREQ(tab->graph->x_caption, "TAS [km/h]");
  Shoot(tab->graph, "endurance", &p);
  ExpectCurves(p, tab->graph, graph);
}

TEST_F(PerfTab, TurnChartShowsTheTableWhoseShowIsOn) {
  TurnGroup* tab = Build<TurnGroup>();
  TURN_GRAPH graph(tab->graph);
  TURN_TABLES tables;
  const int sets = tab->AeroSet();
  const double phi[3] = {tab->phi[0]->value(), tab->phi[1]->value(), tab->phi[2]->value()};
  const TURN_GRID speeds = TURN_GRID::FromSteps(0, 0, 1, 50, 70, 5);
  // Fills the fixed-roll table, its speed and set counts, and turns its display on through the
  // check button's callback.
  const auto fixed_table = [&](CONDITION_RUNNER& runner) {
    tables.fixed_roll = compute_turn_tab_fi(runner, speeds, phi, 1000, sets);
    tables.fixed_nV = speeds.nV;
    tables.fixed_sets = turn_set_count(sets);
    tab->show_fixed->value(1);
    tab->show_fixed->do_callback();
  };

  // Rows of a run whose trims all fail give no points.
  STUCK_RUNNER stuck;
  fixed_table(stuck);
  // 15 rows are expected: the three roll angles at each speed of the grid.
  ASSERT_EQ(tables.fixed_roll.size(), 15u);
  for (const TURN_POINT& t : tables.fixed_roll) EXPECT_EQ(t.iTrimFail, 1);
  turn_tab_update_chart(*tab, graph, tables);
  // Rows with failed trims give no points, so every curve is left empty.
  for (int c = 0; c < graph.iCurves; ++c) EXPECT_EQ(graph.N[c], 0);

  // The wrapper returns the value of what it runs, so the lambda returns 0.
  analysis_sample::quiet([&] {
    fixed_table(*run->runner);
    return 0;
  });
  tab->x_variable->set_changed();
  // Only one table is shown at a time; the fixed-roll table's callback has cleared the other.
  EXPECT_EQ(tab->show_fixed->value(), 1);
  EXPECT_EQ(tab->show_min->value(), 0);
  ASSERT_EQ(tables.fixed_roll.size(), 15u);
  turn_tab_update_chart(*tab, graph, tables);
  ASSERT_EQ(graph.iCurves, 3);
  EXPECT_STREQ(graph.cTekst[0], "Phi = 30.0 deg");
  EXPECT_STREQ(tab->graph->upper_caption, "Constant roll angle regular turn");
  EXPECT_STREQ(tab->graph->y_caption, "Radius [m]");
  PICTURE pic;
  Shoot(tab->graph, "turn_fixed", &pic);
  ExpectCurves(pic, tab->graph, graph);

  const TURN_GRID grid = TURN_GRID::FromSteps(0, 1000, 1000, 50, 60, 10);
  analysis_sample::quiet([&] {
    // The 2 passed here bounds the load factor: each row with a successful trim must have dGz no
    // higher than 2.
    tables.min_radius = compute_turn_tab(*run->runner, grid, 2, sets);
    return 0;
  });
  tables.min_nH = grid.nH;
  tables.min_nV = grid.nV;
  tables.min_sets = turn_set_count(sets);
  tab->show_min->value(1);
  tab->show_min->do_callback();
  // Turning on the minimum-radius display clears the fixed-roll one.
  EXPECT_EQ(tab->show_fixed->value(), 0);
  ASSERT_EQ(tables.min_radius.size(), 4u);
  for (const TURN_POINT& t : tables.min_radius) {
    EXPECT_GE(t.dPhi, 0.0);
    // Roll angles stay between 0 and 89 deg, in radians.
    EXPECT_LE(t.dPhi, 89.0 * kPi / 180.0);
    if (t.iTrimFail == 0) {
      EXPECT_LE(t.dGz, 2.0 + 1e-9);
    }
  }
  tab->y_variable->value(7);  // roll angle, converted to degrees
  tab->y_variable->set_changed();
  turn_tab_update_chart(*tab, graph, tables);
  EXPECT_STREQ(tab->graph->upper_caption, "Minimum radius regular turn");
  EXPECT_STREQ(tab->graph->y_caption, "Roll angle [deg]");
  // One curve per altitude of the grid.
  ASSERT_EQ(graph.iCurves, 2);
  Shoot(tab->graph, "turn_min", &pic);
  ExpectCurves(pic, tab->graph, graph);
}

TEST_F(PerfTab, ConfigurationKeysFillTheTabsAndComeBack) {
  TARN_config in;
  in.Alt_Vmin_max = 3200;
  in.Alt_step = 250;
  in.EnvXVar = 3;
  in.Refining = 1;
  in.Range_iVEnv = 1;
  in.Range_Vmin = 40;
  in.Range_Vmax = 90;
  in.Range_dV = 5;
  in.Range_Hmin = 100;
  in.Range_Hmax = 900;
  in.Range_dH = 200;
  in.Range_xvar = 2;
  in.Range_xvar_unit = 2;
  in.Range_yvar = 1;
  in.Range_method = 0;
  in.Range_iEngType = 3;
  in.Range_dCurSFC = 0.42;
  in.Range_iTypicslSFC = 0;
  in.TurnAlt = 1500;
  in.TurnVel = 70;
  in.TurnRoll = 35;
  in.Turn_Vmin = 45;
  in.Turn_Vmax = 75;
  in.Turn_dV = 5;
  in.Turn_Hmin = 0;
  in.Turn_Hmax = 800;
  in.Turn_dH = 400;
  in.Gz_limit = 3;
  in.Turn_HH = 600;
  in.Turn_FI[0] = 20;
  in.Turn_FI[1] = 40;
  in.Turn_FI[2] = 70;
  in.Turn_xvar = 2;
  in.Turn_yvar = 9;

  // Starts from a default configuration, so every compared key must have been written back by one
  // of the tabs.
  TARN_config out;
  {
    // Each tab is built in its own scope because the next Build destroys it.
    EnvelopeGroup* tab = Build<EnvelopeGroup>();
    envelope_tab_from_config(*tab, in);
    envelope_tab_to_config(*tab, out);
  }
  {
    RangeGroup* tab = Build<RangeGroup>();
    range_tab_from_config(*tab, in);
    // Range_iVEnv 1 takes the speeds from the envelope, so the airspeed range is inactive; engine
    // type 3 gives kg/daNh and a typical 0.35.
    EXPECT_EQ(tab->airspeed_range->active(), 0);
    EXPECT_STREQ(tab->sfc_unit->label(), "[kg/daNh]");
    EXPECT_DOUBLE_EQ(tab->typical_sfc->value(), 0.35);
    range_tab_to_config(*tab, out);
  }
  {
    TurnGroup* tab = Build<TurnGroup>();
    turn_tab_from_config(*tab, in);
    turn_tab_to_config(*tab, out);
  }
  const double doubles[][2] = {
      {in.Alt_Vmin_max, out.Alt_Vmin_max}, {in.Alt_step, out.Alt_step},     {in.Range_Vmin, out.Range_Vmin},
      {in.Range_Vmax, out.Range_Vmax},     {in.Range_dV, out.Range_dV},     {in.Range_Hmin, out.Range_Hmin},
      {in.Range_Hmax, out.Range_Hmax},     {in.Range_dH, out.Range_dH},     {in.Range_dCurSFC, out.Range_dCurSFC},
      {in.TurnAlt, out.TurnAlt},           {in.TurnVel, out.TurnVel},       {in.TurnRoll, out.TurnRoll},
      {in.Turn_Vmin, out.Turn_Vmin},       {in.Turn_Vmax, out.Turn_Vmax},   {in.Turn_dV, out.Turn_dV},
      {in.Turn_Hmax, out.Turn_Hmax},       {in.Turn_dH, out.Turn_dH},       {in.Gz_limit, out.Gz_limit},
      {in.Turn_HH, out.Turn_HH},           {in.Turn_FI[2], out.Turn_FI[2]}};
  // Each key must come back exactly as it was read in.
  for (const auto& d : doubles) EXPECT_DOUBLE_EQ(d[1], d[0]);
  const int ints[][2] = {{in.EnvXVar, out.EnvXVar},           {in.Refining, out.Refining},
                         {in.Range_iVEnv, out.Range_iVEnv},   {in.Range_xvar, out.Range_xvar},
                         {in.Range_xvar_unit, out.Range_xvar_unit}, {in.Range_yvar, out.Range_yvar},
                         {in.Range_method, out.Range_method}, {in.Range_iEngType, out.Range_iEngType},
                         {in.Range_iTypicslSFC, out.Range_iTypicslSFC}, {in.Turn_xvar, out.Turn_xvar},
                         {in.Turn_yvar, out.Turn_yvar}};
  for (const auto& i : ints) EXPECT_EQ(i[1], i[0]);

  // A choice index from a damaged file is held inside the items.
  in.Turn_yvar = 57;
  // Both a too-large and a negative choice index end up at item 0.
  in.EnvXVar = -4;
  TurnGroup* turn = Build<TurnGroup>();
  turn_tab_from_config(*turn, in);
  EXPECT_EQ(turn->y_variable->value(), 0);
  EnvelopeGroup* env = Build<EnvelopeGroup>();
  envelope_tab_from_config(*env, in);
  EXPECT_EQ(env->variable->value(), 0);
}

}  // namespace
