// Region labels, line labels, notes and the grid note of the criteria and
// trim charts on a real chart window, for an analysed F-16 grid and
// light-aircraft grid, with the default axes and fitted to the data.
//
// What each label names is written here, from the criteria and their
// boundaries, not taken from where the chart wants the label: a region
// label by a point inside the region its text names, a line's label by a
// point on its line. A region is found from the boundaries as the chart
// hands them to its window (data units): they are drawn into a raster of
// the plot area in logical units, and the region is the part of the plot
// reached from the naming point without crossing a boundary (a flood
// fill). A region label's box, as the window measured and placed it, must
// lie wholly in that part; a line's label must stand within a few units of
// its line, off it, with every other line and curve further away, and on
// the side of its line that its text names (where the level it names is
// met). Notes
// and the outside-points note hide no boundary: no boundary passes through
// their boxes, and the boundary is read back beside them. Pictures of every
// chart are saved as PNG (build folder, criteria_charts_png/regions_*.png).
#include <gtest/gtest.h>

// The aircraft data before the toolkit's headers (X11 defines Status).
#include "analysis/analysis_engine.h"
#include "tests/simulation/sample_run.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "criteria_charts/criteria_charts_manager.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/support/legend_check.h"

namespace {

using namespace chart_picture;

constexpr int kLegendFloor = 11;  // px, the smallest the legend writes its names

struct GRID {
  const char* name;
  const char* folder;
  double v0, v1, h0, h1;  // m/s, m
  int nv, nh;
};
// The F-16 from slow flight to beyond what its engine holds level at
// altitude: unstable roots and level-flight marks; the light aircraft over
// its usual speeds.
const GRID kF16 = {"F16", "f16/", 80, 420, 1000, 11000, 4, 3};
const GRID kLight = {"Light", "light/", 45, 75, 500, 2500, 4, 3};
// The stability tab's steps (10 m/s, 1000 m) over the light aircraft's
// speeds from near the stall, sea level up; the F-16 from 70 m/s, whose
// notes run to several lines, in steps of 50 m/s and 2500 m.
const GRID kLightWide = {"LightWide", "light/", 30, 70, 0, 3000, 5, 4};
const GRID kF16Wide = {"F16Wide", "f16/", 70, 420, 1000, 11000, 8, 5};
const GRID* const kGrids[] = {&kF16, &kLight, &kLightWide, &kF16Wide};

// What a label names. REGION: the region holding (x, y); LINE: the
// boundary passing through (x, y). Data units; an x that is not a number
// stands for the middle of the view (speed axes, whose limits are
// horizontal lines). A text may name one of several (it is drawn more than
// once): any of its rows will do.
enum NAMES { REGION, LINE };
struct NAMED {
  int chart;
  const char* text;  // the label's lines joined by blanks
  NAMES kind;
  double x, y;
  // A text that names one direction of its region stands in that part of
  // it: x lo, x hi, y lo, y hi (data units; NaN: open).
  double within[4] = {NAN, NAN, NAN, NAN};
};
constexpr double kMid = NAN;
constexpr double kOpen = NAN;
const NAMED kNamed[] = {
    // ICAO phugoid: left of the red limit, between it and the green curve,
    // right of the green curve.
    {0, "UNACCEPTABLE", REGION, -0.035, 5},
    {0, "ACCEPTABLE for emergency conditions", REGION, -0.01, 40},
    {0, "SATISFACTORY for normal operation", REGION, 0.05, 40},
    {1, "LEVEL 2 - Min. Damp. Ratio", LINE, kMid, 0},
    {1, "LEVEL 1 - Min. Damp. Ratio", LINE, kMid, 0.04},
    {2, "Min. time to double amplitude", LINE, kMid, 55},
    {2, "UNACCEPTABLE", REGION, kMid, 27},
    {2, "ACCEPTABLE", REGION, kMid, 80},
    {2, "STABLE", REGION, kMid, -10},
    // ESDU: outside the red contour (too little damping, difficult to trim,
    // unacceptable), between the red and green contours, between the green
    // and light green ones, inside the light green one. The texts of too
    // little or too much damping or frequency stand beyond the contours in
    // their direction: left of the red contour's least damping (0.241),
    // below its least frequency (1.4998), right of the green contour's most
    // damping (1.735), above its highest frequency (4.95).
    {3, "Excessive overshoot difficult to manoeuvre", REGION, 0.15, 3.0, {kOpen, 0.241, kOpen, kOpen}},
    {3, "Excessive compensation required - difficult to trim", REGION, 0.15, 3.0, {kOpen, kOpen, kOpen, 1.4998}},
    {3, "UNACCEPTABLE", REGION, 0.15, 3.0},
    {3, "Poor", REGION, 0.3, 4.0},
    {3, "Response too sluggish", REGION, 0.3, 4.0, {1.735, kOpen, kOpen, kOpen}},
    {3, "Too rapid an initial response - over sensitive tendency to PIO", REGION, 0.3, 4.0,
     {kOpen, kOpen, 4.95, kOpen}},
    {3, "Acceptable", REGION, 0.9, 4.4},
    {3, "Satisfactory", REGION, 0.7, 3.0},
    // ICAO short period.
    {4, "UNACCEPTABLE", REGION, 6, 0.07},
    {4, "Pilot Rating 3.5", LINE, 5, 1.0},
    {4, "Pilot Rating 6.5", LINE, 3, 1.8},
    {4, "SATISFACTORY for normal operation", REGION, 8, 0.3},
    // CAP: the levels' boxes and line; normal operation inside Level 1.
    {5, "LEVEL 3", LINE, 0.15, 1},
    {5, "LEVEL 2", LINE, 2.0, 1},
    {5, "LEVEL 1", LINE, 1.3, 1},
    {5, "SATISFACTORY for normal operation", REGION, 0.5, 1.0},
    // MIL-F-8785C frequency charts: points of each level's boundary that
    // no other boundary shares.
    {6, "Level 1", LINE, 2, 1},
    {6, "Level 2", LINE, 1, 2.5},
    {6, "Level 2 & 3", LINE, 1, 2.5},
    {6, "Level 3", LINE, 1.5811, 0.4775},
    {7, "Level 1", LINE, 10, 0.9330},
    {7, "Level 2", LINE, 10, 0.6164},
    {7, "Level 2 & 3", LINE, 10, 0.6164},
    {8, "Level 1", LINE, 2, 1.5},
    {8, "Level 2", LINE, 1, 1.5},
    {8, "Level 1 Class II-L", LINE, 2, 1.5},
    {8, "Level 2 Class II-L", LINE, 1, 1.5},
    // Short-period damping ratio: the band of Level 1 between its limits;
    // the lower limits of Levels 2 and 3 and the upper one of Level 2.
    {9, "Level 1", REGION, kMid, 0.8},
    {9, "Level 2", LINE, kMid, 0.25},
    {9, "Level 2", LINE, kMid, 2.0},
    {9, "Level 3", LINE, kMid, 0.15},
    {9, "UNACCEPTABLE", REGION, kMid, 0.05},
    {10, "Level 1", LINE, kMid, 0.3},
    {10, "Level 2", LINE, kMid, 0.2},
    {10, "Level 1, Level 2", LINE, kMid, 2.0},
    {10, "Level 3", LINE, kMid, 0.15},
    {10, "UNACCEPTABLE", REGION, kMid, 0.05},
    // CS-23 Dutch roll.
    {11, "-xsi/eta=0.0523", LINE, kMid, 0.0523},
    {11, "UNACCEPTABLE", REGION, kMid, 0.02},
    // MIL-F-8785C Dutch roll, Class I: minimum damping ratio lines, minimum
    // frequency lines, minimum zeta x omega curves.
    {12, "Min. Freq. Lev. 1", LINE, 1.0, 0.1},
    {12, "Min. Freq. Level 2 & 3", LINE, 0.4, 0.1},
    {12, "Level 1 zeta x omega = 0.35", LINE, 2, 0.175},
    {12, "Level 2 zeta x omega = 0.05", LINE, 2, 0.025},
    {12, "Level 3 zeta x omega = 0.00", LINE, 2, 0},
    {12, "Min. Damp. - Level 1", LINE, 2.9, 0.19},
    {12, "Min. Damp. - Level 2", LINE, 2.9, 0.02},
    {12, "Min. Damp. - Level 3", LINE, 2.9, 0},
    {13, "Min. Freq.", LINE, 0.4, 0.1},
    {13, "Level 1 zeta x omega = 0.15", LINE, 2, 0.075},
    {13, "Level 2 zeta x omega = 0.05", LINE, 2, 0.025},
    {13, "Level 3 zeta x omega = 0.00", LINE, 2, 0},
    {13, "Min. Damp. - Level 1", LINE, 2.9, 0.08},
    {13, "Min. Damp. - Level 2", LINE, 2.9, 0.02},
    {13, "Min. Damp. - Level 3", LINE, 2.9, 0},
    {14, "Min. Freq. Lev. 1", LINE, 1.0, 0.1},
    {14, "Min. Freq. Level 2 & 3", LINE, 0.4, 0.1},
    {14, "Level 1 zeta x omega = 0.15", LINE, 2, 0.075},
    {14, "Level 2 zeta x omega = 0.05", LINE, 2, 0.025},
    {14, "Level 3 zeta x omega = 0.00", LINE, 2, 0},
    {14, "Min. Damp. - Level 1", LINE, 2.9, 0.08},
    {14, "Min. Damp. - Level 2", LINE, 2.9, 0.02},
    {14, "Min. Damp. - Level 3", LINE, 2.9, 0},
    // Roll-rate pilot opinion: the rating contours' upper branches and the
    // roll-rate lines (straight on the log axes: their middle points).
    {15, "3.5", LINE, 0.8, 3.5},
    {15, "5.0", LINE, 3.0, 2.6},
    {15, "6.5", LINE, 6.0, 2.3},
    {15, "90 deg/s", LINE, 0.173205, 9.06884},
    {15, "60 deg/s", LINE, 0.173205, 6.04589},
    {15, "30 deg/s", LINE, 0.173205, 3.02293},
    {15, "10 deg/s", LINE, 0.173205, 1.00768},
    {15, "5.5 deg/s", LINE, 0.173205, 0.554219},
    {15, "3.0 deg/s", LINE, 0.173205, 0.302275},
    // Roll mode time constant, Class I: the level limits; beyond Level 3.
    {16, "Level 1", LINE, kMid, 1.0},
    {16, "Level 2", LINE, kMid, 1.4},
    {16, "Level 3", LINE, kMid, 10},
    {16, "UNACCEPTABLE", REGION, kMid, 12},
    {17, "Level 1", LINE, kMid, 1.4},
    {17, "Level 2", LINE, kMid, 3.0},
    {17, "Level 3", LINE, kMid, 10},
    {17, "UNACCEPTABLE", REGION, kMid, 12},
    {18, "Level 1", LINE, kMid, 1.0},
    {18, "Level 2", LINE, kMid, 1.4},
    {18, "Level 3", LINE, kMid, 10},
    {18, "UNACCEPTABLE", REGION, kMid, 12},
    // Spiral: the levels' limits of time to double amplitude; a stable
    // spiral.
    {19, "Level 1", LINE, kMid, 12},
    {19, "Level 2", LINE, kMid, 8},
    {19, "Level 3", LINE, kMid, 4},
    {19, "UNACCEPTABLE", REGION, kMid, 2},
    {19, "STABLE", REGION, kMid, -5},
    {20, "Level 1", LINE, kMid, 20},
    {20, "Level 2", LINE, kMid, 8},
    {20, "Level 3", LINE, kMid, 4},
    {20, "UNACCEPTABLE", REGION, kMid, 2},
    {20, "STABLE", REGION, kMid, -5},
    // Roll-spiral: the levels' limits of zeta x omega.
    {21, "Level 1", LINE, kMid, 0.5},
    {21, "Level 2", LINE, kMid, 0.3},
    {21, "Level 3", LINE, kMid, 0.15},
    {21, "UNACCEPTABLE", REGION, kMid, 0.07},
};

// The side of its line that a line label's text names, by a point there
// (data units; x not a number: the middle of the view): a level's label
// stands where that level is met - above a minimum damping ratio or
// zeta x omega, right of a minimum frequency, below a maximum time
// constant, inside a level's box. Labels naming no level have no side.
struct NAMED_SIDE {
  int chart;
  const char* text;
  double x, y;
};
const NAMED_SIDE kSides[] = {
    {1, "LEVEL 2 - Min. Damp. Ratio", kMid, 0.07},
    {1, "LEVEL 1 - Min. Damp. Ratio", kMid, 0.07},
    {5, "LEVEL 3", 1.0, 1.0},
    {5, "LEVEL 2", 1.0, 1.0},
    {5, "LEVEL 1", 0.6, 1.0},
    {6, "Level 1", 15, 4},
    {6, "Level 2", 15, 4},
    {6, "Level 2 & 3", 15, 4},
    {6, "Level 3", 1.5, 0.55},
    {7, "Level 1", 15, 4},
    {7, "Level 2", 15, 4},
    {7, "Level 2 & 3", 15, 4},
    {8, "Level 1", 15, 4},
    {8, "Level 2", 15, 4},
    {8, "Level 1 Class II-L", 15, 4},
    {8, "Level 2 Class II-L", 15, 4},
    {12, "Min. Freq. Lev. 1", 2.5, 0.29},
    {12, "Min. Freq. Level 2 & 3", 2.5, 0.29},
    {12, "Level 1 zeta x omega = 0.35", 2.5, 0.29},
    {12, "Level 2 zeta x omega = 0.05", 2.5, 0.29},
    {12, "Level 3 zeta x omega = 0.00", 2.5, 0.29},
    {12, "Min. Damp. - Level 1", 2.5, 0.29},
    {12, "Min. Damp. - Level 2", 2.5, 0.29},
    {12, "Min. Damp. - Level 3", 2.5, 0.29},
    {13, "Min. Freq.", 2.5, 0.19},
    {13, "Level 1 zeta x omega = 0.15", 2.5, 0.19},
    {13, "Level 2 zeta x omega = 0.05", 2.5, 0.19},
    {13, "Level 3 zeta x omega = 0.00", 2.5, 0.19},
    {13, "Min. Damp. - Level 1", 2.5, 0.19},
    {13, "Min. Damp. - Level 2", 2.5, 0.19},
    {13, "Min. Damp. - Level 3", 2.5, 0.19},
    {14, "Min. Freq. Lev. 1", 2.5, 0.19},
    {14, "Min. Freq. Level 2 & 3", 2.5, 0.19},
    {14, "Level 1 zeta x omega = 0.15", 2.5, 0.19},
    {14, "Level 2 zeta x omega = 0.05", 2.5, 0.19},
    {14, "Level 3 zeta x omega = 0.00", 2.5, 0.19},
    {14, "Min. Damp. - Level 1", 2.5, 0.19},
    {14, "Min. Damp. - Level 2", 2.5, 0.19},
    {14, "Min. Damp. - Level 3", 2.5, 0.19},
    {10, "Level 1", kMid, 1.0},
    {10, "Level 2", kMid, 0.25},
    {10, "Level 3", kMid, 0.175},
    // The roll mode's Level 2 stands above its limit (the Level 1 limit
    // lies close below it), and so does Level 3, at 1.01 times its limit.
    {16, "Level 1", kMid, 0.5},
    {16, "Level 2", kMid, 12.5},
    {16, "Level 3", kMid, 12.5},
    {17, "Level 1", kMid, 0.5},
    {17, "Level 2", kMid, 12.5},
    {17, "Level 3", kMid, 12.5},
    {18, "Level 1", kMid, 0.5},
    {18, "Level 2", kMid, 12.5},
    {18, "Level 3", kMid, 12.5},
    {19, "Level 1", kMid, 19},
    {19, "Level 2", kMid, 19},
    {19, "Level 3", kMid, 19},
    {20, "Level 1", kMid, 29},
    {20, "Level 2", kMid, 29},
    {20, "Level 3", kMid, 29},
    {21, "Level 1", kMid, 0.9},
    {21, "Level 2", kMid, 0.9},
    {21, "Level 3", kMid, 0.9},
};

// Labels a person must find on these charts, by fitting (-1: both), on
// every grid or only on the one named: each stands where the view has room
// for it. On the wide F-16 grid the CAP chart's note of several lines has
// no room but the Level 1 box, and the label there is left out for it; so
// is the Level 1 zeta x omega label of Dutch roll Phase C, whose side of
// its curve the grid's note of six lines fills. On Phase A the light
// aircraft's points lie just above the Level 1 damping line, and the rest
// of that side of the line has no room for its label.
struct MUST_SHOW {
  int chart;
  int fitting;
  const char* text;
  const char* only = nullptr;    // the grid it is asked of (null: every grid)
  const char* except = nullptr;  // a grid it is not asked of
};
const MUST_SHOW kMustShow[] = {
    {0, 0, "UNACCEPTABLE"},
    {0, -1, "SATISFACTORY for normal operation"},
    {3, 0, "Too rapid an initial response - over sensitive tendency to PIO", "F16"},
    {3, 0, "Response too sluggish"},
    {5, -1, "SATISFACTORY for normal operation", nullptr, "F16Wide"},
    {11, -1, "-xsi/eta=0.0523"},
    {12, 0, "Min. Damp. - Level 1", "F16"},
    {14, 0, "Level 1 zeta x omega = 0.15", nullptr, "F16Wide"},
    {19, 0, "Level 2"},
    {20, 0, "Level 2"},
};

// One analysed grid (the engine owns the result table).
struct ANALYSED {
  sample_run::AIRCRAFT aircraft;
  std::unique_ptr<ANALYSIS_ENGINE> engine;
  const STAB_POINT* table() const { return engine ? engine->StabilOut : nullptr; }
};

std::map<std::string, ANALYSED>& analysed() {
  static std::map<std::string, ANALYSED> grids;
  return grids;
}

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
  a.engine->SetEnvelope("", g.v0, g.v1, g.h0, g.h1, g.nv, g.nh, 0);
  a.engine->AnalyseEnvelope(nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return a;
}

// An F-16 grid analysed with the pitch damper in the loop: the open-loop
// table and the closed-loop ("FCS") one.
const GRID kF16TwoAltitudes = {"F16TwoAltitudes", "f16/", 80, 420, 1000, 11000, 4, 2};
const ANALYSED& closed_loop_grid(const GRID& g) {
  ANALYSED& a = analysed()[std::string(g.name) + "ClosedLoop"];
  if (a.engine) return a;
  a.aircraft = sample_run::load(g.folder);
  if (!a.aircraft) return a;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  a.engine.reset(new ANALYSIS_ENGINE());
  a.engine->pAirplane = &a.aircraft->Airplane;
  a.engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  a.engine->iSwitch[LOOP_SAS_E] = 1;
  a.engine->SetEnvelope("", g.v0, g.v1, g.h0, g.h1, g.nv, g.nh, 0);
  a.engine->AnalyseEnvelope(nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return a;
}

// Logical position of a data point on the chart's axes.
CHART_POINT logical(WYKRES* chart, double x, double y) {
  return CHART_POINT{chart_position(chart->XAxis(), x), chart_position(chart->YAxis(), y)};
}

// Whether a boundary passes within reach of point p (sampled every 0.2).
bool passes_near(const std::vector<CHART_POINT>& l, const CHART_POINT& p, double reach) {
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    const double len = std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
    if (!std::isfinite(len) || len > 1e6) continue;
    const int steps = 1 + static_cast<int>(len / 0.2);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      if (std::hypot(l[i].x + t * (l[i + 1].x - l[i].x) - p.x, l[i].y + t * (l[i + 1].y - l[i].y) - p.y) <= reach)
        return true;
    }
  }
  return false;
}

