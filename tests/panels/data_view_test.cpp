// DATA_VIEW without a display: the data tab's curves by its three rules on
// small invented tables, the variable choices, colours and legends, empty
// and malformed tables, the stick-fixed margins against closed forms on
// linear tables, the averaging grid, the failures that must give a message,
// and the data check on the F-16 sample.
#include "panels/data_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/tarn_config.h"
#include "simulation/aerodynamics.h"
#include "simulation/geom_mass.h"
#include "tests/support/test_support.h"

namespace {

// Indices into the data view's item list, passed as DATA_VIEW_SETTINGS::item; the alpha-dot item
// is also given to DATA_VIEW::ItemTitle to check the caption of an empty chart.
constexpr int kItemCz = 0;  // "Lift coefficient versus AoA"
constexpr int kItemCm = 2;  // "Pitching moment coefficient versus AoA"
constexpr int kItemAlphaDot = 9;

// Builds a one-variable table: dimension 1, the code on the x axis and FV_NONE on the two unused
// axes, with no y or z grid. v holds one value per x node, so both vectors must be the same
// length.
void set1d(TAB_DATA& t, int code, const std::vector<double>& x, const std::vector<double>& v) {
  const int par[3] = {code, FV_NONE, FV_NONE};
  t.Set(1, par, v.data(), 1.0, x.data(), static_cast<int>(x.size()), nullptr, 0, nullptr, 0);
}

// Values of f(x, y) on the grid, x fastest.
void set2d(TAB_DATA& t, int cx, int cy, const std::vector<double>& x, const std::vector<double>& y,
           double (*f)(double, double)) {
  // Lays out the values with x fastest. For x {0, 10} and y {0.2, 0.8} the order is f(0,0.2),
  // f(10,0.2), f(0,0.8), f(10,0.8).
  std::vector<double> v;
  for (double yj : y)
    for (double xi : x) v.push_back(f(xi, yj));
  // FV_NONE marks the unused z axis. Set is then given the sizes of both grids and a null z grid.
  const int par[3] = {cx, cy, FV_NONE};
  t.Set(2, par, v.data(), 1.0, x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()),
        nullptr, 0);
}

// n evenly spaced values starting at from. For example, range_of(-40, 10, 10) gives -40, -30, ...,
// 50.
std::vector<double> range_of(double from, double step, int n) {
  std::vector<double> g;
  for (int i = 0; i < n; ++i) g.push_back(from + step * i);
  return g;
}

// Dereferences the table pointer stored for item id of aerodynamic set set (0 or 1).
TAB_DATA& tab(TARN_DATA& d, int set, int id) { return *d.Airplane.Aero[set].AeroData.AeroChar[id]; }

// An invented aircraft with one mass element and two sets named "Alder" and
// "Birch" (the second present or not).
std::unique_ptr<TARN_DATA> aircraft(bool second, double mass = 1000, double x_cg = 0.5) {
  // The fields are set directly, with no file read. Both sets get S = 10 and MAC = 2, so set 2 is
  // ready to hold tables even when iAero2 says it is absent.
  auto d = std::make_unique<TARN_DATA>();
  AIRPLANE_DATA& a = d->Airplane;
  // iAero2 is the flag that set 2 exists. The data view and the margins both check it before they
  // use set 2.
  a.iAero2 = second ? 1 : 0;
  snprintf(a.Aero[0].Info, sizeof a.Aero[0].Info, "Alder");
  snprintf(a.Aero[1].Info, sizeof a.Aero[1].Info, "Birch");
  for (AERO_SET& s : a.Aero) {
    s.S = 10;
    s.MAC = 2;
  }
  a.NConfig = 1;
  // A single mass element at x_cg. With MAC 2 the default x_cg of 0.5 puts the centre of gravity
  // at 25 % MAC, which the margin tests use.
  a.Masses = new MASS_ELEMENT[1];
  a.Masses[0].M = mass;
  a.Masses[0].x = x_cg;
  return d;
}

// Owns a DATA_VIEW built with a null tab, so the curve and margin code runs with no widgets or
// display. The operators forward to the owned view.
struct VIEW {
  std::unique_ptr<DATA_VIEW> view{new DATA_VIEW(nullptr)};
  DATA_VIEW* operator->() { return view.get(); }
  DATA_VIEW& operator*() { return *view; }
};

// Copies the legend text of curve i so it can be compared as a std::string.
std::string legend(DATA_VIEW& v, int i) { return v.cTekst[i]; }

// ------------------------------------------------------------ variables

