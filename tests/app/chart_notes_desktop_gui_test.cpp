// The notes under the Range and Turn tabs' charts, typed and computed as a
// person does: the whole note is written, broken into lines within the
// chart, left of the X caption and under the tick labels, at the window's
// first size, at its smallest and on a large desktop window. Read from the
// chart's layout and from its picture (saved as PNG in the build folder,
// chart_notes_png/).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Input.H>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_gui_test::KEYBOARD;

namespace {

std::string png_dir() {
  const std::string dir = std::string(TARN_BINARY_DIR) + "/chart_notes_png";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// The window sizes the notes are checked at: as the window first opens, its
// smallest, and a large desktop window.
struct SIZE {
  const char* name;
  int w, h;  // 0: as the window opened
};
const SIZE kSizes[] = {{"first", 0, 0},
                       {"smallest", MainWindow::kMinW, MainWindow::kMinH},
                       {"large", 1590, 1150}};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

bool dark(const unsigned char* p) { return p[0] < 128 && p[1] < 128 && p[2] < 128; }

// The chart's picture with logical positions in it (rows of the picture run
// top to bottom, logical y bottom to top).
struct PICTURE {
  tarn_gui_test::IMAGE image;
  const WYKRES* chart = nullptr;
  int px(double x) const { return static_cast<int>(std::floor(x * image.w / chart->logical_w)); }
  int row(double y) const { return image.h - 1 - static_cast<int>(std::floor(y * image.h / chart->logical_h)); }
  // Dark pixels in the logical box (edges included).
  int DarkIn(double left, double bottom, double right, double top) const {
    int n = 0;
    const int x0 = std::max(0, px(left)), x1 = std::min(image.w - 1, px(right));
    const int r0 = std::max(0, row(top)), r1 = std::min(image.h - 1, row(bottom));
    for (int r = r0; r <= r1; ++r)
      for (int x = x0; x <= x1; ++x) n += dark(image.at(x, r)) ? 1 : 0;
    return n;
  }
};

// The note under a chart as a person reads it: every word of `note` on the
// chart's lines, each line drawn, inside the chart below the plot and its
// tick labels, and a blank gap before the X caption in the rows the X
// caption takes.
void expect_note_whole_and_clear(WYKRES* chart, const std::string& note, const std::string& shot) {
  const CHART_LOWER_CAPTION& c = chart->LowerCaption();
  EXPECT_EQ(joined(c.lines), note);
  EXPECT_GT(c.lines.size(), 1u) << "a note this long takes more than one line";
  const CHART_BOX x_caption = chart->XCaptionBox();
  ASSERT_GT(x_caption.right, x_caption.left) << "the chart has its X caption";
  // Inside the chart, left of the X caption, under the tick labels' row.
  EXPECT_GE(c.box.left, 0);
  EXPECT_GE(c.box.bottom, 0);
  EXPECT_LE(c.box.right, x_caption.left - 10) << "runs under the X caption";
  const int label_baseline = static_cast<int>(std::trunc(chart->plot_bottom)) - 18 -
                             chart_font_size(chart->w(), chart->h());
  EXPECT_LT(c.box.top, label_baseline) << "reaches the tick labels' row";
  EXPECT_LT(c.box.top, chart->plot_bottom);

  PICTURE p;
  p.chart = chart;
  p.image = tarn_gui_test::read_widget(chart);
  ASSERT_GT(p.image.w, 0);
  EXPECT_TRUE(tarn_gui_test::save_png(p.image, png_dir() + "/" + shot + ".png"));
  // Each line is drawn where the layout says.
  for (size_t i = 0; i < c.lines.size(); ++i) {
    const double base = c.first_y - static_cast<double>(i) * c.line_step;
    EXPECT_GT(p.DarkIn(c.x, base, c.box.right, base + 0.5 * c.line_step), 20) << "line " << i << " not drawn";
  }
  // Nothing of the note between its end and the X caption, in the rows of
  // either.
  EXPECT_EQ(p.DarkIn(c.box.right + 3, std::min(c.box.bottom, x_caption.bottom), x_caption.left - 1,
                     std::max(c.box.top, x_caption.top) - 1),
            0)
      << "text runs on towards the X caption";
  // Below the last line, nothing but the chart's bottom edge.
  EXPECT_EQ(p.DarkIn(c.box.left, 0, c.box.right, c.box.bottom - 1), 0);
}

class ChartNotes : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
    const std::string data = tarn_test::make_temp_dir("notes_data") + "/f16/";
    std::filesystem::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", data,
                          std::filesystem::copy_options::recursive);
    app_.reset(new APP_RUN({"Notes", data}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
    first_w_ = win().main_window->w();
    first_h_ = win().main_window->h();
  }
  void TearDown() override { app_.reset(); }
  // The menu entry that shows a tab, then a few passes; the data check's
  // report that a first refresh may show is closed as a person closes it.
  void Menu(const char* path) { tarn_app_test::show_from_menu(app(), path); }
  // Clicks into the field, selects what it holds, types the text key by
  // key and leaves the field with Tab.
  void Type(KEYBOARD& keys, Fl_Value_Input* field, const std::string& text) {
    tarn_gui_test::click_widget(field);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &field->input);
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (const char ch : text) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(ch)));
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    keys.Run(1);
    EXPECT_EQ(field->value(), std::stod(text));
  }
  // The Range tab shown, its grid typed in (maxima first, so that no pair
  // is put in order on the way) with the speeds of the tab's own, and
  // Compute clicked.
  void ComputeRange(KEYBOARD& keys, const char* h_min, const char* h_max, const char* h_step, const char* v_min,
                    const char* v_max, const char* v_step) {
    RangeGroup& r = *win().range_group;
    ASSERT_TRUE(r.visible_r());
    if (r.from_envelope->value()) {
      tarn_gui_test::click_widget(r.from_envelope);
      keys.Run(1);
    }
    ASSERT_EQ(r.from_envelope->value(), 0);
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.h_max, h_max));
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.h_min, h_min));
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.h_step, h_step));
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.v_max, v_max));
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.v_min, v_min));
    ASSERT_NO_FATAL_FAILURE(Type(keys, r.v_step, v_step));
    tarn_test::ui().Clear();
    tarn_gui_test::click_widget(r.compute);
  }
  // The window at one of the sizes, the tab's chart drawn anew for it.
  void Resize(const SIZE& size) {
    Fl_Double_Window* w = win().main_window;
    w->resize(w->x(), w->y(), size.w ? size.w : first_w_, size.h ? size.h : first_h_);
    for (int i = 0; i < 4; ++i) {
      tarn_gui_test::pump(2);
      app().Pass();
    }
    tarn_gui_test::pump(3);
    ASSERT_EQ(w->w(), size.w ? size.w : first_w_);
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  std::unique_ptr<APP_RUN> app_;
  int first_w_ = 0, first_h_ = 0;
};

