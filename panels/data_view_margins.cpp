// DATA_VIEW: stick-fixed static and controllability margins [% MAC] of the
// aircraft's data sets, as curves against Mach number or angle of attack and
// as averages over a rectangle of both.
//
// Static margin Hn = 100 x_cg / MAC - 100 dCm/dCL, from a fine central
// difference (+-1e-4 deg) and a coarse four-point one (-1.5, -0.5, +0.5,
// +1.5 deg); the coarse value is kept unless it differs from the fine one by
// more than half of it. Controllability margin Hm = Hn - 100 K Cmq with
// K = 0.30625 S MAC / m (sea-level density / 4).
#include <FL/Fl_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/units.h"
#include "panels/data_view.h"
#include "panels/margin_group.h"
#include "simulation/aerodynamics.h"
#include "simulation/geom_mass.h"

namespace {

// The flight-variable vector of every margin lookup: Mach, true airspeed at
// 340 m/s per Mach, angle of attack in degrees and radians.
void flight_vector(double mach, double alpha_deg, double* v) {
  // Every slot is zeroed first, so a table axis on any variable other than Mach, airspeed or the
  // two angle-of-attack forms reads 0. Example: Mach 0.5 gives a true airspeed of 170 m/s.
  for (int i = 0; i < kFlightVarCount; ++i) v[i] = 0;
  v[FV_MACH] = mach;
  v[FV_TAS] = DATA_VIEW::kSoundSpeed_m_s * mach;
  v[FV_ALPHA_DEG] = alpha_deg;
  v[FV_ALPHA_RAD] = alpha_deg * units::kDegToRad;
}

// A missing table reads as 0, so a set without a CmdQ table gets a controllability margin equal to
// its static one.
double lookup(TAB_DATA* t, const double* v) { return t ? t->Value(v) : 0.0; }

// Only one to three variables count as data; a null table or any other iDim is what MarginProblem
// reports through *empty.
bool table_empty(const TAB_DATA* t) { return !t || t->iDim < 1 || t->iDim > 3; }

// Needs n >= 1, which callers check first (na < 1 returns, nm > 0). Taking extremes rather than
// end nodes gives the span of a grid in any order.
void grid_extremes(const double* g, int n, double* lo, double* hi) {
  *lo = *std::min_element(g, g + n);
  *hi = *std::max_element(g, g + n);
}

}  // namespace

GRAPH2D_CLASS* DATA_VIEW::ChartOfMargins() const { return pMarginTab ? pMarginTab->graph : nullptr; }

// ------------------------------------------------------------ the margins

double DATA_VIEW::StaticMarginFine(double mach, double alpha_deg, AERODYNAMICS* set) {
  // This guard comes before any lookup, so the later division by dMAC is never by zero.
  if (!set || set->Geometry.dMAC == 0) return 0;
  double v[kFlightVarCount];
  flight_vector(mach, alpha_deg - kFineStep_deg, v);
  // Cm and the Cz lift table are sampled just below and just above alpha at the same Mach; their
  // differences give the slope dCm/dCL.
  const double cm_lo = lookup(set->Tab[AC_Cm], v), cl_lo = lookup(set->Tab[AC_Cz], v);
  flight_vector(mach, alpha_deg + kFineStep_deg, v);
  const double cm_hi = lookup(set->Tab[AC_Cm], v), cl_hi = lookup(set->Tab[AC_Cz], v);
  // A flat lift curve has no slope, so the margin is 0 instead of a division by zero.
  if (cl_hi == cl_lo) return 0;
  // Without a mass record the CG term drops out. Example: x_cg 0.3, MAC 2, dCm 0.002, dCL 0.02
  // gives 15 - 10 = 5 % MAC.
  const double x_cg = pMass ? pMass->r_cg.x : 0;
  return 100 * x_cg / set->Geometry.dMAC - 100 * (cm_hi - cm_lo) / (cl_hi - cl_lo);
}