TEST(VariableChoices, FollowTheShownTable) {
  // one spans Mach, two spans alpha by Mach, and three spans alpha, Mach and beta on 2x2x2 zero
  // values. The shape of each table alone decides which choices stay valid.
  TAB_DATA one, two, three;
  set1d(one, FV_MACH, {0.1, 0.5}, {1, 2});
  set2d(two, FV_ALPHA_DEG, FV_MACH, {0, 10}, {0.2, 0.8}, [](double a, double m) { return a + m; });
  const std::vector<double> g = {0, 1};
  std::vector<double> v(8, 0.0);
  const int par[3] = {FV_ALPHA_DEG, FV_MACH, FV_BETA_DEG};
  three.Set(3, par, v.data(), 1, g.data(), 2, g.data(), 2, g.data(), 2);

  struct CASE {
    const char* what;
    TAB_DATA* table;
    int x, y;
    int want_x, want_y;
    bool x_active, y_active;
    std::vector<int> visible;
  };
  // Each row gives the requested X and Y choices, then the expected X and Y, their active flags
  // and the codes left visible. A one-variable table forces X to its only variable and leaves Y as
  // it was (FV_TAS). A choice that is no axis falls back to ParX or ParY.
  const CASE cases[] = {
      {"one variable: X shows it, both inactive", &one, FV_BETA_DEG, FV_TAS, FV_MACH, FV_TAS, false, false, {}},
      {"two variables, X no axis: reset to ParX", &two, FV_BETA_DEG, FV_TAS, FV_ALPHA_DEG, FV_TAS, true, false,
       {FV_ALPHA_DEG, FV_MACH}},
      {"two variables, X on the y axis: kept", &two, FV_MACH, FV_TAS, FV_MACH, FV_TAS, true, false,
       {FV_ALPHA_DEG, FV_MACH}},
      {"three variables, X on z kept, Y reset to ParY", &three, FV_BETA_DEG, FV_RHO, FV_BETA_DEG, FV_MACH, true,
       true, {FV_ALPHA_DEG, FV_MACH, FV_BETA_DEG}},
      {"three variables, both axes kept", &three, FV_MACH, FV_ALPHA_DEG, FV_MACH, FV_ALPHA_DEG, true, true,
       {FV_ALPHA_DEG, FV_MACH, FV_BETA_DEG}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const VARIABLE_CHOICES r = adjust_variable_choices(*c.table, c.x, c.y);
    EXPECT_EQ(r.x_var, c.want_x);
    EXPECT_EQ(r.y_var, c.want_y);
    EXPECT_EQ(r.x_active, c.x_active);
    EXPECT_EQ(r.y_active, c.y_active);
    // The item list is restricted exactly when the case names visible codes. Then the number of
    // visible codes must equal the table's axis count.
    EXPECT_EQ(r.restrict_items, !c.visible.empty());
    int shown = 0;
    for (bool b : r.visible) shown += b ? 1 : 0;
    if (!c.visible.empty()) {
      EXPECT_EQ(shown, static_cast<int>(c.visible.size()));
    }
    for (int code : c.visible) EXPECT_TRUE(r.visible[code]) << code;
  }
}

// The range a range pair takes for a variable: Mach and angle of attack in
// degrees their own defaults, any other axis its whole grid; no range for a
// variable that is no axis of the table. The Y pair limits the table's
// other axis, or the Y choice of a three-variable table.
TEST(VariableChoices, DefaultRangesFollowTheVariable) {
  TAB_DATA two, three;
  // The grids span -20..45 deg and 0.2..0.8 Mach. The expected alpha and Mach ranges are different
  // from these, which shows that those two variables take fixed defaults rather than the grid.
  set2d(two, FV_ALPHA_DEG, FV_MACH, {-20, 0, 45}, {0.2, 0.8}, [](double a, double m) { return a + m; });
  const std::vector<double> g = {-30, 30}, h = {1000, 9000};
  std::vector<double> v(8, 0.0);
  const int par[3] = {FV_BETA_DEG, FV_MACH, FV_ALT};
  // Beta and Mach share the grid -30..30. Altitude has its own grid, 1000..9000, so the whole-grid
  // rule can be seen on two different axes.
  three.Set(3, par, v.data(), 1, g.data(), 2, g.data(), 2, h.data(), 2);
  struct CASE {
    const TAB_DATA* table;
    int code;
    bool found;
    double lo, hi;
  };
  // Alpha gives -5..20 and Mach gives 0.1..1.5 whatever the grid; beta and altitude give their
  // whole grid. When the variable is no axis of the table, the call returns false and lo and hi
  // keep the 7 they were set to.
  const CASE cases[] = {{&two, FV_ALPHA_DEG, true, -5, 20},  {&two, FV_MACH, true, 0.1, 1.5},
                        {&three, FV_BETA_DEG, true, -30, 30}, {&three, FV_ALT, true, 1000, 9000},
                        {&two, FV_BETA_DEG, false, 7, 7},     {&three, FV_ALPHA_DEG, false, 7, 7}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.code);
    // The 7 is a sentinel that shows the outputs are untouched when no range is found.
    double lo = 7, hi = 7;
    EXPECT_EQ(data_view_default_range(*c.table, c.code, &lo, &hi), c.found);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  // For a two-variable table the parameter is the other axis, whatever Y choice is passed. For a
  // three-variable table the Y choice (altitude here) is kept.
  EXPECT_EQ(data_view_parameter(two, FV_ALPHA_DEG, FV_TAS), FV_MACH);
  EXPECT_EQ(data_view_parameter(two, FV_MACH, FV_TAS), FV_ALPHA_DEG);
  EXPECT_EQ(data_view_parameter(three, FV_MACH, FV_ALT), FV_ALT);
}

TEST(VariableChoices, CodesOutsideTheNameTablesCountAsNoVariable) {
  TAB_DATA t;
  // The codes 25 and -7 lie outside the variable-name tables. Both axes are therefore invalid,
  // there is nothing to reset X to, and no item stays visible.
  set2d(t, 25, -7, {0, 1}, {0, 1}, [](double a, double b) { return a + b; });
  const VARIABLE_CHOICES r = adjust_variable_choices(t, FV_ALT, FV_TAS);
  EXPECT_EQ(r.x_var, FV_ALT);  // nothing valid to reset to
  for (bool b : r.visible) EXPECT_FALSE(b);
}

// ------------------------------------------------------------ data curves

TEST(DataCurves, OneVariableBothWithTheSameParameterUsesEachSetsOwnGrid) {
  auto d = aircraft(true);
  set1d(tab(*d, 0, AC_Cz), FV_ALPHA_DEG, {0, 5, 10}, {0, 0.5, 1});
  set1d(tab(*d, 1, AC_Cz), FV_ALPHA_DEG, {-4, 12}, {-0.4, 1.2});
  VIEW v;
  v->Bind(&d->Airplane);
  DATA_VIEW_SETTINGS s;
  // set_choice 2 plots both sets. Both Cz tables are over alpha, so each curve points straight
  // into its own table's arrays with its own node count: 3 nodes for set 1 and 2 nodes for set 2.
  s.set_choice = 2;
  s.item = kItemCz;
  v->BuildCurves(s);
  ASSERT_EQ(v->iCurves, 2);
  EXPECT_EQ(v->N[0], 3);
  EXPECT_EQ(v->Xwyn[0], tab(*d, 0, AC_Cz).dTab_X);
  EXPECT_EQ(v->N[1], 2);
  EXPECT_EQ(v->Ywyn[1], tab(*d, 1, AC_Cz).dTab_Val);
  EXPECT_EQ(legend(*v, 0), "Alder");
  EXPECT_EQ(legend(*v, 1), "Birch");
  // Both curves share colour 1. iCentr holds the set index (0 or 1), and only the second curve is
  // checked for the 0xFFFF style.
  EXPECT_EQ(v->iColor[0], 1);
  EXPECT_EQ(v->iColor[1], 1);
  EXPECT_EQ(v->iCentr[0], 0);
  EXPECT_EQ(v->iCentr[1], 1);
  EXPECT_EQ(v->iStyl[1], 0xFFFF);
  EXPECT_STREQ(v->cYTitle, "CL");
  EXPECT_STREQ(v->cXTitle, "Angle of Attack [deg]");
}

TEST(DataCurves, OneVariableBothWithDifferentParametersSamplesSetTwoOnSetOnesGrid) {
  auto d = aircraft(true);
  set1d(tab(*d, 0, AC_Cz), FV_ALPHA_DEG, {0, 5, 10}, {0, 0.5, 1});
  // Set 2 over Mach: every other variable is 0, so Mach 0 gives the middle
  // of -1 .. 1, i.e. (1 + 3) / 2.
  set1d(tab(*d, 1, AC_Cz), FV_MACH, {-1, 1}, {1, 3});
  VIEW v;
  v->Bind(&d->Airplane);
  DATA_VIEW_SETTINGS s;
  s.set_choice = 2;
  v->BuildCurves(s);
  ASSERT_EQ(v->iCurves, 2);
  // Set 2 has its own variable (Mach), so it is evaluated at set 1's three alpha nodes and borrows
  // set 1's x array instead of using its own grid.
  EXPECT_EQ(v->Xwyn[1], tab(*d, 0, AC_Cz).dTab_X);
  ASSERT_EQ(v->N[1], 3);
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(v->Ywyn[1][j], 2.0);
}

// Linear in both arguments, so linear interpolation reproduces it exactly at any sample point and
// the expected values can be computed directly.
double plane(double a, double m) { return a + 10 * m; }

TEST(DataCurves, TwoVariablesOfSetOneAreAlwaysSampledSevenByThirtyOne) {
  auto d = aircraft(false);
  set2d(tab(*d, 0, AC_Cm), FV_ALPHA_DEG, FV_MACH, {-10, 0, 10, 20}, {0.2, 0.6, 1.0}, plane);
  for (int x : {FV_ALPHA_DEG, FV_MACH}) {
    SCOPED_TRACE(x);
    VIEW v;
    v->Bind(&d->Airplane);
    DATA_VIEW_SETTINGS s;
    s.item = kItemCm;
    s.x_var = x;
    s.x_min = -5;
    s.x_max = 15;
    s.y_min = -180;
    s.y_max = 180;
    v->BuildCurves(s);
    // For a two-variable table, set 1 always gives 7 parameter curves of 31 points, whichever axis
    // is swept.
    ASSERT_EQ(v->iCurves, 7);
    // X sweep: the input range clamped to the swept axis's grid.
    const double xlo = x == FV_ALPHA_DEG ? -5 : 0.2, xhi = x == FV_ALPHA_DEG ? 15 : 1.0;
    // The parameter range -180..180 is clamped to the other axis's grid: Mach 0.2..1.0 when X is
    // alpha, alpha -10..20 when X is Mach.
    const double plo = x == FV_ALPHA_DEG ? 0.2 : -10, phi = x == FV_ALPHA_DEG ? 1.0 : 20;
    for (int k = 0; k < 7; ++k) {
      ASSERT_EQ(v->N[k], 31);
      // Parameters are evenly spaced over six steps. With X on alpha, curve 3 sits at Mach 0.2 + 3
      // * 0.8 / 6 = 0.6.
      const double p = plo + k * (phi - plo) / 6;
      for (int i = 0; i < 31; i += 5) {
        // Points divide the clamped X span into 30 steps. With X on alpha, point 5 is at -5 + 5 *
        // 20 / 30 ≈ -1.667. Only every fifth point is checked.
        const double xi = xlo + i * (xhi - xlo) / 30;
        EXPECT_NEAR(v->Xwyn[k][i], xi, 1e-12);
        const double want = x == FV_ALPHA_DEG ? plane(xi, p) : plane(p, xi);
        EXPECT_NEAR(v->Ywyn[k][i], want, 1e-9) << k << " " << i;
      }
      // Colours cycle with (k + 1) % 15, so the seven curves take colours 1 to 7.
      EXPECT_EQ(v->iColor[k], (k + 1) % 15);
    }
    char want[32];
    // The first legend names the parameter at its lower end, for example "Ma = 0.20" when sweeping
    // alpha and "Alpha = -10.00" when sweeping Mach.
    snprintf(want, sizeof want, "%s = %4.2f", x == FV_ALPHA_DEG ? "Ma" : "Alpha", plo);
    EXPECT_EQ(legend(*v, 0), want);
  }
}

TEST(DataCurves, TableRowsInsideTheYRangeEndsIncluded) {
  auto d = aircraft(true);
  const std::vector<double> mach = {0.2, 0.4, 0.6, 0.8};
  set2d(tab(*d, 0, AC_Cm), FV_ALPHA_DEG, FV_MACH, {0, 10}, mach, plane);
  set2d(tab(*d, 1, AC_Cm), FV_ALPHA_DEG, FV_MACH, {0, 5, 10}, mach, plane);
  struct CASE {
    int set_choice;
    double y_min, y_max;
    std::vector<std::string> legends;
    int first_group;
  };
  // Rows are kept when their node lies inside the Y range, with both ends included. The range
  // 0.9..2.0 holds no Mach node and leaves the chart empty. With both sets, each set adds its own
  // rows with a "1st" or "2nd" suffix.
  const CASE cases[] = {
      {1, 0.4, 0.6, {"Ma =   0.40", "Ma =   0.60"}, 2},
      {1, 0.9, 2.0, {}, 0},
      {2, 0.6, 0.8, {"Ma =   0.60 1st", "Ma =   0.80 1st", "Ma =   0.60 2nd", "Ma =   0.80 2nd"}, 2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.set_choice * 100 + c.y_min);
    VIEW v;
    v->Bind(&d->Airplane);
    DATA_VIEW_SETTINGS s;
    s.item = kItemCm;
    s.set_choice = c.set_choice;
    s.x_var = FV_ALPHA_DEG;
    s.y_min = c.y_min;
    s.y_max = c.y_max;
    v->BuildCurves(s);
    ASSERT_EQ(v->iCurves, static_cast<int>(c.legends.size()));
    EXPECT_EQ(v->iEmpty, c.legends.empty() ? 1 : 0);
    for (int i = 0; i < v->iCurves; ++i) {
      EXPECT_EQ(legend(*v, i), c.legends[i]);
      const bool second = i >= c.first_group;
      // set_choice 1 means set 2 alone, so the expected table is set 2's either for that choice or
      // for the second group of curves.
      const TAB_DATA& t = tab(*d, (c.set_choice == 1 || second) ? 1 : 0, AC_Cm);
      // The row index counts from the first kept Mach node. In the both-sets case, curve 3 is in
      // the second group: lround(0.4 / 0.2) = 2, plus 3 % 2 = 1, gives row 3, which is Mach 0.8 of
      // set 2.
      const int row = static_cast<int>(std::lround((c.y_min - 0.2) / 0.2)) + (i % c.first_group);
      // A row curve points into its table's values at the start of that row, and its length is the
      // table's x node count NX.
      EXPECT_EQ(v->Ywyn[i], t.dTab_Val + row * t.NX);
      EXPECT_EQ(v->N[i], t.NX);
      // Colour numbering starts again at 1 for the second set's group. iCentr marks which set the
      // curve comes from.
      EXPECT_EQ(v->iColor[i], (second ? i - c.first_group + 1 : i + 1) % 15);
      EXPECT_EQ(v->iCentr[i], second ? 1 : 0);
    }
  }
}

TEST(DataCurves, SixteenRowsWrapTheColours) {
  auto d = aircraft(true);
  // Set 2's Cx table has 16 altitude rows, 0..15000. The Y range -180..1e9 keeps all of them, so
  // the colour count wraps.
  set2d(tab(*d, 1, AC_Cx), FV_ALPHA_DEG, FV_ALT, {0, 1}, range_of(0, 1000, 16), plane);
  VIEW v;
  v->Bind(&d->Airplane);
  DATA_VIEW_SETTINGS s;
  s.item = 1;
  s.set_choice = 1;
  s.x_var = FV_ALPHA_DEG;
  s.y_min = -180;
  s.y_max = 1e9;
  v->BuildCurves(s);
  ASSERT_EQ(v->iCurves, 16);
  // (14 + 1) % 15 = 0 and (15 + 1) % 15 = 1: curves 15 and 16 take colours 0 and 1.
  EXPECT_EQ(v->iColor[14], 0);
  EXPECT_EQ(v->iColor[15], 1);
  EXPECT_EQ(legend(*v, 15), "Alt = 15000.00");
}

TEST(DataCurves, ThreeVariablesSampleTheThirdAtZero) {
  auto d = aircraft(false);
  // f = alpha + 10 Mach + 100 beta over beta -1 .. 1: beta 0 gives the mid-plane.
  const std::vector<double> a = {0, 10}, m = {0, 1}, b = {-1, 1};
  std::vector<double> v;
  for (double bk : b)
    for (double mj : m)
      for (double ai : a) v.push_back(ai + 10 * mj + 100 * bk);
  const int par[3] = {FV_ALPHA_DEG, FV_MACH, FV_BETA_DEG};
  // Table values run alpha fastest, then Mach, then beta, matching the loops above.
  tab(*d, 0, AC_CmdDh).Set(3, par, v.data(), 1, a.data(), 2, m.data(), 2, b.data(), 2);
  VIEW view;
  view->Bind(&d->Airplane);
  DATA_VIEW_SETTINGS s;
  s.item = 15;  // "Pitching moment derivative with respect to elevator deflection"
  s.x_var = FV_ALPHA_DEG;
  s.y_var = FV_MACH;
  s.x_min = -180;
  s.x_max = 180;
  s.y_min = -180;
  s.y_max = 180;
  // X and Y ranges of -180..180 clamp to the grids, alpha 0..10 and Mach 0..1, with beta held at
  // 0.
  view->BuildCurves(s);
  ASSERT_EQ(view->iCurves, 7);
  // Last curve (Mach 1), last point (alpha 10): 10 + 10 * 1 + 100 * 0 = 20. The first point of the
  // first curve is at alpha 0, Mach 0, which gives 0.
  EXPECT_NEAR(view->Ywyn[6][30], 10 + 10 * 1.0, 1e-9);
  EXPECT_NEAR(view->Ywyn[0][0], 0, 1e-9);
}

TEST(DataCurves, NothingToPlotGivesAnEmptyChartWithTheItemsTitle) {
  auto d = aircraft(true);
  struct CASE {
    const char* what;
    int item, set_choice;
  };
  // No alpha-dot table in either set; "2nd" of an aircraft whose set 2 has
  // no lift table either.
  const CASE cases[] = {{"missing alpha-dot table", kItemAlphaDot, 0},
                        {"missing table, both sets", kItemAlphaDot, 2},
                        {"empty second set", kItemCz, 1}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    VIEW v;
    v->Bind(&d->Airplane);
    DATA_VIEW_SETTINGS s;
    s.item = c.item;
    s.set_choice = c.set_choice;
    v->BuildCurves(s);
    EXPECT_EQ(v->iEmpty, 1);
    // Even with no curve, the Y caption is the item's title.
    EXPECT_STREQ(v->cYTitle, DATA_VIEW::ItemTitle(c.item));
  }
}

TEST(DataCurves, SecondSetChoiceWithoutASecondSetShowsTheFirst) {
  auto d = aircraft(false);
  set1d(tab(*d, 0, AC_Cz), FV_ALPHA_DEG, {0, 10}, {0, 1});
  // With iAero2 = 0, set choices 1 (set 2 alone) and 2 (both sets) still plot set 1's table as one
  // curve.
  for (int sc : {1, 2}) {
    VIEW v;
    v->Bind(&d->Airplane);
    DATA_VIEW_SETTINGS s;
    s.set_choice = sc;
    v->BuildCurves(s);
    ASSERT_EQ(v->iCurves, 1);
    EXPECT_EQ(v->Ywyn[0], tab(*d, 0, AC_Cz).dTab_Val);
  }
}

TEST(DataCurves, ParameterCodesOutsideTheTablesNeverIndexPastThem) {
  auto d = aircraft(false);
  // Axis codes 42 and 99 lie outside the name tables. The curves are still built, but the name
  // lookups fall back to "?" in legends and " " in the X title.
  set2d(tab(*d, 0, AC_Cm), FV_ALPHA_DEG, 42, {0, 10}, {0, 1}, plane);
  set1d(tab(*d, 0, AC_Cz), 99, {0, 10}, {0, 1});
  VIEW v;
  v->Bind(&d->Airplane);
  DATA_VIEW_SETTINGS s;
  s.item = kItemCm;
  s.set_choice = 0;
  s.x_var = FV_ALPHA_DEG;
  testing::internal::CaptureStderr();
  v->BuildCurves(s);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(v->iCurves, 7);
  EXPECT_EQ(legend(*v, 0).substr(0, 4), "? = ");
  s.item = kItemCz;
  v->BuildCurves(s);
  EXPECT_STREQ(v->cXTitle, " ");
  ASSERT_EQ(v->iCurves, 1);
}

// ------------------------------------------------------------------ margins

struct LINEAR_SET {
  // With these defaults dCm/dCL = -0.02 / 0.1 = -0.2, which moves the neutral point 20 % MAC aft
  // of the centre of gravity.
  double cl_slope = 0.1;   // per degree
  double cm_slope = -0.02; // per degree
  double cmq = 0;
};

// Two-point tables over -20..20 deg with end values slope * ±20, so every angle in between lies
// exactly on the line. CmdQ is constant at cmq.
void linear_set(TARN_DATA& d, int set, const LINEAR_SET& l) {
  const std::vector<double> a = {-20, 20};
  set1d(tab(d, set, AC_Cz), FV_ALPHA_DEG, a, {-20 * l.cl_slope, 20 * l.cl_slope});
  set1d(tab(d, set, AC_Cm), FV_ALPHA_DEG, a, {-20 * l.cm_slope, 20 * l.cm_slope});
  set1d(tab(d, set, AC_CmdQ), FV_ALPHA_DEG, a, {l.cmq, l.cmq});
}

// data is declared before v, so the view is destroyed before the aircraft it is bound to. The
// tests fill in tables after construction and call Bind again before computing.
struct MARGIN_VIEW {
  std::unique_ptr<TARN_DATA> data;
  VIEW v;
  explicit MARGIN_VIEW(std::unique_ptr<TARN_DATA> d) : data(std::move(d)) {
    testing::internal::CaptureStderr();
    v->Bind(&data->Airplane);
    // The mass model is read and computed once, from the single mass element made by aircraft().
    v->pMass->Read(data->Airplane);
    v->pMass->Compute();
    testing::internal::GetCapturedStderr();
  }
  DATA_VIEW* operator->() { return v.view.get(); }
};

TEST(Margins, LinearTablesGiveTheNeutralPointByBothDifferences) {
  // x_cg = 0.25 MAC, dCm/dCL = -0.2: Hn = 25 + 20 = 45 % MAC.
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));
  linear_set(*m.data, 0, LINEAR_SET{});
  m->Bind(&m.data->Airplane);
  // x_cg 0.5 over MAC 2 is 25 % MAC. Minus 100 * dCm/dCL = 100 * 0.2 = 20, so Hn = 45 at every
  // angle, by both the fine and the coarse differencing.
  const double hn = 100 * 0.25 - 100 * (-0.02 / 0.1);
  for (double alpha : {-5.0, 0.0, 7.5}) {
    EXPECT_NEAR(m->StaticMarginFine(0.3, alpha, m->SetUp(0)), hn, 1e-6);
    EXPECT_NEAR(m->StaticMargin(0.3, alpha, m->SetUp(0)), hn, 1e-9);
  }
}