// A chart's boundaries as the regions see them: each boundary, and beyond
// each end that meets no other boundary (nor its own other end) within two
// units, its end segment drawn on straight: where the chart stops drawing a
// line, the line goes on.
std::vector<std::vector<CHART_POINT>> with_free_ends_drawn_on(const std::vector<std::vector<CHART_POINT>>& lines) {
  constexpr double kReach = 2, kOn = 5000;
  std::vector<std::vector<CHART_POINT>> out = lines;
  for (size_t a = 0; a < lines.size(); ++a) {
    const std::vector<CHART_POINT>& l = lines[a];
    if (l.size() < 2) continue;
    for (int e = 0; e < 2; ++e) {
      const CHART_POINT end = e == 0 ? l.front() : l.back();
      const CHART_POINT other = e == 0 ? l.back() : l.front();
      const CHART_POINT inner = e == 0 ? l[1] : l[l.size() - 2];
      bool joined = std::hypot(other.x - end.x, other.y - end.y) <= kReach;
      for (size_t b = 0; b < lines.size() && !joined; ++b) joined = b != a && passes_near(lines[b], end, kReach);
      if (joined) continue;
      const double dx = end.x - inner.x, dy = end.y - inner.y, len = std::hypot(dx, dy);
      if (!(len > 0)) continue;
      out.push_back({end, CHART_POINT{end.x + kOn * dx / len, end.y + kOn * dy / len}});
    }
  }
  return out;
}