double DATA_VIEW::StaticMargin(double mach, double alpha_deg, AERODYNAMICS* set) {
  const double fine = StaticMarginFine(mach, alpha_deg, set);
  // The same guard is repeated because the coarse value below also divides by dMAC.
  if (!set || set->Geometry.dMAC == 0) return 0;
  static const double kOffsets[4] = {-1.5, -0.5, 0.5, 1.5};
  static const double kWeights[4] = {-2, -3, 6, -1};
  double a = 0, b = 0, v[kFlightVarCount];
  for (int k = 0; k < 4; ++k) {
    flight_vector(mach, alpha_deg + kOffsets[k], v);
    a += kWeights[k] * lookup(set->Tab[AC_Cz], v);
    b += kWeights[k] * lookup(set->Tab[AC_Cm], v);
  }
  // Only the ratio b/a is used, so the common division by 6 cancels.
  a /= 6;
  b /= 6;
  const double x_cg = pMass ? pMass->r_cg.x : 0;
  // A zero weighted lift sum gives a coarse value of 0, which still goes through the comparison
  // below.
  const double coarse = a == 0 ? 0 : 100 * x_cg / set->Geometry.dMAC - 100 * b / a;
  // IEEE division on purpose: a fine value of 0 gives an infinite (or, with
  // a coarse 0, an undefined) quotient, which keeps the fine value.
  if (std::fabs((coarse - fine) / fine) > kFallBack) return fine;
  // Example: with fine 10, a coarse 14 gives |4/10| = 0.4 and is kept, while a coarse 16 gives 0.6
  // and the result is 10.
  return coarse;
}

double DATA_VIEW::ControlMargin(double mach, double alpha_deg, AERODYNAMICS* set) {
  const double h = StaticMargin(mach, alpha_deg, set);
  // The Cmq term divides by the mass, so without a set, a mass record or a nonzero mass the static
  // margin is returned unchanged.
  if (!set || !pMass || pMass->Mass == 0) return h;
  // Example: S 20 m², MAC 2 m, m 1000 kg give K = 0.01225; Cmq -10 then adds 12.25 to Hn.
  const double k = kDensityTerm * set->Geometry.dArea * set->Geometry.dMAC / pMass->Mass;
  double v[kFlightVarCount];
  flight_vector(mach, alpha_deg, v);
  return h - 100 * k * lookup(set->Tab[AC_CmdQ], v);
}

int DATA_VIEW::GetCmAxes(AERODYNAMICS* set, const double** alpha, int* n_alpha, const double** mach,
                         int* n_mach) {
  *alpha = *mach = nullptr;
  *n_alpha = *n_mach = 0;
  // The outputs were reset first, so any early return leaves null grids and zero counts, which
  // callers test.
  TAB_DATA* cm = set ? set->Tab[AC_Cm] : nullptr;
  if (table_empty(cm)) return 0;
  const double* grids[3] = {cm->dTab_X, cm->dTab_Y, cm->dTab_Z};
  const int counts[3] = {cm->NX, cm->NY, cm->NZ};
  const int codes[3] = {cm->ParX, cm->ParY, cm->ParZ};
  int result = 0, a_axis = -1, m_axis = -1;
  // Only the first iDim axes are examined, in X, Y, Z order, and the first axis coded as angle of
  // attack wins.
  for (int a = 0; a < cm->iDim; ++a)
    if (a_axis < 0 && codes[a] == FV_ALPHA_DEG) a_axis = a;
  if (a_axis < 0) {
    printf("wrong CM data - not depens on AoA (iDim = %d)\n", cm->iDim);
    result = -cm->iDim;
    // A one-variable table's only axis serves as the alpha grid whatever its code; a two- or
    // three-variable table without one leaves n_alpha at 0.
    if (cm->iDim == 1) a_axis = 0;
  }
  // Only tables of two or three variables can yield a Mach grid, so a one-variable table leaves
  // callers on their default Mach range.
  if (cm->iDim >= 2)
    for (int a = 0; a < cm->iDim; ++a)
      if (m_axis < 0 && codes[a] == FV_MACH) m_axis = a;
  if (a_axis >= 0) {
    *alpha = grids[a_axis];
    *n_alpha = counts[a_axis];
  }
  if (m_axis >= 0) {
    *mach = grids[m_axis];
    *n_mach = counts[m_axis];
  }
  return result;
}