TEST(Margins, ControllabilityMarginAddsThePitchDamping) {
  const double mass = 1200, S = 10, mac = 2, rho = 1.225, cmq = -7;
  MARGIN_VIEW m(aircraft(false, mass, 0.25 * mac));
  linear_set(*m.data, 0, LINEAR_SET{0.1, -0.02, cmq});
  m->Bind(&m.data->Airplane);
  // mu = 2 * 1200 / (1.225 * 10 * 2) ≈ 97.96. The damping term is -100 * (-7) / (2 * 97.96) ≈
  // 3.57, so Hm ≈ 48.57.
  const double mu = 2 * mass / (rho * S * mac);
  const double hn = 45;
  EXPECT_NEAR(m->ControlMargin(0.2, 3, m->SetUp(0)), hn - 100 * cmq / (2 * mu), 1e-9);
  // A zero pitch damping leaves the static margin.
  linear_set(*m.data, 0, LINEAR_SET{0.1, -0.02, 0});
  EXPECT_NEAR(m->ControlMargin(0.2, 3, m->SetUp(0)), hn, 1e-9);
}

TEST(Margins, CoarseEstimateKeptWithinHalfOfTheFineOne) {
  // CL = 0.1 alpha; Cm = a1 alpha up to 0.4 deg, then slope a2. At alpha 0
  // the fine difference sees a1 only: F = 25 - 1000 a1. The four coarse
  // points (-1.5, -0.5, 0.5, 1.5) give B = (6.5 a1 - 0.5 a2) / 6 and A = 0.1,
  // so G = 25 - 1000 (6.5 a1 - 0.5 a2) / 6.
  const double a1 = -0.02;
  // The coarse estimate G is used unless it differs from the fine F by more than half of F. With
  // a2 = -0.02 both are 45 and G is kept. With a2 = 0.5, F = 45 and G ≈ 88.3, so the relative gap
  // is 0.96 and F is returned.
  for (double a2 : {-0.02, -0.05, 0.5, -0.3, 0.06}) {
    SCOPED_TRACE(a2);
    MARGIN_VIEW m(aircraft(false, 1000, 0.5));
    const std::vector<double> a = {-10, 0.4, 10};
    set1d(tab(*m.data, 0, AC_Cz), FV_ALPHA_DEG, {-10, 10}, {-1, 1});
    set1d(tab(*m.data, 0, AC_Cm), FV_ALPHA_DEG, a, {-10 * a1, 0.4 * a1, 0.4 * a1 + 9.6 * a2});
    m->Bind(&m.data->Airplane);
    const double F = 25 - 1000 * a1;
    const double G = 25 - 1000 * (6.5 * a1 - 0.5 * a2) / 6;
    const double want = std::fabs((G - F) / F) > 0.5 ? F : G;
    EXPECT_NEAR(m->StaticMargin(0.3, 0, m->SetUp(0)), want, 1e-6);
  }
}