// Cells of one logical unit over a rectangle holding the plot area:
// boundary cells, and the cells a flood fill reaches from a start without
// crossing them.
class REGION_RASTER {
 public:
  REGION_RASTER(const CHART_BOX& a, const std::vector<std::vector<CHART_POINT>>& lines)
      : left_(a.left), bottom_(a.bottom) {
    nx_ = static_cast<int>(std::ceil(a.right - a.left)) + 1;
    ny_ = static_cast<int>(std::ceil(a.top - a.bottom)) + 1;
    line_.assign(static_cast<size_t>(nx_) * ny_, 0);
    for (const std::vector<CHART_POINT>& l : lines) {
      for (size_t i = 0; i + 1 < l.size(); ++i) {
        CHART_POINT p = l[i], q = l[i + 1];
        // Only the part over the rectangle (a unit of room around it).
        const CHART_AREA over{static_cast<float>(a.left - 1), static_cast<float>(a.bottom - 1),
                              static_cast<float>(a.right + 1), static_cast<float>(a.top + 1)};
        if (!chart_clip_segment(over, &p, &q)) continue;
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        const int steps = 1 + static_cast<int>(len / 0.2);
        for (int k = 0; k <= steps; ++k) {
          const double t = static_cast<double>(k) / steps;
          int cx, cy;
          if (Cell(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), &cx, &cy)) line_[Index(cx, cy)] = 1;
        }
      }
    }
  }

  // Marks the regions a label wanted at (x, y) may stand in: the region of
  // the cell of (x, y); when a boundary passes through that cell (a label
  // wanted on a line), the regions of every free cell within two cells of
  // it, on both sides of that line. Regions are numbered once per raster
  // (4-connected pieces of free cells).
  bool Fill(double x, double y) {
    int sx, sy;
    if (!Cell(x, y, &sx, &sy)) return false;
    if (region_.empty()) NumberRegions();
    wanted_.clear();
    const int reach = line_[Index(sx, sy)] ? 2 : 0;
    for (int j = sy - reach; j <= sy + reach; ++j)
      for (int i = sx - reach; i <= sx + reach; ++i)
        if (i >= 0 && j >= 0 && i < nx_ && j < ny_ && !line_[Index(i, j)]) wanted_.push_back(region_[Index(i, j)]);
    return !wanted_.empty();
  }

  // Whether every cell inside the box (half a unit in from its edges) was
  // reached by the last fill.
  bool BoxInside(const CHART_BOX& b, std::string* why) const {
    if (wanted_.empty()) {
      *why = "no fill";
      return false;
    }
    const int x0 = static_cast<int>(std::floor(b.left + 0.5 - left_));
    const int x1 = static_cast<int>(std::floor(b.right - 0.5 - left_));
    const int y0 = static_cast<int>(std::floor(b.bottom + 0.5 - bottom_));
    const int y1 = static_cast<int>(std::floor(b.top - 0.5 - bottom_));
    if (x0 < 0 || y0 < 0 || x1 >= nx_ || y1 >= ny_) {
      *why = "outside the frame";
      return false;
    }
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const int r = region_[Index(x, y)];
        if (r > 0 && std::find(wanted_.begin(), wanted_.end(), r) != wanted_.end()) continue;
        *why = (line_[Index(x, y)] ? "a boundary at (" : "another region at (") + std::to_string(x + left_) +
               ", " + std::to_string(y + bottom_) + ")";
        return false;
      }
    }
    return true;
  }

 private:
  bool Cell(double x, double y, int* cx, int* cy) const {
    const double fx = std::floor(x - left_), fy = std::floor(y - bottom_);
    if (!(fx >= 0 && fy >= 0 && fx < nx_ && fy < ny_)) return false;
    *cx = static_cast<int>(fx);
    *cy = static_cast<int>(fy);
    return true;
  }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * nx_ + x; }
  void NumberRegions() {
    region_.assign(line_.size(), 0);
    int next = 0;
    std::vector<std::pair<int, int>> todo;
    for (int y0 = 0; y0 < ny_; ++y0) {
      for (int x0 = 0; x0 < nx_; ++x0) {
        if (line_[Index(x0, y0)] || region_[Index(x0, y0)]) continue;
        region_[Index(x0, y0)] = ++next;
        todo.assign(1, {x0, y0});
        while (!todo.empty()) {
          const auto [cx, cy] = todo.back();
          todo.pop_back();
          const int around[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
          for (const auto& n : around) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= nx_ || n[1] >= ny_) continue;
            const size_t k = Index(n[0], n[1]);
            if (line_[k] || region_[k]) continue;
            region_[k] = next;
            todo.emplace_back(n[0], n[1]);
          }
        }
      }
    }
  }
  double left_, bottom_;
  int nx_ = 0, ny_ = 0;
  std::vector<unsigned char> line_;
  std::vector<int> region_;  // 0 on boundaries, else the region's number
  std::vector<int> wanted_;  // regions of the last Fill
};

// The cells (half a unit) within 0.75 units of a line: where another line
// is drawn over it.
class LINE_MASK {
 public:
  LINE_MASK(const std::vector<CHART_POINT>& l, const CHART_AREA& a) : left_(a.left - 2), bottom_(a.bottom - 2) {
    nx_ = static_cast<int>((a.right - a.left + 4) / kCell) + 1;
    ny_ = static_cast<int>((a.top - a.bottom + 4) / kCell) + 1;
    on_.assign(static_cast<size_t>(nx_) * ny_, 0);
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      CHART_POINT p = l[i], q = l[i + 1];
      const CHART_AREA over{a.left - 1, a.bottom - 1, a.right + 1, a.top + 1};
      if (!chart_clip_segment(over, &p, &q)) continue;
      const int steps = 1 + static_cast<int>(std::hypot(q.x - p.x, q.y - p.y) / 0.1);
      for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
        for (double dy = -0.75; dy <= 0.75; dy += kCell / 2)
          for (double dx = -0.75; dx <= 0.75; dx += kCell / 2)
            if (dx * dx + dy * dy <= 0.5625) Mark(x + dx, y + dy);
      }
    }
  }
  bool On(double x, double y) const {
    const int i = static_cast<int>(std::floor((x - left_) / kCell)), j = static_cast<int>(std::floor((y - bottom_) / kCell));
    return i >= 0 && j >= 0 && i < nx_ && j < ny_ && on_[static_cast<size_t>(j) * nx_ + i];
  }

 private:
  static constexpr double kCell = 0.5;
  void Mark(double x, double y) {
    const int i = static_cast<int>(std::floor((x - left_) / kCell)), j = static_cast<int>(std::floor((y - bottom_) / kCell));
    if (i >= 0 && j >= 0 && i < nx_ && j < ny_) on_[static_cast<size_t>(j) * nx_ + i] = 1;
  }
  double left_, bottom_;
  int nx_ = 0, ny_ = 0;
  std::vector<unsigned char> on_;
};