std::string DATA_VIEW::MarginProblem(int set, bool* empty) const {
  *empty = false;
  const char* name = set == 0 ? cSet1 : cSet2;
  // Checks run in order: aircraft, second set, empty tables, mass, chord, Cm dependence on alpha;
  // the first that fails is returned.
  if (!pAirplane) return "Margins cannot be computed: no aircraft data are loaded.";
  if (set == 1 && !iAero2) return "Margins cannot be computed: the aircraft has no second aerodynamic data set.";
  AERODYNAMICS* a = pAero[set];
  if (table_empty(a->Tab[AC_Cm]) || table_empty(a->Tab[AC_Cz])) {
    *empty = true;
    return "";
  }
  // The negated test also refuses a negative or NaN mass.
  if (!pMass || !(pMass->Mass > 0)) return "Margins cannot be computed: the aircraft has no mass.";
  if (a->Geometry.dMAC == 0)
    return std::string("Margins cannot be computed: the mean aerodynamic chord of the data set \"") + name +
           "\" is 0.";
  TAB_DATA* cm = a->Tab[AC_Cm];
  // A one-variable Cm table passes whatever its axis code, matching GetCmAxes, which uses its only
  // axis.
  if (cm->iDim >= 2 && cm->ParX != FV_ALPHA_DEG && cm->ParY != FV_ALPHA_DEG &&
      !(cm->iDim == 3 && cm->ParZ == FV_ALPHA_DEG))
    return std::string("Margins cannot be computed: the pitching moment table of the data set \"") + name +
           "\" does not depend on the angle of attack.";
  return "";
}

void DATA_VIEW::Fail(const std::string& text) {
  // A repeated text is shown once per pass; ComputeMargins clears the record, so the next pass
  // alerts again.
  if (text == last_failure_) return;
  last_failure_ = text;
  modal_ui().Alert(text);
}

// ----------------------------------------------------------------- curves

MARGIN_SETTINGS DATA_VIEW::ReadMarginTab() const {
  MARGIN_SETTINGS s;
  if (!pMarginTab) return s;
  s.kind = radio_get_index(pMarginTab->kind_group);
  // Choice index 0 puts Mach on x; any other index puts angle of attack on x.
  s.mode = pMarginTab->x_choice->value() == 0 ? 0 : 1;
  s.set_choice = radio_get_index(pMarginTab->set_pack);
  s.alfa_min = pMarginTab->alfa_min->value();
  s.alfa_max = pMarginTab->alfa_max->value();
  s.mach_min = pMarginTab->mach_min->value();
  s.mach_max = pMarginTab->mach_max->value();
  return s;
}

