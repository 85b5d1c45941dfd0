// Every level, limit and boundary text of the criteria charts is read back
// from a real chart window, for analysed grids of both samples, open and
// closed loop, with the default axes and fitted to the data: each text of a
// line drawn in the view stands beside that line inside the frame (its
// colour read back in its box), or, where the chart has no place for it,
// is a row of the legend in its line's colour (the row's sample and name
// read back) - never both, never two rows. The notes stand clear of the
// marks on the frame of points beyond it. Pictures are saved as PNG (build
// folder, criteria_charts_png/names_*.png).
#include <gtest/gtest.h>

// The aircraft data before the toolkit's headers (X11 defines Status).
#include "analysis/analysis_engine.h"
#include "tests/simulation/sample_run.h"

#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "criteria_charts/criteria_charts_manager.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/support/legend_check.h"

namespace {

using namespace chart_picture;

// A grid of the envelope and the loops closed for it.
struct GRID {
  const char* name;
  const char* folder;
  double v0, v1, h0, h1;  // m/s, m
  int nv, nh;
  bool closed;  // every pilot and stability augmentation loop closed
};
const GRID kGrids[] = {
    {"F16Closed", "f16/", 120, 280, 2000, 8000, 5, 3, true},
    {"F16Open", "f16/", 120, 160, 2000, 8000, 2, 2, false},
    {"LightClosed", "light/", 40, 80, 1000, 3000, 3, 2, true},
    {"LightOpen", "light/", 45, 75, 500, 2500, 4, 3, false},
};

// The texts that name a level, limit or boundary line, chart by chart (the
// criteria charts' order; Class I for the charts that depend on the class).
// A text named twice (two labels of one line, or one text for two lines)
// is listed once.
struct LINE_TEXTS {
  int chart;
  std::vector<const char*> texts;
};
const LINE_TEXTS kLineTexts[] = {
    {0, {"UNACCEPTABLE", "ACCEPTABLE for emergency conditions", "SATISFACTORY for normal operation"}},
    {1, {"LEVEL 2 - Min. Damp. Ratio", "LEVEL 1 - Min. Damp. Ratio"}},
    {2, {"Min. time to double amplitude"}},
    {4, {"Pilot Rating 3.5", "Pilot Rating 6.5"}},
    {5, {"LEVEL 3", "LEVEL 2", "LEVEL 1"}},
    {6, {"Level 1", "Level 2", "Level 2 & 3", "Level 3"}},
    {7, {"Level 1", "Level 2", "Level 2 & 3"}},
    {8, {"Level 1", "Level 2", "Level 1 Class II-L", "Level 2 Class II-L"}},
    {9, {"Level 2", "Level 3"}},
    {10, {"Level 1", "Level 2", "Level 1, Level 2", "Level 3"}},
    {11, {"-xsi/eta=0.0523"}},
    {12,
     {"Min. Freq. Lev. 1", "Min. Freq. Level 2 & 3", "Level 1 zeta x omega = 0.35", "Level 2 zeta x omega = 0.05",
      "Level 3 zeta x omega = 0.00", "Min. Damp. - Level 1", "Min. Damp. - Level 2", "Min. Damp. - Level 3"}},
    {13,
     {"Min. Freq.", "Level 1 zeta x omega = 0.15", "Level 2 zeta x omega = 0.05", "Level 3 zeta x omega = 0.00",
      "Min. Damp. - Level 1", "Min. Damp. - Level 2", "Min. Damp. - Level 3"}},
    {14,
     {"Min. Freq. Lev. 1", "Min. Freq. Level 2 & 3", "Level 1 zeta x omega = 0.15", "Level 2 zeta x omega = 0.05",
      "Level 3 zeta x omega = 0.00", "Min. Damp. - Level 1", "Min. Damp. - Level 2", "Min. Damp. - Level 3"}},
    {15, {"3.5", "5.0", "6.5", "90 deg/s", "60 deg/s", "30 deg/s", "10 deg/s", "5.5 deg/s", "3.0 deg/s"}},
    {16, {"Level 1", "Level 2", "Level 3"}},
    {17, {"Level 1", "Level 2", "Level 3"}},
    {18, {"Level 1", "Level 2", "Level 3"}},
    {19, {"Level 1", "Level 2", "Level 3"}},
    {20, {"Level 1", "Level 2", "Level 3"}},
    {21, {"Level 1", "Level 2", "Level 3"}},
};

// One analysed grid (the engine owns the result tables).
struct ANALYSED {
  sample_run::AIRCRAFT aircraft;
  std::unique_ptr<ANALYSIS_ENGINE> engine;
};

std::map<std::string, ANALYSED>& analysed() {
  static std::map<std::string, ANALYSED> grids;
  return grids;
}

// Each grid is analysed once per program.
const ANALYSED& grid(const GRID& g) {
  ANALYSED& a = analysed()[g.name];
  if (a.engine) return a;
  a.aircraft = sample_run::load(g.folder);
  if (!a.aircraft) return a;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  a.engine.reset(new ANALYSIS_ENGINE());
  a.engine->pAirplane = &a.aircraft->Airplane;
  a.engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  if (g.closed) {
    for (int s : {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R})
      a.engine->iSwitch[s] = 1;
  }
  a.engine->SetEnvelope("", g.v0, g.v1, g.h0, g.h1, g.nv, g.nh, 0);
  a.engine->AnalyseEnvelope(nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return a;
}

class BoundaryNamesOnScreen : public tarn_gui_test::GuiTest, public testing::WithParamInterface<const GRID*> {
 protected:
  static void TearDownTestSuite() {
    for (auto& entry : analysed()) {
      testing::internal::CaptureStderr();
      entry.second.engine.reset();
      testing::internal::GetCapturedStderr();
    }
    analysed().clear();
  }
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(660, 500, "boundary names"));
    plot = new Plot2D(10, 10, 640, 480);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }

  // Draws criterion chart index as the stability tab does (chart, then its
  // points) and reads the picture back.
  PICTURE Show(CRITERIA_CHARTS& charts, int index, int fitting) {
    testing::internal::CaptureStderr();
    charts.iFitting = fitting;
    charts.ShowCriterionChart(index, 0);
    charts.Chart(index)->ShowData();
    plot->redraw();
    tarn_gui_test::pump(5);
    PICTURE p = read_chart(plot);
    testing::internal::GetCapturedStderr();
    return p;
  }

  // Whether a recorded boundary has a piece inside the plot area.
  bool InView(const REC_CURVE& c) const {
    const CHART_AREA area = plot->PlotArea();
    for (size_t i = 0; i + 1 < c.x.size() && i + 1 < c.y.size(); ++i) {
      CHART_POINT p{chart_position(plot->XAxis(), c.x[i]), chart_position(plot->YAxis(), c.y[i])};
      CHART_POINT q{chart_position(plot->XAxis(), c.x[i + 1]), chart_position(plot->YAxis(), c.y[i + 1])};
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y) &&
          chart_clip_segment(area, &p, &q))
        return true;
    }
    return false;
  }

  std::unique_ptr<Fl_Window> window;
  Plot2D* plot = nullptr;
};

TEST_P(BoundaryNamesOnScreen, EveryLineTextIsBesideItsLineOrALegendRowNeverBoth) {
  const GRID& g = *GetParam();
  const ANALYSED& a = grid(g);
  ASSERT_TRUE(a.engine);
  ASSERT_NE(a.engine->StabilOut, nullptr);
  const STAB_POINT* fcs = g.closed ? a.engine->StabilOutFcs : nullptr;
  if (g.closed) {
    ASSERT_NE(fcs, nullptr) << "no closed-loop table";
  }
  TEE_WINDOW w(plot);
  testing::internal::CaptureStderr();
  std::unique_ptr<CRITERIA_CHARTS> charts(new CRITERIA_CHARTS);
  charts->SetWindow(&w);
  charts->SetBackground(1);
  charts->SetData(a.engine->StabilOut, g.nv, g.nh, fcs, fcs ? g.nv : 0, fcs ? g.nh : 0, fcs ? 1 : 0);
  testing::internal::GetCapturedStderr();
  int beside = 0, rows = 0, out_of_view = 0, marks_checked = 0;
  for (const LINE_TEXTS& chart : kLineTexts) {
    const int index = chart.chart;
    if (fcs) charts->SetSetNames(index, "", " FCS");
    for (int fitting : {0, 1}) {
      SCOPED_TRACE(std::string(g.name) + ", chart " + std::to_string(index) + " (" + kChartTable[index].title +
                   ")" + (fitting ? ", fitted to the data" : ", default axes"));
      const PICTURE p = Show(*charts, index, fitting);
      ASSERT_EQ(p.w, 640);
      char name[96];
      std::snprintf(name, sizeof name, "/names_%s_%02d_%d.png", g.name, index, fitting);
      EXPECT_TRUE(save(p, png_dir() + name));
      const CHART_AREA area = plot->PlotArea();
      // The boundaries of this picture, numbered as the chart numbers them.
      const std::vector<REC_CURVE>& lines = w.drawn_boundaries;
      const std::vector<std::string>& legend = plot->LegendNames();
      const CHART_LEGEND_BOX layout = plot->LegendLayout();
      const size_t curve_rows = w.legend.size();
      // The notes (the chart's and the outside-points note) stand clear of
      // the marks on the frame of points beyond it.
      std::vector<CHART_BOX> notes;
      for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
        if (t.note && t.shown) notes.push_back(t.box);
      if (plot->OutsidePoints() > 0) notes.push_back(plot->OutsideNoteBox());
      for (size_t c = w.drawn_boundaries.size() - w.boundaries.size(); c < w.curves.size(); ++c) {
        for (const CHART_POINT& q : legend_check::logical_line(plot, w.curves[c].x, w.curves[c].y)) {
          for (const CHART_BOX& n : notes) {
            EXPECT_FALSE(legend_check::edge_mark_under(area, q, plot->marker_size, n))
                << "a note over the mark of a point beyond the frame";
            ++marks_checked;
          }
        }
      }
      for (const char* text : chart.texts) {
        SCOPED_TRACE(text);
        // Every label the chart wants with this text, by the line it names.
        std::map<int, std::vector<const WYKRES::PLACED_TEXT*>> by_line;
        for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) {
          if (t.note || joined(t.lines) != text) continue;
          EXPECT_GE(t.line, 0) << "drawn as a region's label, not as its line's";
          if (t.line >= 0) by_line[t.line].push_back(&t);
        }
        ASSERT_FALSE(by_line.empty()) << "not drawn at all";
        // The legend's rows of this text after the curves' rows.
        std::vector<size_t> text_rows;
        for (size_t r = curve_rows; r < legend.size(); ++r)
          if (legend[r] == text) text_rows.push_back(r);
        size_t unnamed_lines = 0;
        for (const auto& entry : by_line) {
          const int line = entry.first;
          ASSERT_LT(static_cast<size_t>(line), lines.size());
          const REC_CURVE& boundary = lines[static_cast<size_t>(line)];
          // The colour the chart writes this text in (a row of pieces in
          // several colours: its first piece's, the line's).
          int text_colour = boundary.colour;
          for (const REC_TEXT& r : w.texts)
            if (r.boundary == line && joined(r.lines) == text) text_colour = r.colour;
          int drawn = 0;
          for (const WYKRES::PLACED_TEXT* t : entry.second) {
            if (!t->shown) continue;
            ++drawn;
            EXPECT_TRUE(chart_box_inside(t->box, area)) << "outside the frame";
            // Read back: the text's colour inside its box.
            EXPECT_GE(colour_in_box(p, t->box, text_colour), 8) << "not seen in its box";
          }
          if (!InView(boundary)) {
            ++out_of_view;
            continue;
          }
          if (drawn > 0) {
            ++beside;
            continue;
          }
          ++unnamed_lines;
          // A row in the line's colour: its sample read back (a row the
          // legend shows) or its name on the last line (one it leaves out).
          bool row_seen = false;
          for (size_t r : text_rows) {
            const int shown_rows = layout.shown > 0 ? layout.shown : static_cast<int>(legend.size());
            if (static_cast<int>(r) >= shown_rows) {
              row_seen = row_seen || layout.rest.find(text) != std::string::npos;
              continue;
            }
            row_seen = row_seen ||
                       legend_check::read_sample(as_image(p), layout, static_cast<int>(r), boundary.colour, 0).coloured >= 4;
          }
          EXPECT_TRUE(row_seen) << "line " << line << " named nowhere: no label beside it, no legend row";
        }
        // One row for each line named nowhere else: none for a line whose
        // label shows, none twice.
        EXPECT_EQ(text_rows.size(), unnamed_lines) << "legend rows of this text against lines with no label";
        rows += static_cast<int>(std::min(text_rows.size(), unnamed_lines));
        if (!text_rows.empty()) {
          EXPECT_EQ(legend_check::unreadable_names(as_image(p), layout, legend), std::vector<std::string>{});
        }
      }
    }
  }
  testing::internal::CaptureStderr();
  charts.reset();
  testing::internal::GetCapturedStderr();
  std::printf("%s: %d texts beside their lines, %d as legend rows, %d of lines out of view\n", g.name, beside, rows,
              out_of_view);
  EXPECT_GT(beside, 50);
  EXPECT_GT(marks_checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, BoundaryNamesOnScreen, testing::Values(&kGrids[0], &kGrids[1], &kGrids[2], &kGrids[3]),
                         [](const testing::TestParamInfo<const GRID*>& info) { return std::string(info.param->name); });

}  // namespace