TEST(Margins, FlatLiftGivesZero) {
  MARGIN_VIEW m(aircraft(false));
  linear_set(*m.data, 0, LINEAR_SET{0, -0.02, 0});
  m->Bind(&m.data->Airplane);
  // A zero lift slope makes dCm/dCL undefined; both estimates return exactly 0 instead.
  EXPECT_EQ(m->StaticMarginFine(0.3, 2, m->SetUp(0)), 0.0);
  EXPECT_EQ(m->StaticMargin(0.3, 2, m->SetUp(0)), 0.0);
}

// Cm = -0.02 alpha - 0.1 alpha M (bilinear, so exact): Hn(M) = 45 + 100 M.
double cm_with_mach(double a, double m) { return -0.02 * a - 0.1 * a * m; }
// Lift does not depend on Mach, so only Cm carries the Mach term.
double cl_linear(double a, double) { return 0.1 * a; }

void mach_set(TARN_DATA& d, int set, const std::vector<double>& mach, const std::vector<double>& alpha) {
  set2d(tab(d, set, AC_Cm), FV_ALPHA_DEG, FV_MACH, alpha, mach, cm_with_mach);
  set2d(tab(d, set, AC_Cz), FV_ALPHA_DEG, FV_MACH, alpha, mach, cl_linear);
}