// Distance from a box to the part of a line inside the plot area (0 where
// the line meets the box), sampled every 0.25 units; samples on `skip` (a
// line drawn over another) do not count. HUGE_VAL when no part of the line
// is inside.
double distance_to_line(const std::vector<CHART_POINT>& l, const CHART_BOX& b, const CHART_AREA& area,
                        const LINE_MASK* skip = nullptr) {
  const auto to_box = [&b](double x, double y) {
    return std::hypot(std::max({b.left - x, 0.0, x - b.right}), std::max({b.bottom - y, 0.0, y - b.top}));
  };
  double best = HUGE_VAL;
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    CHART_POINT p = l[i], q = l[i + 1];
    if (!chart_clip_segment(area, &p, &q)) continue;
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    const int steps = 1 + static_cast<int>(len / 0.25);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
      const double d = to_box(x, y);
      if (d >= best || (skip && skip->On(x, y))) continue;
      best = d;
    }
  }
  return best;
}

// Whether a pixel within d of logical (x, y) is not the white ground.
bool drawn_near(const PICTURE& p, double x, double y, int d) {
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  for (int yy = cy - d; yy <= cy + d; ++yy) {
    for (int xx = cx - d; xx <= cx + d; ++xx) {
      if (xx < 0 || yy < 0 || xx >= p.w || yy >= p.h) continue;
      const unsigned char* c = p.at(xx, yy);
      if ((255 - c[0]) + (255 - c[1]) + (255 - c[2]) > 60) return true;
    }
  }
  return false;
}

// Words of lines, in order.
std::vector<std::string> words(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::istringstream in(l);
    std::string w;
    while (in >> w) out.push_back(w);
  }
  return out;
}

// The chart manager, its traces of made and released tables swallowed.
struct QUIET_CHARTS {
  std::unique_ptr<CRITERIA_CHARTS> charts;
  // Charts on a white ground (black lines) drawing into w, holding an
  // analysed grid of nv x nh conditions.
  QUIET_CHARTS(TEE_WINDOW& w, const STAB_POINT* table, int nv, int nh) {
    testing::internal::CaptureStderr();
    charts.reset(new CRITERIA_CHARTS);
    charts->SetWindow(&w);
    charts->SetBackground(1);
    charts->SetData(table, nv, nh, nullptr, 0, 0, 0);
    testing::internal::GetCapturedStderr();
  }
  ~QUIET_CHARTS() {
    testing::internal::CaptureStderr();
    charts.reset();
    testing::internal::GetCapturedStderr();
  }
};

class RegionLabelsOnScreen : public tarn_gui_test::GuiTest {
 protected:
  // The engines' traces are swallowed here; the aircraft swallow their own
  // (a capture must not be opened inside another).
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
    window.reset(new Fl_Window(660, 500, "region labels"));
    plot = new Plot2D(10, 10, 640, 480);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }

  // Draws chart index as the stability tab does (chart, then its points)
  // and reads the picture back.
  PICTURE Show(CRITERIA_CHARTS& charts, int index, int fitting) {
    testing::internal::CaptureStderr();
    charts.iFitting = fitting;
    if (index < CRITERIA_CHARTS::kCriteria) {
      charts.ShowCriterionChart(index, 0);
    } else {
      charts.ShowResultChart(index);
    }
    charts.Chart(index)->ShowData();
    plot->redraw();
    tarn_gui_test::pump(5);
    PICTURE p = read_chart(plot);
    testing::internal::GetCapturedStderr();
    return p;
  }
  // The same, the picture saved as <kind>_<grid>_<index>_<fitting>.png.
  PICTURE ShowSaved(CRITERIA_CHARTS& charts, int index, int fitting, const char* kind, const char* grid_name) {
    const PICTURE p = Show(charts, index, fitting);
    char name[96];
    std::snprintf(name, sizeof name, "/%s_%s_%02d_%d.png", kind, grid_name, index, fitting);
    EXPECT_TRUE(save(p, png_dir() + name));
    return p;
  }

  // The data rows' polylines in logical units: the curves drawn after the
  // boundaries' own, row r being curve boundary_curves + r; points with no
  // position left out.
  std::vector<std::vector<CHART_POINT>> RowLines(const TEE_WINDOW& w, size_t boundary_curves) const {
    std::vector<std::vector<CHART_POINT>> out;
    for (size_t c = boundary_curves; c < w.curves.size(); ++c) {
      std::vector<CHART_POINT> l;
      for (size_t i = 0; i < w.curves[c].x.size() && i < w.curves[c].y.size(); ++i) {
        const CHART_POINT q = logical(plot, w.curves[c].x[i], w.curves[c].y[i]);
        if (std::isfinite(q.x) && std::isfinite(q.y)) l.push_back(q);
      }
      out.push_back(l);
    }
    return out;
  }

  // The chart's boundaries in logical units.
  std::vector<std::vector<CHART_POINT>> Boundaries(const TEE_WINDOW& w) const {
    std::vector<std::vector<CHART_POINT>> out;
    for (const REC_CURVE& c : w.drawn_boundaries) {
      std::vector<CHART_POINT> l;
      for (size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
        const CHART_POINT q = logical(plot, c.x[i], c.y[i]);
        if (std::isfinite(q.x) && std::isfinite(q.y)) l.push_back(q);
      }
      out.push_back(l);
    }
    return out;
  }

  std::unique_ptr<Fl_Window> window;
  Plot2D* plot = nullptr;
};

// Every region label of every criteria chart lies in its region (in the
// direction its text names, where it names one); every note hides no
// boundary, label, other note or legend row, and the legend hides no label.
class RegionLabelsOfGrid : public RegionLabelsOnScreen, public testing::WithParamInterface<const GRID*> {};