// The F-16 over 14000 .. 20000 m at 150 .. 350 m/s: no level flight at
// 17000 m, and no search above it. The note under the chart says so whole
// (as the alert does), however large the window.
TEST_F(ChartNotes, RangeNoteIsWholeWithinTheChartClearOfItsCaptions) {
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Range and Endurance ..."));
  RangeGroup& r = *win().range_group;
  KEYBOARD keys([this] { app().Pass(); });
  keys.FocusOn(win().main_window);
  ASSERT_NO_FATAL_FAILURE(ComputeRange(keys, "14000", "20000", "1000", "150", "350", "50"));
  for (int i = 0; i < 20 && tarn_test::ui().Of("alert").empty(); ++i) keys.Run(1);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  const std::string said = alerts[0].text;
  ASSERT_EQ(said.rfind("No range and endurance: no level flight at H = 17000 m, none sought above", 0), 0u)
      << said;
  ASSERT_EQ(said.back(), '.');
  const std::string note = said.substr(0, said.size() - 1);
  ASSERT_NE(app().pRangeGraph, nullptr);
  EXPECT_EQ(app().pRangeGraph->sNote, note) << "the chart's note is the whole text";
  for (const SIZE& size : kSizes) {
    SCOPED_TRACE(size.name);
    ASSERT_NO_FATAL_FAILURE(Resize(size));
    EXPECT_STREQ(r.graph->lower_caption, note.c_str());
    expect_note_whole_and_clear(r.graph->chart, note, std::string("range_") + size.name);
  }
}