TEST(Margins, AveragesOverTheTruncatedGrid) {
  struct CASE {
    double a0, a1, m0, m1;
    int points;
    std::vector<double> machs;
  };
  // Mach stations are 0.1 apart, from m0. In the second case 0.3 - 0.1 falls just short of 0.2 in
  // floating point, so it truncates to one step: 2 stations of 51 points each. When both ranges
  // collapse, a single point is left.
  const CASE cases[] = {
      {0, 5, 0.1, 0.5, 51 * 5, {0.1, 0.2, 0.3, 0.4, 0.5}},
      {0, 5, 0.1, 0.3, 51 * 2, {0.1, 0.2}},  // 0.2 / 0.1 truncates to 1
      {2, 2, 0.4, 0.4, 1, {0.4}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.m1);
    MARGIN_VIEW m(aircraft(true, 1000, 0.5));
    mach_set(*m.data, 0, {0, 1}, {-10, 20});
    linear_set(*m.data, 1, LINEAR_SET{0.1, -0.02, -4});
    m->Bind(&m.data->Airplane);
    const MARGIN_AVERAGES r = m->ComputeAverages(AVERAGE_SETTINGS{c.a0, c.a1, c.m0, c.m1});
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.points, c.points);
    double mean = 0;
    // Hn(M) = 45 + 100 M. The first case averages 55..95, which gives 75.
    for (double mach : c.machs) mean += 45 + 100 * mach;
    mean /= c.machs.size();
    EXPECT_NEAR(r.static_margin[0], mean, 1e-6);
    EXPECT_NEAR(r.control_margin[0], mean, 1e-6);  // no pitch damping in set 1
    ASSERT_TRUE(r.second);
    // k = 1.225 / 4 * S * MAC / mass = 0.006125. Set 2's Cmq of -4 then adds 100 * 0.006125 * 4 =
    // 2.45, for Hm = 47.45.
    const double k = 0.30625 * 10 * 2 / 1000;
    EXPECT_NEAR(r.static_margin[1], 45, 1e-6);
    EXPECT_NEAR(r.control_margin[1], 45 - 100 * k * -4, 1e-6);
  }
}