TEST_P(RegionLabelsOfGrid, EachLabelInItsOwnRegionAndNoNoteOverABoundaryALabelOrTheLegend) {
  const GRID* g = GetParam();
  SCOPED_TRACE(g->name);
  const ANALYSED& a = grid(*g);
  ASSERT_NE(a.table(), nullptr);
  TEE_WINDOW w(plot);
  QUIET_CHARTS quiet(w, a.table(), g->nv, g->nh);
  CRITERIA_CHARTS& charts = *quiet.charts;
  int labels = 0, shown = 0, beside_line = 0, notes_seen = 0, legend_rows = 0, on_named_side = 0;
  for (int index = 0; index < CRITERIA_CHARTS::kCriteria; ++index) {
    for (int fitting : {0, 1}) {
      SCOPED_TRACE("chart " + std::to_string(index) + (fitting ? ", fitted to the data" : ", default axes"));
      // The pictures of the charts a person looks at first.
      const PICTURE p = ShowSaved(charts, index, fitting, "regions", g->name);
      ASSERT_EQ(p.w, 640);
      const CHART_AREA area = plot->PlotArea();
      const std::vector<std::vector<CHART_POINT>> lines = Boundaries(w);
      // The points that name this chart's labels, logical units.
      std::vector<std::pair<const NAMED*, CHART_POINT>> named;
      for (const NAMED& n : kNamed) {
        if (n.chart != index) continue;
        const double y = chart_position(plot->YAxis(), n.y);
        const double x = std::isnan(n.x) ? 0.5 * (area.left + area.right) : chart_position(plot->XAxis(), n.x);
        named.emplace_back(&n, CHART_POINT{x, y});
      }
      // The raster holds the plot area and every naming point (a few lie
      // beyond the frame).
      CHART_BOX over{area.left, area.bottom, area.right, area.top};
      for (const auto& n : named) {
        const CHART_POINT q = n.second;
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
        over.left = std::max(std::min(over.left, q.x - 5), -2000.0);
        over.bottom = std::max(std::min(over.bottom, q.y - 5), -2000.0);
        over.right = std::min(std::max(over.right, q.x + 5), 3000.0);
        over.top = std::min(std::max(over.top, q.y + 5), 3000.0);
      }
      REGION_RASTER raster(over, with_free_ends_drawn_on(lines));
      // Every line and curve drawn: the boundaries, then the data rows.
      std::vector<std::vector<CHART_POINT>> drawn = lines;
      const size_t boundary_curves = w.drawn_boundaries.size() - w.boundaries.size();
      for (std::vector<CHART_POINT>& l : RowLines(w, boundary_curves)) drawn.push_back(std::move(l));
      std::vector<CHART_BOX> notes;
      for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) {
        if (t.note) {
          if (t.shown) notes.push_back(t.box);
          continue;
        }
        // A legend row's tag names its row's line (legend_samples test).
        if (t.tag) continue;
        ++labels;
        const std::string text = joined(t.lines);
        std::vector<std::pair<const NAMED*, CHART_POINT>> names;
        for (const auto& n : named)
          if (text == n.first->text) names.push_back(n);
        ASSERT_FALSE(names.empty()) << "\"" << text << "\" names nothing known";
        if (!t.shown) continue;  // left out: no room for it in the view
        ++shown;
        EXPECT_TRUE(chart_box_inside(t.box, area)) << text;
        std::string why;
        bool in_place = false;
        for (const auto& n : names) {
          const CHART_POINT at = n.second;
          if (n.first->kind == REGION) {
            ASSERT_TRUE(raster.Fill(at.x, at.y)) << text << " named at " << at.x << ", " << at.y;
            in_place = raster.BoxInside(t.box, &why);
            // Its direction: beyond the limits (logical units; a limit
            // with no position on the axis is beyond the view).
            const double* lim = n.first->within;
            const auto pos = [](const CHART_AXIS& axis, double v) { return chart_position(axis, v); };
            const double x_lo = pos(plot->XAxis(), lim[0]), x_hi = pos(plot->XAxis(), lim[1]);
            const double y_lo = pos(plot->YAxis(), lim[2]), y_hi = pos(plot->YAxis(), lim[3]);
            const bool beyond = !(t.box.left < x_lo - 0.5) && !(t.box.right > x_hi + 0.5) &&
                                !(t.box.bottom < y_lo - 0.5) && !(t.box.top > y_hi + 0.5);
            if (in_place && !beyond) why = "not in the direction its text names";
            in_place = in_place && beyond;
          } else {
            // Its line: the boundary through the naming point.
            size_t own = 0;
            double nearest = HUGE_VAL;
            for (size_t b = 0; b < lines.size(); ++b) {
              const double d = distance_to_line(lines[b], CHART_BOX{at.x, at.y, at.x, at.y}, area);
              if (d < nearest) {
                nearest = d;
                own = b;
              }
            }
            ASSERT_LT(nearest, 1.0) << text << ": no boundary through its naming point";
            const double d_own = distance_to_line(lines[own], t.box, area);
            double d_other = HUGE_VAL;
            const LINE_MASK on_own(lines[own], area);
            for (size_t c = 0; c < drawn.size(); ++c)
              if (c != own) d_other = std::min(d_other, distance_to_line(drawn[c], t.box, area, &on_own));
            in_place = d_own > 0.5 && d_own <= 6 && d_other > d_own;
            why = "its line " + std::to_string(d_own) + " away, another line or curve " + std::to_string(d_other);
            // On the side of its line that its text names: in the part of
            // the plot that the line alone (drawn on beyond its free ends)
            // leaves to the point there.
            for (const NAMED_SIDE& side : kSides) {
              if (!in_place || side.chart != index || text != side.text) continue;
              const double sx = std::isnan(side.x) ? 0.5 * (area.left + area.right)
                                                   : chart_position(plot->XAxis(), side.x);
              REGION_RASTER alone(over, with_free_ends_drawn_on({lines[own]}));
              ASSERT_TRUE(alone.Fill(sx, chart_position(plot->YAxis(), side.y))) << text << ": side point";
              std::string where;
              if (!alone.BoxInside(t.box, &where)) {
                in_place = false;
                why = "on the other side of its line from the one its text names (" + where + ")";
              }
              ++on_named_side;
            }
            if (in_place) ++beside_line;
          }
          if (in_place) break;
        }
        EXPECT_TRUE(in_place) << "\"" << text << "\" at " << t.box.left << ", " << t.box.bottom << " - "
                              << t.box.right << ", " << t.box.top << ": " << why;
      }
      for (const MUST_SHOW& m : kMustShow) {
        if (m.chart != index || (m.fitting >= 0 && m.fitting != fitting)) continue;
        if ((m.only && std::string(m.only) != g->name) || (m.except && std::string(m.except) == g->name)) continue;
        bool seen = false;
        for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) seen = seen || (t.shown && joined(t.lines) == m.text);
        EXPECT_TRUE(seen) << "\"" << m.text << "\" left out";
      }
      if (plot->OutsidePoints() > 0) notes.push_back(plot->OutsideNoteBox());
      // Notes and the legend cover no label, and no note covers another or
      // the legend: their boxes as placed, and on the picture each label's
      // colour inside its box and every legend row's sample and name.
      const CHART_BOX legend = plot->LegendBox();
      const bool has_legend = legend.right > legend.left;
      std::vector<std::pair<std::string, CHART_BOX>> label_boxes;
      for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
        if (!t.note && t.shown) label_boxes.emplace_back(joined(t.lines), t.box);
      for (size_t i = 0; i < notes.size(); ++i) {
        ++notes_seen;
        EXPECT_TRUE(chart_box_inside(notes[i], area)) << "note " << i;
        for (size_t k = i + 1; k < notes.size(); ++k)
          EXPECT_FALSE(chart_boxes_intersect(notes[i], notes[k])) << "notes " << i << " and " << k << " overlap";
        if (has_legend) {
          EXPECT_FALSE(chart_boxes_intersect(notes[i], legend)) << "note " << i << " over the legend";
        }
        for (const auto& l : label_boxes)
          EXPECT_FALSE(chart_boxes_intersect(notes[i], l.second)) << "note " << i << " over \"" << l.first << "\"";
      }
      for (const auto& l : label_boxes) {
        if (has_legend) {
          EXPECT_FALSE(chart_boxes_intersect(legend, l.second)) << "legend over \"" << l.first << "\"";
        }
        const REC_TEXT* rec = nullptr;
        for (const REC_TEXT& t : w.texts)
          if (joined(t.lines) == l.first) rec = &t;
        if (!rec) continue;  // a row of pieces in several colours
        EXPECT_GE(colour_in_box(p, l.second, rec->colour), 8) << "\"" << l.first << "\" not seen in its box";
      }
      if (has_legend) {
        // With no row of its own, a legend of the lines whose labels found
        // no place.
        for (const std::string& name : plot->LegendNames()) {
          if (!w.legend.empty()) break;
          bool a_line = false;
          for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
            a_line = a_line || (t.line >= 0 && !t.shown && joined(t.lines) == name);
          EXPECT_TRUE(a_line) << "a row naming no line left out: " << name;
        }
        // The rows shown (where the frame has room for fewer, the last line
        // names the rest).
        const CHART_LEGEND_BOX layout = plot->LegendLayout();
        ASSERT_GE(layout.shown, 1);
        for (size_t r = 0; r < w.legend.size() && r < static_cast<size_t>(layout.shown); ++r) {
          const double row_y = chart_legend_row_y(layout, static_cast<int>(r));
          const double x0 = chart_legend_row_x0(layout, static_cast<int>(r));
          EXPECT_TRUE(colour_near(p, x0 + 15, row_y, 3, w.legend[r].colour))
              << "legend row " << w.legend[r].name << ": no sample";
          const double name_right = layout.name_lines.empty() ? x0 + layout.column_width - 12 : legend.right - 2;
          const CHART_BOX name{x0 + 38, row_y - 8, name_right, row_y + 6};
          EXPECT_GE(colour_in_box(p, name, 0), 12) << "legend row " << w.legend[r].name << ": no name";
          ++legend_rows;
        }
      }
      for (const CHART_BOX& n : notes) {
        for (size_t b = 0; b < lines.size(); ++b) {
          const std::vector<CHART_POINT>& l = lines[b];
          int beside = 0, seen = 0;
          for (size_t i = 0; i + 1 < l.size(); ++i) {
            const double len = std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
            if (!std::isfinite(len) || len > 1e6) continue;
            const int steps = 1 + static_cast<int>(len);
            for (int k = 0; k <= steps; ++k) {
              const double t = static_cast<double>(k) / steps;
              const double x = l[i].x + t * (l[i + 1].x - l[i].x), y = l[i].y + t * (l[i + 1].y - l[i].y);
              if (!inside(area, x, y, 3)) continue;
              EXPECT_FALSE(x > n.left && x < n.right && y > n.bottom && y < n.top)
                  << "boundary " << b << " under a note at " << x << ", " << y;
              // Just beside the note the boundary is drawn: the white
              // ground of the picture (and of a note's patch) does not
              // show there. Dashes leave gaps, thin lines are drawn light.
              const bool near = x > n.left - 8 && x < n.right + 8 && y > n.bottom - 8 && y < n.top + 8;
              if (!near) continue;
              // Beside the note under a legend that names lines (it may
              // stand over boundaries), the legend hides the line, not the
              // note.
              if (has_legend && x > legend.left - 2 && x < legend.right + 2 && y > legend.bottom - 2 &&
                  y < legend.top + 2)
                continue;
              ++beside;
              seen += drawn_near(p, x, y, 3) ? 1 : 0;
            }
          }
          if (beside >= 5) {
            EXPECT_GE(seen, 0.5 * beside) << "boundary " << b << " beside a note";
          }
        }
      }
    }
  }
  // Most labels find a place in their regions (the rest fit no free place
  // of a region narrowed by the data's wide axes, or no free place on the
  // side of their line that they name, and are left out).
  EXPECT_GT(labels, 100);
  EXPECT_GE(shown, 0.65 * labels);
  EXPECT_GT(beside_line, 50);
  EXPECT_GT(notes_seen, 10);
  EXPECT_GT(legend_rows, 20);
  EXPECT_GT(on_named_side, 40);
  std::printf("%s: %d labels, %d shown, %d of them beside their lines\n", g->name, labels, shown, beside_line);
}