bool DATA_VIEW::BuildMarginCurves(const MARGIN_SETTINGS& s) {
  // An out-of-range choice falls back to "1st", and without a second set every choice plots set 1
  // alone.
  int sc = (s.set_choice >= 0 && s.set_choice <= 2) ? s.set_choice : 0;
  if (!iAero2) sc = 0;
  iSetChoice = sc;
  const int kind = s.kind;
  cYTitle = MarginTitle(kind >= 0 && kind < 4 ? kind : 0);
  cXTitle = s.mode == 0 ? "Mach number" : "Angle of Attack [deg]";
  iFixedX = 0;
  // The build starts with no curves and the chart empty, so every early return below leaves an
  // empty chart.
  iEmpty = 1;
  AllocCurves(0);

  // "2nd" plots set index 1 alone; "Both" plots set 0 followed by set 1.
  const int shown = sc == 1 ? 1 : 0;
  const int sets[2] = {shown, sc == 2 ? 1 : -1};
  for (int set : sets) {
    if (set < 0) continue;
    bool empty = false;
    const std::string problem = MarginProblem(set, &empty);
    if (empty) return false;  // no data to read: an empty chart, no message
    if (!problem.empty()) {
      Fail(problem);
      return false;
    }
  }

  AERODYNAMICS* p = pAero[shown];
  const double *ga = nullptr, *gm = nullptr;
  int na = 0, nm = 0;
  GetCmAxes(p, &ga, &na, &gm, &nm);
  // A Cm table of two or three variables without an alpha axis ends here with no curves and no
  // message.
  if (na < 1) return false;
  double min_a, max_a, min_m = kDefaultMachLo, max_m = kDefaultMachHi;
  grid_extremes(ga, na, &min_a, &max_a);
  if (nm > 0) grid_extremes(gm, nm, &min_m, &max_m);
  // The requested ranges are clipped to the grids; the clipped values set the shown x window and
  // the parameter spread, not the sweep.
  double a_lo = std::max(s.alfa_min, min_a), a_hi = std::min(s.alfa_max, max_a);
  double m_lo = std::max(s.mach_min, min_m), m_hi = std::min(s.mach_max, max_m);

  AERODYNAMICS* second = sc == 2 ? pAero[1] : nullptr;
  // With "Both" the clipped ranges shrink to the overlap of the two sets, while min and max widen
  // to their union.
  if (second) {
    const double *ga2 = nullptr, *gm2 = nullptr;
    int na2 = 0, nm2 = 0;
    GetCmAxes(second, &ga2, &na2, &gm2, &nm2);
    if (na2 > 0) {
      double lo, hi;
      grid_extremes(ga2, na2, &lo, &hi);
      a_lo = std::max(a_lo, lo);
      a_hi = std::min(a_hi, hi);
      min_a = std::min(min_a, lo);
      max_a = std::max(max_a, hi);
    }
    if (nm2 > 0) {
      double lo, hi;
      grid_extremes(gm2, nm2, &lo, &hi);
      m_lo = std::max(m_lo, lo);
      m_hi = std::min(m_hi, hi);
      min_m = std::min(min_m, lo);
      max_m = std::max(max_m, hi);
    }
  }

  // Points per curve b at x_o, curves per set c at parameter q_k. A one-node
  // axis is constant along it: its sweep has two equal ends.
  int b, c;
  double x0, dx, q0, dq;
  if (s.mode == 1) {
    // The alpha sweep covers the union grid rounded outward to whole degrees and capped at ±30,
    // with as many points as set 1 has alpha nodes (at least 2). Example: grid -4.5..12.2 with 8
    // nodes sweeps -5..13 in steps of 18/7.
    const double from = std::floor(std::max(-kAlphaLimit_deg, min_a));
    const double to = std::ceil(std::min(kAlphaLimit_deg, max_a));
    b = std::max(na, 2);
    x0 = from;
    dx = (to - from) / (b - 1);
    // Each Mach node of set 1 gives one curve, spread evenly over the clipped Mach range.
    c = std::max(nm, 1);  // a table without a Mach axis: one curve at m_lo
    q0 = m_lo;
    dq = nm > 1 ? (m_hi - m_lo) / (nm - 1) : 0;
    iFixedX = 1;
    dFixedFrom = a_lo;
    dFixedTo = a_hi;
  } else {
    // Without a Mach axis the default Mach range is swept in 11 points.
    b = nm > 0 ? std::max(std::min(nm, kMaxMachCurvePoints), 2) : kMaxMachCurvePoints;
    x0 = min_m;
    dx = nm > 1 ? (max_m - min_m) / (nm - 1) : (max_m - min_m) / (b - 1);
    // There are at most 11 curves, one per alpha node. Example: a_lo 0.3, a_hi 4.6, 6 nodes give
    // curves at 0, 1, ... 5 deg.
    c = std::min(na, kMaxMachCurvePoints);
    q0 = std::floor(a_lo);
    const double to = std::ceil(a_hi);
    dq = na > 1 ? (to - q0) / std::min(na - 1, kMaxMachCurvePoints - 1) : 0;
    iFixedX = 1;
    dFixedFrom = m_lo;
    dFixedTo = m_hi;
  }

  const int m = second ? 2 : 1;
  // XX holds the b shared x values first, then one row of b y values per curve, set 1's rows
  // before set 2's.
  NewXX(static_cast<std::size_t>(b) * (m * c + 1));
  for (int o = 0; o < b; ++o) XX[o] = x0 + o * dx;
  for (int set = 0; set < m; ++set) {
    AERODYNAMICS* a = set == 0 ? p : second;
    for (int k = 0; k < c; ++k) {
      const double q = q0 + k * dq;
      double* row = XX + static_cast<std::size_t>(b) * (set * c + k + 1);
      for (int o = 0; o < b; ++o) {
        const double mach = s.mode == 1 ? q : XX[o];
        const double alpha = s.mode == 1 ? XX[o] : q;
        row[o] = kind == 2 ? ControlMargin(mach, alpha, a) : StaticMargin(mach, alpha, a);
      }
    }
  }

  AllocCurves(m * c);
  for (int i = 0; i < m * c; ++i) {
    // k restarts for set 2, so its curves reuse set 1's parameter values and legend texts, plus
    // the suffix.
    const int k = i % c;
    const double q = q0 + k * dq;
    N[i] = b;
    Xwyn[i] = XX;
    Ywyn[i] = XX + static_cast<std::size_t>(b) * (i + 1);
    char text[64];
    const char* suffix = second ? (i < c ? " 1st" : " 2nd") : "";
    if (s.mode == 1)
      snprintf(text, sizeof text, "Ma = %4.2f%s", q, suffix);
    else
      snprintf(text, sizeof text, "Alpha = %5.1f%s", q, suffix);
    SetLegend(i, text);
  }
  StyleCurves(c);
  // The chart sees data only after a complete build.
  iEmpty = 0;
  return true;
}

// --------------------------------------------------------------- averages