TEST(Margins, AgainstAngleOfAttackOneCurvePerMachNode) {
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));
  mach_set(*m.data, 0, {0.2, 0.4, 0.6}, range_of(-40, 10, 10));  // -40 .. 50 deg
  m->Bind(&m.data->Airplane);
  MARGIN_SETTINGS s;
  // Mode 1 plots against angle of attack. The Cm grid runs -40..50 deg over Mach nodes 0.2, 0.4
  // and 0.6.
  s.mode = 1;
  s.alfa_min = -50;
  s.alfa_max = 12;
  s.mach_min = 0;
  s.mach_max = 0.5;
  ASSERT_TRUE(m->BuildMarginCurves(s));
  ASSERT_EQ(m->iCurves, 3);
  EXPECT_EQ(m->N[0], 10);
  EXPECT_DOUBLE_EQ(m->Xwyn[0][0], -30);  // the points stop at +-30 deg
  EXPECT_DOUBLE_EQ(m->Xwyn[0][9], 30);
  EXPECT_EQ(m->iFixedX, 1);
  // dFixedFrom and dFixedTo report the alpha input clamped to the table: -50 becomes -40 and 12
  // stays.
  EXPECT_DOUBLE_EQ(m->dFixedFrom, -40);  // the inputs clamped to the table
  EXPECT_DOUBLE_EQ(m->dFixedTo, 12);
  // Mach from 0.2 (clamped) to 0.5 over the three nodes.
  const double machs[3] = {0.2, 0.35, 0.5};
  for (int k = 0; k < 3; ++k) {
    char want[32];
    snprintf(want, sizeof want, "Ma = %4.2f", machs[k]);
    EXPECT_EQ(legend(*m.v.view, k), want);
    // Hn does not depend on alpha here, so point 4 of each curve equals 45 + 100 M for that
    // curve's Mach.
    EXPECT_NEAR(m->Ywyn[k][4], 45 + 100 * machs[k], 1e-6);
  }
  EXPECT_STREQ(m->cXTitle, "Angle of Attack [deg]");
  EXPECT_STREQ(m->cYTitle, "Static margin Hn [% MAC]");
}