// The phugoid ICAO chart, the ESDU short-period chart and the ICAO
// short-period chart, with the default axes and fitted to the data: no
// note (the grid note, the outside-points note) and no label stands over a
// curve, a point or a boundary - no line passes through its box, no point
// lies in it, and read back, none of the rows' colours shows inside it but
// the text's own; a line's label has no other line beside it. (The wide
// F-16 grid's phugoid chart is crossed by forty rows: its note of six lines
// has no room clear of them all and stands on a ground of its own.)
TEST_F(RegionLabelsOnScreen, NotesAndLabelsStandClearOfCurvesPointsAndContours) {
  for (const GRID* g : {&kF16, &kLight, &kLightWide}) {
  SCOPED_TRACE(g->name);
  const ANALYSED& a = grid(*g);
  ASSERT_NE(a.table(), nullptr);
  TEE_WINDOW w(plot);
  QUIET_CHARTS quiet(w, a.table(), g->nv, g->nh);
  CRITERIA_CHARTS& charts = *quiet.charts;
  int boxes_checked = 0;
  for (int index : {0, 3, 4}) {
    for (int fitting : {0, 1}) {
      SCOPED_TRACE("chart " + std::to_string(index) + (fitting ? ", fitted to the data" : ", default axes"));
      const PICTURE p = ShowSaved(charts, index, fitting, "clear", g->name);
      ASSERT_EQ(p.w, 640);
      const CHART_AREA area = plot->PlotArea();
      const std::vector<std::vector<CHART_POINT>> lines = Boundaries(w);
      // The rows of data: their lines (where drawn), points and colours.
      const size_t boundary_curves = w.drawn_boundaries.size() - w.boundaries.size();
      const std::vector<std::vector<CHART_POINT>> rows = RowLines(w, boundary_curves);
      std::vector<int> row_colours;
      std::vector<bool> row_lines;
      for (size_t c = boundary_curves; c < w.curves.size(); ++c) {
        row_colours.push_back(w.curves[c].colour);
        row_lines.push_back(w.curves[c].style < 10);
      }
      struct TEXT_BOX {
        std::string text;
        CHART_BOX box;
        int line = -1;
        int colour = -1;
      };
      std::vector<TEXT_BOX> texts;
      for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) {
        // A legend row's tag stands beside or on its line (legend_samples
        // test).
        if (!t.shown || t.tag) continue;
        int colour = -1;
        for (const REC_TEXT& r : w.texts)
          if (joined(r.lines) == joined(t.lines) || (t.note && !r.lines.empty() && !t.lines.empty() &&
                                                     t.lines[0].compare(0, 10, r.lines[0], 0, 10) == 0))
            colour = r.colour;
        texts.push_back(TEXT_BOX{joined(t.lines), t.box, t.line, colour});
      }
      if (plot->OutsidePoints() > 0) texts.push_back(TEXT_BOX{"outside-points note", plot->OutsideNoteBox(), -1, 0});
      for (const TEXT_BOX& t : texts) {
        SCOPED_TRACE("\"" + t.text + "\" at " + std::to_string(t.box.left) + ", " + std::to_string(t.box.bottom));
        ++boxes_checked;
        for (size_t b = 0; b < lines.size(); ++b)
          EXPECT_GT(distance_to_line(lines[b], t.box, area), 0.5) << "over boundary " << b;
        // A line's label is read as its own line's: no other boundary runs
        // within a text height of it.
        if (t.line >= 0) {
          for (size_t b = 0; b < lines.size(); ++b) {
            if (static_cast<int>(b) == t.line) continue;
            EXPECT_GE(distance_to_line(lines[b], t.box, area), t.box.top - t.box.bottom)
                << "boundary " << b << " beside the label of boundary " << t.line;
          }
        }
        for (size_t r = 0; r < rows.size(); ++r) {
          if (row_lines[r]) {
            EXPECT_GT(distance_to_line(rows[r], t.box, area), 0.5) << "over the line of row " << r;
          }
          for (const CHART_POINT& q : rows[r]) {
            const bool in = q.x > t.box.left - 2 && q.x < t.box.right + 2 && q.y > t.box.bottom - 2 &&
                            q.y < t.box.top + 2;
            EXPECT_FALSE(in && inside(area, q.x, q.y)) << "over a point of row " << r;
          }
          // Read back: the row's colour does not show inside the box.
          if (row_colours[r] != t.colour) {
            const CHART_BOX in{t.box.left + 1, t.box.bottom + 1, t.box.right - 1, t.box.top - 1};
            EXPECT_EQ(colour_in_box(p, in, row_colours[r]), 0) << "row " << r << "'s colour inside the box";
          }
        }
      }
    }
  }
  EXPECT_GT(boxes_checked, 6);
  }
}

// The legend of every criteria chart lists the rows whose points show in
// the view (or are marked on its frame) and covers no point, no row's line and no region boundary, with
// the default axes and fitted to the data (where the points fill the view);
// for the Dutch roll charts the pictures with and without it say the same.
TEST_P(RegionLabelsOfGrid, TheLegendListsTheRowsShownAndCoversNoPointLineOrBoundary) {
  const GRID* g = GetParam();
  SCOPED_TRACE(g->name);
  const ANALYSED& a = grid(*g);
  ASSERT_NE(a.table(), nullptr);
  TEE_WINDOW w(plot);
  QUIET_CHARTS quiet(w, a.table(), g->nv, g->nh);
  CRITERIA_CHARTS& charts = *quiet.charts;
  int legends = 0, moved = 0, dutch_read_back = 0;
  const int dutch_first = chart_group_first(CHART_DUTCH_ROLL);
  for (int index = 0; index < CRITERIA_CHARTS::kCriteria; ++index) {
    for (int fitting : {0, 1}) {
      SCOPED_TRACE("chart " + std::to_string(index) + (fitting ? ", fitted to the data" : ", default axes"));
      const PICTURE p = ShowSaved(charts, index, fitting, "legend", g->name);
      ASSERT_EQ(p.w, 640);
      const CHART_AREA area = plot->PlotArea();
      const size_t boundary_curves = w.drawn_boundaries.size() - w.boundaries.size();
      // The rows' polylines and the names the chart handed over for them.
      int rows_in_view = 0;
      std::vector<std::vector<CHART_POINT>> rows;
      for (size_t c = boundary_curves; c < w.curves.size(); ++c) {
        rows.push_back(legend_check::logical_line(plot, w.curves[c].x, w.curves[c].y));
        rows_in_view += legend_check::shows_or_marked(area, rows.back(), w.curves[c].style) ? 1 : 0;
      }
      std::vector<std::string> handed;
      for (const auto& e : w.legend) handed.push_back(e.name);
      const CHART_BOX legend = plot->LegendBox();
      if (rows_in_view == 0) {
        // No legend, or one naming only lines whose labels found no place.
        for (const std::string& name : plot->LegendNames()) {
          bool a_line = false;
          for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
            a_line = a_line || (t.line >= 0 && !t.shown && joined(t.lines) == name);
          EXPECT_TRUE(a_line) << "a legend row with no row in the view: " << name;
        }
        continue;
      }
      ASSERT_GT(legend.right, legend.left);
      ++legends;
      EXPECT_EQ(static_cast<int>(handed.size()), rows_in_view);
      // The rows handed over, then a row for each line whose label gave way
      // to the legend, named by that label.
      const std::vector<std::string>& listed = plot->LegendNames();
      ASSERT_GE(listed.size(), handed.size());
      EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + handed.size()), handed);
      for (size_t i = handed.size(); i < listed.size(); ++i) {
        bool a_line = false;
        for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) a_line = a_line || (t.line >= 0 && joined(t.lines) == listed[i]);
        EXPECT_TRUE(a_line) << "a row naming no line: " << listed[i];
      }
      EXPECT_TRUE(chart_box_inside(legend, area));
      // Wanted 20 units under the frame's top, at its right.
      if (legend.right < area.right - kChartLegendInset - 1 || legend.top < area.top - 21) ++moved;
      CHART_POINT at;
      // A legend naming lines stands over boundaries only where the frame
      // has no place clear of them for its rows.
      const bool names_lines = listed.size() > handed.size();
      for (const std::vector<CHART_POINT>& b : Boundaries(w)) {
        if (names_lines) break;
        EXPECT_FALSE(legend_check::line_under(b, legend, &at))
            << "a boundary under the legend at " << at.x << ", " << at.y;
      }
      const double half = plot->marker_size / 2.0;
      for (size_t r = 0; r < rows.size(); ++r) {
        const REC_CURVE& c = w.curves[boundary_curves + r];
        if (c.style < 10) {
          EXPECT_FALSE(legend_check::line_under(rows[r], legend, &at))
              << "row " << r << "'s line under the legend at " << at.x << ", " << at.y;
        }
        for (const CHART_POINT& q : rows[r]) {
          EXPECT_FALSE(legend_check::edge_mark_under(area, q, plot->marker_size, legend))
              << "row " << r << ": the mark of its point beyond the frame under the legend";
        }
        if (c.style % 10 == 0) continue;
        for (const CHART_POINT& q : rows[r]) {
          if (!chart_point_inside(area, q.x, q.y)) continue;
          EXPECT_FALSE(legend_check::point_under(q, half, legend))
              << "row " << r << "'s point at " << q.x << ", " << q.y;
        }
      }
      // The Dutch roll charts read back: drawn without the legend, no row's
      // colour shows where it stood (but in a label or note placed there
      // once the legend is gone).
      if (index >= dutch_first && index < dutch_first + chart_group_size(CHART_DUTCH_ROLL)) {
        std::vector<int> colours;
        for (size_t r = 0; r < rows.size(); ++r) colours.push_back(w.curves[boundary_curves + r].colour);
        w.SetLegendOn(0);
        const PICTURE bare = Show(charts, index, fitting);
        w.SetLegendOn(1);
        std::vector<CHART_BOX> texts;
        for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
          if (t.shown) texts.push_back(t.box);
        if (plot->OutsidePoints() > 0) texts.push_back(plot->OutsideNoteBox());
        // A legend naming lines may stand over boundaries, whose colours
        // (and their blends where they cross) are no rows': there the rows'
        // lines, points and marks are checked above, not read back.
        for (int colour : colours) {
          if (names_lines) break;
          EXPECT_EQ(colour_in_box(bare, legend, colour, texts), 0)
              << "palette colour " << colour << " under the legend";
        }
        ++dutch_read_back;
      }
    }
  }
  EXPECT_GE(dutch_read_back, 2 * chart_group_size(CHART_DUTCH_ROLL) - 2);
  EXPECT_GT(legends, 20);
  std::printf("%s: %d legends, %d of them moved from the top right\n", g->name, legends, moved);
}