// The F-16's turns at three roll angles at 1000 m from 40 to 200 m/s: it
// cannot turn at the low airspeeds, at each angle below another one. The
// note under the chart names each angle's airspeeds, whole, as the alert
// does.
TEST_F(ChartNotes, TurnNoteIsWholeWithinTheChartClearOfItsCaptions) {
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Manoeuvres ..."));
  TurnGroup& t = *win().turn_group;
  ASSERT_TRUE(t.visible_r());
  KEYBOARD keys([this] { app().Pass(); });
  keys.FocusOn(win().main_window);
  ASSERT_NO_FATAL_FAILURE(Type(keys, t.v_max, "200"));
  ASSERT_NO_FATAL_FAILURE(Type(keys, t.v_min, "40"));
  ASSERT_NO_FATAL_FAILURE(Type(keys, t.v_step, "10"));
  ASSERT_NO_FATAL_FAILURE(Type(keys, t.fixed_altitude, "1000"));
  if (t.aero[2]->active_r()) {
    tarn_gui_test::click_widget(t.aero[2]);  // both sets
    keys.Run(1);
  }
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(t.compute_fixed);
  for (int i = 0; i < 20 && tarn_test::ui().Of("alert").empty(); ++i) keys.Run(1);
  keys.Run(2);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  const std::string said = alerts[0].text;
  std::printf("%s\n", said.c_str());
  const std::string head = "Fixed roll angle turns: ";
  ASSERT_EQ(said.rfind(head, 0), 0u) << said;
  ASSERT_EQ(said.back(), '.');
  const std::string note = said.substr(head.size(), said.size() - head.size() - 1);
  ASSERT_NE(app().pTurnGraph, nullptr);
  EXPECT_EQ(app().pTurnGraph->sNote, note) << "the chart's note is the whole text";
  for (const SIZE& size : kSizes) {
    SCOPED_TRACE(size.name);
    ASSERT_NO_FATAL_FAILURE(Resize(size));
    EXPECT_STREQ(t.graph->lower_caption, note.c_str());
    expect_note_whole_and_clear(t.graph->chart, note, std::string("turn_") + size.name);
  }
}

// Sixteen altitudes on the Range tab: one more curve than the tab has
// colours. The sixteenth takes the first one's colour again; its curve and
// its legend row are dashed where the first's are solid, so that no two
// rows of the legend look alike, on the picture as in the layout.
TEST_F(ChartNotes, RangeCurvesBeyondThePaletteAreDashedAndTheirRowsUnlike) {
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Range and Endurance ..."));
  RangeGroup& r = *win().range_group;
  KEYBOARD keys([this] { app().Pass(); });
  keys.FocusOn(win().main_window);
  ASSERT_NO_FATAL_FAILURE(ComputeRange(keys, "0", "7500", "500", "150", "250", "50"));
  WYKRES* chart = r.graph->chart;
  for (int i = 0; i < 40 && chart->LegendNames().size() < 16; ++i) keys.Run(1);
  keys.Run(2);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  ASSERT_NO_FATAL_FAILURE(Resize(kSizes[2]));
  const std::vector<std::string>& names = chart->LegendNames();
  const std::vector<WYKRES::LEGEND_SAMPLE>& samples = chart->LegendSamples();
  ASSERT_EQ(names.size(), 16u);
  ASSERT_EQ(samples.size(), 16u);
  const CHART_LEGEND_BOX& layout = chart->LegendLayout();
  ASSERT_TRUE(layout.shown == 0 || layout.shown == 16) << "every row shows";
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(samples[i].colour == samples[j].colour && samples[i].stipple == samples[j].stipple &&
                   samples[i].marker == samples[j].marker)
          << "rows '" << names[j] << "' and '" << names[i] << "' look alike";
  EXPECT_EQ(samples[15].colour, samples[0].colour);
  EXPECT_EQ(samples[0].stipple, 0xFFFF);
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
  EXPECT_TRUE(tarn_gui_test::save_png(image, png_dir() + "/range_sixteen_altitudes.png"));
  const legend_check::SAMPLE_READ first = legend_check::read_sample(image, layout, 0, samples[0].colour, 0);
  const legend_check::SAMPLE_READ last = legend_check::read_sample(image, layout, 15, samples[15].colour, 0);
  EXPECT_GT(first.coloured, 10);
  EXPECT_FALSE(first.gap) << "the first row's sample is solid";
  EXPECT_GT(last.coloured, 4);
  EXPECT_TRUE(last.gap) << "the sixteenth row's sample shows its dash";
}

}  // namespace