TEST(Margins, AgainstMachElevenPointsAndElevenCurvesAtMost) {
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));
  mach_set(*m.data, 0, range_of(0.1, 0.05, 15), range_of(-7, 1, 15));
  m->Bind(&m.data->Airplane);
  MARGIN_SETTINGS s;
  // Mode 0 plots against Mach, and kind 2 selects the controllability margin. The 15 Mach nodes
  // run 0.1..0.8 in steps of 0.05.
  s.mode = 0;
  s.kind = 2;
  s.alfa_min = -6.5;
  s.alfa_max = 4.2;
  s.mach_min = 0;
  s.mach_max = 3;
  ASSERT_TRUE(m->BuildMarginCurves(s));
  ASSERT_EQ(m->iCurves, 11);
  ASSERT_EQ(m->N[0], 11);
  // The 11 points advance by one grid spacing, 0.05, and so end at 0.6 instead of reaching 0.8.
  const double step = (0.8 - 0.1) / 14;
  EXPECT_NEAR(m->Xwyn[0][10], 0.1 + 10 * step, 1e-12);  // short of 0.8
  // Angles from floor(-6.5) = -7 to ceil(4.2) = 5 in tenths of the span.
  char want[32];
  // The angle span -7..5 is 12 deg, divided in tenths of 1.2 deg. Curve 3 is at -7 + 3.6 = -3.4.
  snprintf(want, sizeof want, "Alpha = %5.1f", -7 + 3 * 1.2);
  EXPECT_EQ(legend(*m.v.view, 3), want);
  EXPECT_STREQ(m->cYTitle, "Controllability margin Hm [% MAC]");
  EXPECT_DOUBLE_EQ(m->dFixedFrom, 0.1);
  EXPECT_DOUBLE_EQ(m->dFixedTo, 0.8);
}

TEST(Margins, BothSetsIntersectTheMachRangesAndMarkSetTwo) {
  MARGIN_VIEW m(aircraft(true, 1000, 0.5));
  mach_set(*m.data, 0, {0.1, 0.9}, {-10, 10});
  mach_set(*m.data, 1, {0.3, 1.2}, {-5, 20});
  m->Bind(&m.data->Airplane);
  MARGIN_SETTINGS s;
  s.set_choice = 2;
  s.mode = 0;
  s.alfa_min = -180;
  s.alfa_max = 180;
  s.mach_min = 0;
  s.mach_max = 3;
  ASSERT_TRUE(m->BuildMarginCurves(s));
  // With both sets, the fixed Mach range is the overlap of 0.1..0.9 and 0.3..1.2.
  EXPECT_DOUBLE_EQ(m->dFixedFrom, 0.3);
  EXPECT_DOUBLE_EQ(m->dFixedTo, 0.9);
  ASSERT_EQ(m->iCurves, 4);
  EXPECT_EQ(legend(*m.v.view, 2).substr(legend(*m.v.view, 2).size() - 4), " 2nd");
  // The third curve is the first of set 2: centred mark 1 and colour numbering restarted at 1.
  EXPECT_EQ(m->iCentr[2], 1);
  EXPECT_EQ(m->iColor[2], 1);
  // The sampled angles span the intersection floor(-5) .. ceil(10), x the union 0.1 .. 1.2.
  EXPECT_DOUBLE_EQ(m->Xwyn[0][1], 1.2);
}

TEST(Margins, CmWithoutMachAxisDrawsOneCurveOrTheDefaultMachRange) {
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));
  linear_set(*m.data, 0, LINEAR_SET{});
  m->Bind(&m.data->Airplane);
  MARGIN_SETTINGS s;
  // With Cm over alpha only, mode 1 gives a single curve labelled with mach_min.
  s.mode = 1;
  s.mach_min = 0.1;
  ASSERT_TRUE(m->BuildMarginCurves(s));
  ASSERT_EQ(m->iCurves, 1);
  EXPECT_EQ(legend(*m.v.view, 0), "Ma = 0.10");
  s.mode = 0;
  ASSERT_TRUE(m->BuildMarginCurves(s));
  ASSERT_GE(m->iCurves, 1);
  ASSERT_EQ(m->N[0], 11);
  // Mode 0 falls back to the view's own default Mach range, 0.05..0.3 in 11 points. The linear
  // tables give 45 throughout.
  EXPECT_DOUBLE_EQ(m->Xwyn[0][0], 0.05);
  EXPECT_DOUBLE_EQ(m->Xwyn[0][10], 0.3);
  EXPECT_NEAR(m->Ywyn[0][5], 45, 1e-9);
}

TEST(Margins, OneNodeMachAxisIsConstantAndShown) {
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));
  // A Mach axis with one node has no span. Both modes must still yield at least two finite points.
  mach_set(*m.data, 0, {0.5}, {-10, 10});
  m->Bind(&m.data->Airplane);
  MARGIN_SETTINGS s;
  for (int mode : {0, 1}) {
    s.mode = mode;
    ASSERT_TRUE(m->BuildMarginCurves(s)) << mode;
    ASSERT_GE(m->N[0], 2);
    for (int o = 0; o < m->N[0]; ++o) EXPECT_TRUE(std::isfinite(m->Ywyn[0][o]));
  }
}