// Every row of a legend shown, each with its sample read back along its
// line in the picture (any size of window): pixels of the row's colour,
// unbroken where the row's line is solid, broken by a gap where dashed.
void expect_every_row_with_its_sample(const PICTURE& p, const CHART_LEGEND_BOX& layout,
                                      const std::vector<RECORDING_WINDOW::LEGEND_ENTRY>& rows, size_t listed) {
  EXPECT_TRUE(layout.shown <= 0 || layout.shown >= static_cast<int>(listed))
      << layout.shown << " of " << listed << " rows shown";
  ASSERT_TRUE(layout.name_lines.empty());
  const double sx = static_cast<double>(p.w) / kChartLogicalWidth, sy = static_cast<double>(p.h) / kChartLogicalHeight;
  for (size_t r = 0; r < rows.size() && (layout.shown <= 0 || r < static_cast<size_t>(layout.shown)); ++r) {
    SCOPED_TRACE("row " + rows[r].name);
    const double x0 = chart_legend_row_x0(layout, static_cast<int>(r));
    const int y = static_cast<int>(chart_legend_row_y(layout, static_cast<int>(r)) * sy);
    int coloured = 0, gaps = 0;
    bool was = false;
    for (int x = static_cast<int>(x0 * sx) + 1; x < static_cast<int>((x0 + layout.line_x1 - layout.line_x0) * sx); ++x) {
      const bool here = colour_near(p, x, y, 0, rows[r].colour) || colour_near(p, x, y + 1, 0, rows[r].colour);
      coloured += here ? 1 : 0;
      gaps += was && !here ? 1 : 0;
      was = here;
    }
    EXPECT_GE(coloured, 6) << "no sample";
    if ((rows[r].stipple & 0xFFFF) == 0xFFFF) {
      EXPECT_EQ(gaps, 0) << "a solid row's sample broken";
    } else {
      EXPECT_GE(gaps, 1) << "a dashed row's sample shows no dash";
    }
  }
}

// Crowded legends of long names: the phugoid's stability chart, the Dutch
// roll's Phase C and its stability chart after the closed-loop analysis of
// the F-16 (the open-loop rows and the FCS rows), with the default axes and
// fitted to the data: at two altitudes every chart, at three the Phase C
// (six rows, the labels and notes moving aside) and the stability chart
// (twelve rows: a dashed damping and a solid frequency row for each
// altitude, open loop and FCS). Every row's name is readable in the picture
// (on its row, or on the last line), no row's line, point or mark lies
// under the legend, and drawn without the legend no row's colour shows
// where it stood. The names are never smaller than the chart's own text,
// and the stability charts show every row with its sample: solid where the
// row's line is, dashed (broken by gaps) where it is dashed.
TEST_F(RegionLabelsOnScreen, EveryRowIsNamedReadablyAfterTheClosedLoopAnalysis) {
  const int phugoid_stability = 29, dutch_roll_stability = 31, dutch_roll_c = chart_group_first(CHART_DUTCH_ROLL) + 3;
  ASSERT_STREQ(kChartTable[dutch_roll_c].title, "MIL - Phase C");
  ASSERT_STREQ(kChartTable[phugoid_stability].title, "Stability - Phugoid");
  ASSERT_STREQ(kChartTable[dutch_roll_stability].title, "Stability - Dutch Roll");
  const struct {
    const GRID* grid;
    std::vector<int> charts;
  } cases[] = {{&kF16TwoAltitudes, {phugoid_stability, dutch_roll_c, dutch_roll_stability}},
               {&kF16, {dutch_roll_c, dutch_roll_stability}}};
  for (const auto& run : cases) {
    const GRID& g = *run.grid;
    SCOPED_TRACE(g.name);
    const ANALYSED& a = closed_loop_grid(g);
    ASSERT_NE(a.table(), nullptr);
    ASSERT_NE(a.engine->StabilOutFcs, nullptr) << "no closed-loop table";
    TEE_WINDOW w(plot);
    QUIET_CHARTS quiet(w, a.table(), g.nv, g.nh);
    CRITERIA_CHARTS& charts = *quiet.charts;
    testing::internal::CaptureStderr();
    charts.SetData(a.table(), g.nv, g.nh, a.engine->StabilOutFcs, g.nv, g.nh, 1);
    testing::internal::GetCapturedStderr();
    int fcs_rows = 0;
    for (int index : run.charts) {
      charts.SetSetNames(index, "", " FCS");
      for (int fitting : {0, 1}) {
        SCOPED_TRACE("chart " + std::to_string(index) + (fitting ? ", fitted to the data" : ", default axes"));
        const PICTURE p = ShowSaved(charts, index, fitting, "closed_loop", g.name);
        ASSERT_EQ(p.w, 640);
        const CHART_AREA area = plot->PlotArea();
        const size_t boundary_curves = w.drawn_boundaries.size() - w.boundaries.size();
        std::vector<std::string> handed;
        for (const auto& e : w.legend) handed.push_back(e.name);
        for (const std::string& name : handed) fcs_rows += name.find("FCS") != std::string::npos ? 1 : 0;
        ASSERT_GE(handed.size(), 4u);
        // The rows handed over first, then any naming lines.
        const std::vector<std::string> listed = plot->LegendNames();
        ASSERT_GE(listed.size(), handed.size());
        EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + handed.size()), handed);
        const CHART_BOX legend = plot->LegendBox();
        ASSERT_GT(legend.right, legend.left);
        EXPECT_TRUE(chart_box_inside(legend, area));
        const CHART_LEGEND_BOX layout = plot->LegendLayout();
        EXPECT_EQ(legend_check::unreadable_names(as_image(p), layout, listed), std::vector<std::string>{});
        EXPECT_GE(layout.font_size, kLegendFloor) << "names smaller than the legend's floor";
        if (index == phugoid_stability || index == dutch_roll_stability)
          expect_every_row_with_its_sample(p, layout, w.legend, listed.size());
        CHART_POINT at;
        for (const std::vector<CHART_POINT>& b : Boundaries(w)) {
          if (listed.size() > handed.size()) break;  // a legend naming lines may stand over them
          EXPECT_FALSE(legend_check::line_under(b, legend, &at))
              << "a boundary under the legend at " << at.x << ", " << at.y;
        }
        std::vector<int> colours;
        for (size_t c = boundary_curves; c < w.curves.size(); ++c) {
          const REC_CURVE& rc = w.curves[c];
          colours.push_back(rc.colour);
          const std::vector<CHART_POINT> row = legend_check::logical_line(plot, rc.x, rc.y);
          if (rc.style < 10) {
            EXPECT_FALSE(legend_check::line_under(row, legend, &at)) << "a row's line under the legend";
          }
          for (const CHART_POINT& q : row) {
            EXPECT_FALSE(legend_check::edge_mark_under(area, q, plot->marker_size, legend))
                << "a mark under the legend";
            if (rc.style % 10 != 0 && chart_point_inside(area, q.x, q.y)) {
              EXPECT_FALSE(legend_check::point_under(q, plot->marker_size / 2.0, legend)) << "a point under the legend";
            }
          }
        }
        w.SetLegendOn(0);
        const PICTURE bare = Show(charts, index, fitting);
        w.SetLegendOn(1);
        std::vector<CHART_BOX> texts;
        for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
          if (t.shown) texts.push_back(t.box);
        if (plot->OutsidePoints() > 0) texts.push_back(plot->OutsideNoteBox());
        // A legend naming lines may stand over boundaries, whose colours
        // (and their blends where they cross) are no rows': there the rows'
        // lines, points and marks are checked above, not read back.
        for (int colour : colours) {
          if (listed.size() > handed.size()) break;
          EXPECT_EQ(colour_in_box(bare, legend, colour, texts), 0) << "palette colour " << colour << " under the legend";
        }
      }
    }
    EXPECT_GT(fcs_rows, 0) << "the closed loop's rows";
  }
}