AVERAGE_SETTINGS DATA_VIEW::ReadAverageInputs() const {
  AVERAGE_SETTINGS s;
  if (!pMarginTab) return s;
  s.alfa_min = pMarginTab->alfa_min_a->value();
  s.alfa_max = pMarginTab->alfa_max_a->value();
  s.mach_min = pMarginTab->mach_min_a->value();
  s.mach_max = pMarginTab->mach_max_a->value();
  return s;
}

MARGIN_AVERAGES DATA_VIEW::ComputeAverages(const AVERAGE_SETTINGS& s) {
  MARGIN_AVERAGES r;
  r.second = iAero2 != 0;
  // Node counts are truncated, so a span that is not a multiple of 0.1 loses its tail: alpha 0 to
  // 0.25 gives nodes 0, 0.1, 0.2.
  const double na = std::trunc(std::fabs(s.alfa_max - s.alfa_min) / kAverageStep);
  const double nm = std::trunc(std::fabs(s.mach_max - s.mach_min) / kAverageStep);
  // The negated comparison also refuses a NaN count.
  if (!((na + 1) * (nm + 1) <= kMaxAveragePoints)) {
    Fail("Average values: the angle of attack and Mach number ranges are too wide to average.");
    return r;
  }
  const int ia = static_cast<int>(na), im = static_cast<int>(nm);
  const double n = (na + 1) * (nm + 1);
  bool any = false;
  for (int set = 0; set < (r.second ? 2 : 1); ++set) {
    bool empty = false;
    const std::string problem = MarginProblem(set, &empty);
    // An empty set is skipped silently; any other problem alerts and skips only that set.
    if (empty) continue;
    if (!problem.empty()) {
      Fail(problem);
      continue;
    }
    AERODYNAMICS* a = pAero[set];
    const double k = kDensityTerm * a->Geometry.dArea * a->Geometry.dMAC / pMass->Mass;
    double sum_h = 0, sum_c = 0, v[kFlightVarCount];
    for (int i = 0; i <= ia; ++i) {
      const double alpha = s.alfa_min + kAverageStep * i;
      for (int j = 0; j <= im; ++j) {
        const double mach = s.mach_min + kAverageStep * j;
        sum_h += StaticMargin(mach, alpha, a);
        flight_vector(mach, alpha, v);
        // The Cmq term is summed apart, so the controllability average (sum_h + sum_c) / n equals
        // the mean of Hn - 100 K Cmq.
        sum_c += -100 * k * lookup(a->Tab[AC_CmdQ], v);
      }
    }
    r.static_margin[set] = sum_h / n;
    r.control_margin[set] = (sum_h + sum_c) / n;
    any = true;
  }
  // points is set even when no set was computed and valid stays false.
  r.points = static_cast<int>(n);
  r.valid = any;
  return r;
}

void DATA_VIEW::AverageMargins() {
  const MARGIN_AVERAGES r = ComputeAverages(ReadAverageInputs());
  // Averages are computed even without a tab, then discarded.
  if (!pMarginTab) return;
  MarginGroup* t = pMarginTab;
  // Set 1's outputs are written even when nothing is valid, showing the record's zeros.
  t->static_fixed[0]->value(r.static_margin[0]);
  t->control_fixed[0]->value(r.control_margin[0]);
  t->set1_name->value(cSet1);
  if (r.second) {
    t->static_fixed[1]->activate();
    t->control_fixed[1]->activate();
    t->static_fixed[1]->value(r.static_margin[1]);
    t->control_fixed[1]->value(r.control_margin[1]);
    t->set2_name->value(cSet2);
    t->set2_name->show();
  } else {
    // Without a second set, its outputs are zeroed and greyed, and its name is hidden.
    t->static_fixed[1]->value(0);
    t->control_fixed[1]->value(0);
    t->static_fixed[1]->deactivate();
    t->control_fixed[1]->deactivate();
    t->set2_name->hide();
  }
}

// ------------------------------------------------------------------ entry

void DATA_VIEW::BindMargins(MarginGroup* tab, AIRPLANE_DATA* aircraft) {
  pMarginTab = tab;
  // Mass properties are recomputed from the aircraft before the margins read pMass's CG and mass.
  Bind(aircraft);
  if (aircraft) {
    pMass->Read(*aircraft);
    pMass->Compute();
  }
  ComputeMargins();
}

void DATA_VIEW::ComputeMargins() {
  // The order curves, chart, averages means a message already shown for the curves is not repeated
  // for the averages.
  last_failure_.clear();
  BuildMarginCurves(ReadMarginTab());
  HandToChart(ChartOfMargins());
  AverageMargins();
}

void DATA_VIEW::DrawMargins() { Draw(ChartOfMargins()); }