TEST(Margins, ImpossibleInputsGiveAMessageAndNoMargins) {
  struct CASE {
    const char* what;
    double mass, mac;
    bool cm_without_alpha;
  };
  // A zero mass, a zero chord, or a Cm with no alpha axis makes the margins impossible to compute.
  const CASE cases[] = {{"no mass", 0, 2, false},
                        {"chord 0", 1000, 0, false},
                        {"Cm not over angle of attack", 1000, 2, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = aircraft(false, c.mass, 0.5);
    d->Airplane.Aero[0].MAC = c.mac;
    linear_set(*d, 0, LINEAR_SET{});
    if (c.cm_without_alpha)
      set2d(tab(*d, 0, AC_Cm), FV_MACH, FV_BETA_DEG, {0.1, 0.5}, {-5, 5}, plane);
    MARGIN_VIEW m(std::move(d));
    tarn_test::ui().Clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m->BuildMarginCurves(MARGIN_SETTINGS{}));
    const MARGIN_AVERAGES r = m->ComputeAverages(AVERAGE_SETTINGS{});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->iCurves, 0);
    EXPECT_FALSE(r.valid);
    // BuildMarginCurves and ComputeAverages both fail, but the user sees only one alert between
    // the two calls.
    EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u);  // one message, not one per use
  }
}

TEST(Margins, EmptyTablesDrawAndReadNothing) {
  MARGIN_VIEW m(aircraft(false, 1000, 0.5));  // no tables at all
  tarn_test::ui().Clear();
  // With no tables at all, both calls fail silently: no alert, only an empty chart.
  EXPECT_FALSE(m->BuildMarginCurves(MARGIN_SETTINGS{}));
  EXPECT_FALSE(m->ComputeAverages(AVERAGE_SETTINGS{}).valid);
  EXPECT_TRUE(tarn_test::ui().entries.empty());
  EXPECT_EQ(m->iEmpty, 1);
}

TEST(Margins, CmAxesByParameterCode) {
  MARGIN_VIEW m(aircraft(false));
  struct CASE {
    int dim;
    int codes[3];
    int result, n_alpha, n_mach;
  };
  // The result is 0 when an alpha axis is found; in these failure cases it is minus the dimension.
  // A one-variable table over Mach still returns its x grid as the alpha axis, and na and nm are 0
  // for a missing axis.
  const CASE cases[] = {
      {1, {FV_ALPHA_DEG, -1, -1}, 0, 3, 0},
      {1, {FV_MACH, -1, -1}, -1, 3, 0},  // the x axis serves anyway
      {2, {FV_MACH, FV_ALPHA_DEG, -1}, 0, 4, 3},
      {2, {FV_MACH, FV_BETA_DEG, -1}, -2, 0, 3},
      {3, {FV_BETA_DEG, FV_MACH, FV_ALPHA_DEG}, 0, 5, 4},
      {3, {FV_BETA_DEG, FV_TAS, FV_RHO}, -3, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.result * 10 + c.dim);
    const std::vector<double> x = range_of(0, 1, 3), y = range_of(0, 1, 4), z = range_of(0, 1, 5);
    // 60 zero values cover the largest grid, 3 * 4 * 5.
    std::vector<double> v(60, 0.0);
    tab(*m.data, 0, AC_Cm).Set(c.dim, c.codes, v.data(), 1, x.data(), 3, y.data(), 4, z.data(), 5);
    m->Bind(&m.data->Airplane);
    const double *ga, *gm;
    int na, nm;
    testing::internal::CaptureStdout();
    const int r = m->GetCmAxes(m->SetUp(0), &ga, &na, &gm, &nm);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(na, c.n_alpha);
    EXPECT_EQ(nm, c.n_mach);
    // Each failure is also printed to stdout with the table's dimension.
    if (r < 0) {
      EXPECT_NE(out.find("(iDim = " + std::to_string(c.dim) + ")"), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------- checker

TEST(CheckData, F16SampleReportsTheCheckersOwnCounts) {
  auto d = std::make_unique<TARN_DATA>();
  testing::internal::CaptureStderr();
  ASSERT_EQ(d->ReadTxt((std::string(TARN_SOURCE_DIR) + "/data/f16/").c_str()), 0);
  auto config = std::make_unique<TARN_config>();
  config->SetDefaults();
  VIEW v;
  v->Bind(&d->Airplane);
  tarn_test::ui().Clear();
  // The configuration's ranges are passed as one flat run of min, max doubles starting at the
  // first range's minimum.
  const int found = v->CheckData(&config->Analyser[0].min);
  testing::internal::GetCapturedStderr();
  // The counts as the checker's report states them.
  const std::string report = v->pAnalyzer->Report(DataAnalyzer::kAllMessages);
  int info = -1, warnings = -1, errors = -1;
  ASSERT_EQ(sscanf(report.substr(report.find("Information:")).c_str(),
                   "Information: %d, Warning(s): %d, Error(s): %d", &info, &warnings, &errors),
            3);
  // found is 1 exactly when the report counts any information, warning or error. In that case
  // exactly one message holds the counts, with "error" or "warning" made singular for a count of
  // 1.
  ASSERT_EQ(found, info + warnings + errors > 0 ? 1 : 0);
  const auto messages = tarn_test::ui().Of("message");
  ASSERT_EQ(messages.size(), found ? 1u : 0u);
  char want[128];
  snprintf(want, sizeof want, "Check data result: %d %s, %d %s, %d information", errors,
           errors == 1 ? "error" : "errors", warnings, warnings == 1 ? "warning" : "warnings", info);
  if (found) {
    EXPECT_EQ(messages[0].text, want);
  }
  // The options reach the checker unchanged, a minimum above its maximum too.
  double options[2 * kAnalyserRanges];
  // Even positions (minima) get +i and odd positions (maxima) get -i. Range 5 thus receives min 10
  // and max -11, a minimum above its maximum, and that pair must reach the checker unchanged.
  for (int i = 0; i < 2 * kAnalyserRanges; ++i) options[i] = i % 2 ? -1.0 * i : 1.0 * i;
  v->SetCheckOptions(options);
  EXPECT_EQ(v->pAnalyzer->Ranges[5].min, 10.0);
  EXPECT_EQ(v->pAnalyzer->Ranges[5].max, -11.0);
}

}  // namespace