// The closed-loop Dutch roll stability chart of the F-16 at three altitudes
// (twelve rows) in windows of several sizes: the Stability tab's own, one
// as large as a 1600 x 1200 screen gives it, and the tests' usual. The
// legend's names are never smaller than the legend's fixed floor, however
// crowded (smaller than the window's own text only where the rows do not
// fit at that), and every row shows with its sample.
TEST_F(RegionLabelsOnScreen, TheLegendKeepsAReadableSizeAndEveryRowAtAnySize) {
  const int dutch_roll_stability = 31;
  ASSERT_STREQ(kChartTable[dutch_roll_stability].title, "Stability - Dutch Roll");
  const ANALYSED& a = closed_loop_grid(kF16);
  ASSERT_NE(a.table(), nullptr);
  ASSERT_NE(a.engine->StabilOutFcs, nullptr) << "no closed-loop table";
  const struct {
    int w, h;
  } sizes[] = {{705, 433}, {1000, 760}, {640, 480}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    window.reset(new Fl_Window(size.w + 20, size.h + 20, "legend size"));
    plot = new Plot2D(10, 10, size.w, size.h);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    TEE_WINDOW w(plot);
    QUIET_CHARTS quiet(w, a.table(), kF16.nv, kF16.nh);
    CRITERIA_CHARTS& charts = *quiet.charts;
    testing::internal::CaptureStderr();
    charts.SetData(a.table(), kF16.nv, kF16.nh, a.engine->StabilOutFcs, kF16.nv, kF16.nh, 1);
    testing::internal::GetCapturedStderr();
    charts.SetSetNames(dutch_roll_stability, "", " FCS");
    const std::string name = "Size" + std::to_string(size.w) + "x" + std::to_string(size.h);
    const PICTURE p = ShowSaved(charts, dutch_roll_stability, 0, "legend_size", name.c_str());
    ASSERT_EQ(p.w, size.w);
    const std::vector<std::string> listed = plot->LegendNames();
    ASSERT_EQ(listed.size(), w.legend.size());
    ASSERT_GE(listed.size(), 11u) << "the damping and frequency rows of both loops";
    const CHART_LEGEND_BOX layout = plot->LegendLayout();
    EXPECT_GE(layout.font_size, kLegendFloor) << "names smaller than the legend's floor";
    EXPECT_EQ(legend_check::unreadable_names(as_image(p), layout, listed), std::vector<std::string>{});
    expect_every_row_with_its_sample(p, layout, w.legend, listed.size());
  }
}

// The light aircraft's Dutch roll Phase B with the default axes: the
// altitudes whose points lie beyond the frame are marked on it in their
// colours, and each altitude whose marks show there (read from the
// picture) has its row in the legend.
TEST_F(RegionLabelsOnScreen, EachAltitudeMarkedOnTheFrameHasItsLegendRow) {
  const ANALYSED& a = grid(kLightWide);
  ASSERT_NE(a.table(), nullptr);
  TEE_WINDOW w(plot);
  QUIET_CHARTS quiet(w, a.table(), kLightWide.nv, kLightWide.nh);
  CRITERIA_CHARTS& charts = *quiet.charts;
  const int phase_b = chart_group_first(CHART_DUTCH_ROLL) + 2;
  ASSERT_STREQ(kChartTable[phase_b].title, "MIL - Phase B");
  const PICTURE p = ShowSaved(charts, phase_b, 0, "edge_marks", kLightWide.name);
  ASSERT_EQ(p.w, 640);
  const CHART_AREA area = plot->PlotArea();
  const size_t boundary_curves = w.drawn_boundaries.size() - w.boundaries.size();
  // The rows' names as the chart holds them, in the order it draws them.
  const TARN_GRAPH* g = charts.Chart(phase_b);
  ASSERT_EQ(w.curves.size() - boundary_curves, g->cLegend.size());
  int only_marked = 0;
  for (size_t c = boundary_curves; c < w.curves.size(); ++c) {
    const REC_CURVE& rc = w.curves[c];
    const std::string name = g->cLegend[c - boundary_curves].data();
    SCOPED_TRACE(name);
    const std::vector<CHART_POINT> row = legend_check::logical_line(plot, rc.x, rc.y);
    // Its marks on the frame, read back: the colour just inside the frame
    // where each point beyond it is marked.
    int marks_seen = 0;
    for (const CHART_POINT& q : row) {
      CHART_POINT on, dir;
      if (chart_point_inside(area, q.x, q.y) || !chart_edge_mark(area, q.x, q.y, &on, &dir)) continue;
      const double depth = 0.6 * plot->marker_size;
      marks_seen += colour_near(p, on.x - dir.x * depth, on.y - dir.y * depth, 1, rc.colour) ? 1 : 0;
    }
    if (marks_seen == 0) continue;
    if (!legend_check::shows_in(area, row, rc.style)) ++only_marked;
    const std::vector<std::string>& rows = plot->LegendNames();
    EXPECT_NE(std::find(rows.begin(), rows.end(), name), rows.end()) << "marked on the frame, no legend row";
  }
  EXPECT_GT(only_marked, 0) << "no altitude shows by its marks alone";
  EXPECT_EQ(legend_check::unreadable_names(as_image(p), plot->LegendLayout(), plot->LegendNames()),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Grids, RegionLabelsOfGrid, testing::ValuesIn(kGrids),
                         [](const testing::TestParamInfo<const GRID*>& info) { return std::string(info.param->name); });

// The trim charts of an F-16 grid with unstable roots and conditions whose
// level flight the engine cannot hold carry a note of two lines. It lies
// inside the frame, clear of the legend and every point, and shows all its
// words: red text (the note's colour, no row's) only inside its box.
TEST_F(RegionLabelsOnScreen, TheGridNoteOfTheTrimChartsIsWholeAndClearOfLegendAndPoints) {
  const ANALYSED& a = grid(kF16);
  ASSERT_NE(a.table(), nullptr);
  int short_of_thrust = 0;
  for (int k = 0; k < kF16.nv * kF16.nh; ++k) short_of_thrust += a.table()[k].iThrustShort != 0 ? 1 : 0;
  ASSERT_GT(short_of_thrust, 0) << "the grid should reach beyond the engine";
  TEE_WINDOW w(plot);
  QUIET_CHARTS quiet(w, a.table(), kF16.nv, kF16.nh);
  CRITERIA_CHARTS& charts = *quiet.charts;
  const int first_trim = chart_group_first(CHART_TRIM);
  for (int index = first_trim; index < first_trim + chart_group_size(CHART_TRIM); ++index) {
    for (int fitting : {0, 1}) {
      SCOPED_TRACE("chart " + std::to_string(index) + (fitting ? ", fitted to the data" : ", default axes"));
      const std::string note = charts.Chart(index)->sGridNote;
      ASSERT_NE(note.find("unstable root at"), std::string::npos) << note;
      ASSERT_NE(note.find("level flight not possible at"), std::string::npos) << note;
      const PICTURE p = ShowSaved(charts, index, fitting, "regions_trim_note", kF16.name);
      ASSERT_EQ(p.w, 640);
      const WYKRES::PLACED_TEXT* placed = nullptr;
      for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts())
        if (t.note && joined(t.lines).find("unstable root at") != std::string::npos) placed = &t;
      ASSERT_NE(placed, nullptr);
      ASSERT_TRUE(placed->shown);
      const CHART_AREA area = plot->PlotArea();
      const CHART_BOX box = placed->box;
      EXPECT_TRUE(chart_box_inside(box, area));
      // Every word of both lines, in order.
      std::vector<std::string> want;
      for (const REC_TEXT& t : w.texts)
        if (!t.lines.empty() && t.lines[0].find("unstable root at") != std::string::npos) want = words(t.lines);
      EXPECT_EQ(words(placed->lines), want);
      EXPECT_GE(want.size(), 20u);
      // The legend and the points (marker boxes) stay clear of it.
      const CHART_BOX legend = plot->LegendBox();
      ASSERT_GT(legend.right, legend.left) << "the trim chart shows its legend";
      EXPECT_FALSE(chart_boxes_intersect(box, legend));
      int points = 0;
      for (const REC_CURVE& c : w.curves) {
        for (size_t i = 0; i < c.x.size(); ++i) {
          const CHART_POINT q = logical(plot, c.x[i], c.y[i]);
          if (!inside(area, q.x, q.y)) continue;
          ++points;
          EXPECT_FALSE(chart_boxes_intersect(box, CHART_BOX{q.x - 6, q.y - 6, q.x + 6, q.y + 6}))
              << "point " << c.x[i] << ", " << c.y[i];
        }
      }
      EXPECT_GT(points, 4);
      // Read back: the note's red text lies inside its box and is as wide as
      // its longest line measured by the toolkit.
      fl_font(FL_HELVETICA_BOLD, 12);
      double widest = 0;
      for (const std::string& l : placed->lines) widest = std::max(widest, fl_width(l.c_str()));
      int in_box = 0, outside = 0, left = p.w, right = -1;
      for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
          const unsigned char* c = p.at(x, y);
          if (!(c[0] > 180 && c[1] < 80 && c[2] < 80)) continue;
          if (x >= box.left - 1 && x <= box.right + 1 && y >= box.bottom - 1 && y <= box.top + 1) {
            ++in_box;
            left = std::min(left, x);
            right = std::max(right, x);
          } else {
            ++outside;
          }
        }
      }
      EXPECT_EQ(outside, 0);
      EXPECT_GT(in_box, 40 * static_cast<int>(placed->lines.size()));
      EXPECT_GT(right - left + 1, 0.85 * widest);
      // And the points themselves are still drawn: a row's colour at each
      // (rows may share a point, the last drawn shows).
      for (const REC_CURVE& c : w.curves) {
        for (size_t i = 0; i < c.x.size(); ++i) {
          const CHART_POINT q = logical(plot, c.x[i], c.y[i]);
          if (!inside(area, q.x, q.y, 6)) continue;
          bool seen = false;
          for (const REC_CURVE& r : w.curves) seen = seen || colour_near(p, q.x, q.y, 6, r.colour);
          EXPECT_TRUE(seen) << c.x[i] << ", " << c.y[i];
        }
      }
    }
  }
}

}  // namespace
