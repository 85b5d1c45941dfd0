// DATA_VIEW: life cycle, binding, curve arrays, the data tab's curves,
// drawing and the data check. The margins are in data_view_margins.cpp.
#include "panels/data_view.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "panels/curve_arrays.h"
#include "panels/data_group.h"
#include "simulation/aerodynamics.h"
#include "simulation/geom_mass.h"

namespace {

// One row per entry of "Select aerodynamic data:": the choice index is the row index, and
// CollectTables uses the table field to pick the matching table from each aerodynamics object.
struct ITEM {
  const char* name;   // label in "Select aerodynamic data:"
  const char* title;  // y-axis title
  int table;          // AERO_CHAR_ID
};

// The order here is the order of the item choice, because the constructor fills that choice from
// ItemName in index order.
const ITEM kItems[kDataViewItems] = {
    {"Lift coefficient versus AoA", "CL", AC_Cz},
    {"Drag coefficient versus AoA", "CD", AC_Cx},
    {"Pitching moment coefficient versus AoA", "CM", AC_Cm},
    {"Max. angle of attack", "Alpha max.", AC_Alfa_max},
    {"Side force derivative with respect to sideslip angle", "dCy/dBeta", AC_CydBeta},
    {"Rolling moment derivative with respect to sideslip angle", "dCl/dBeta", AC_CldBeta},
    {"Yawing moment derivative with respect to sideslip angle", "dCn/dBeta", AC_CndBeta},
    {"Lift derivative with respect to pitch rate versus Mach number", "dCz/dQ", AC_CzdQ},
    {"Pitching moment derivative with respect to pitch rate", "dCm/dQ", AC_CmdQ},
    {"Pitching moment derivative with respect to Alpha dot", "dCm/dAlpha_dot", AC_Cmda_prim},
    {"Rolling moment derivative with respect to roll rate", "dCl/dP", AC_CldP},
    {"Rolling moment derivative with respect to yaw rate", "dCl/dR", AC_CldR},
    {"Yawing moment derivative with respect to roll rate", "dCn/dP", AC_CndP},
    {"Yawing moment derivative with respect to yaw rate", "dCn/dR", AC_CndR},
    {"Lift derivative with respect to elevator deflection", "CZDDH", AC_CzdDh},
    {"Pitching moment derivative with respect to elevator deflection", "CMDDH", AC_CmdDh},
    {"Rolling moment derivative with respect to aileron deflection", "CLDDL", AC_CldDl},
    {"Side force derivative with respect to rudder deflection", "CYDDV", AC_CydDv},
    {"Rolling moment derivative with respect to rudder deflection", "CLDDV", AC_CldDv},
    {"Yawing moment derivative with respect to rudder deflection", "CNDDV", AC_CndDv},
};

// MarginTitle indexes this by kind 0..3 and gives " " for any other kind.
const char* const kMarginTitles[4] = {"Static margin Hn [% MAC]", "Static margin Hn' [% MAC]",
                                      "Controllability margin Hm [% MAC]", "Controllability margin Hm' [% MAC]"};

// Only codes in 0..kFlightVarCount-1 may index the variable arrays (v and visible); code_or_none
// folds every other code into FV_NONE.
bool valid_code(int code) { return code >= 0 && code < kFlightVarCount; }
int code_or_none(int code) { return valid_code(code) ? code : FV_NONE; }

// These return a printable placeholder for an invalid code, so axis titles and legends never
// receive a null text.
const char* var_name(int code) { return valid_code(code) ? flight_var_name(code) : " "; }
const char* var_abbrev(int code) { return valid_code(code) ? flight_var_abbrev(code) : "?"; }

// Axis (0 x, 1 y, 2 z) of t whose code is code, as far as the dimension goes;
// -1 when none.
int axis_of(const TAB_DATA& t, int code) {
  // Only the first iDim axes are searched: for a 2-D table whose ParZ equals code, the result is
  // still -1.
  if (!valid_code(code)) return -1;
  const int codes[3] = {t.ParX, t.ParY, t.ParZ};
  for (int a = 0; a < t.iDim && a < 3; ++a)
    if (codes[a] == code) return a;
  return -1;
}

// An unknown axis, such as -1 from axis_of, gives a null grid with n 0, which grid_range reports
// as false.
const double* grid_of(const TAB_DATA& t, int axis, int* n) {
  switch (axis) {
    case 0: *n = t.NX; return t.dTab_X;
    case 1: *n = t.NY; return t.dTab_Y;
    case 2: *n = t.NZ; return t.dTab_Z;
    default: *n = 0; return nullptr;
  }
}

// Smallest and largest node of an axis; false for an axis without nodes.
bool grid_range(const TAB_DATA& t, int axis, double* lo, double* hi) {
  int n = 0;
  const double* g = grid_of(t, axis, &n);
  // Min and max are searched rather than the end nodes read, so an unsorted grid still works:
  // nodes {0.8, 0.2, 1.2} give 0.2..1.2.
  if (!g || n < 1) return false;
  *lo = *std::min_element(g, g + n);
  *hi = *std::max_element(g, g + n);
  return true;
}

// The choice's menu item i (the items are the choice's own copies).
Fl_Menu_Item* choice_item(Fl_Choice* c, int i) {
  // An index outside the menu gives nullptr, which Update skips; the const_cast lets show/hide
  // change the item flags.
  return (i >= 0 && i < c->size()) ? const_cast<Fl_Menu_Item*>(c->menu() + i) : nullptr;
}

// Every label is added, the choice is cleared first so a refill does not append, and the first
// item is selected.
void fill_choice(Fl_Choice* c, const char* (*label)(int), int n) {
  c->clear();
  for (int i = 0; i < n; ++i) c->add(label(i), 0, nullptr, nullptr, 0);
  c->value(0);
}

// Adapter with the signature fill_choice expects; fill_choice only passes 0..n-1.
const char* variable_label(int code) { return flight_var_name(code); }

// The empty table that stands in for a table the set does not provide.
TAB_DATA* empty_table() {
  // A single static default-constructed table is shared by every caller, so Table never returns
  // null and callers dereference without checks.
  static TAB_DATA empty;
  return &empty;
}

}  // namespace

// ---------------------------------------------------------------- names

const char* DATA_VIEW::ItemName(int item) {
  // Unlike ItemTitle, an out-of-range item gives nullptr here rather than " ".
  return (item >= 0 && item < kDataViewItems) ? kItems[item].name : nullptr;
}
const char* DATA_VIEW::ItemTitle(int item) {
  return (item >= 0 && item < kDataViewItems) ? kItems[item].title : " ";
}
int DATA_VIEW::ItemTable(int item) {
  return (item >= 0 && item < kDataViewItems) ? kItems[item].table : -1;
}
const char* DATA_VIEW::MarginTitle(int kind) { return (kind >= 0 && kind < 4) ? kMarginTitles[kind] : " "; }

// ----------------------------------------------------------- life cycle

void* DATA_VIEW::operator new(std::size_t size) { return MEMFUN::Allocate(size); }
void DATA_VIEW::operator delete(void* p) noexcept { ::operator delete(p); }

// Both aerodynamics objects, the mass object and the analyzer are created even without a tab. The
// x and y choices both get the full variable list, and Update later hides the items that do not
// apply.
DATA_VIEW::DATA_VIEW(DataGroup* tab) : pDataTab(tab) {
  pAero[0] = new AERODYNAMICS;
  pAero[1] = new AERODYNAMICS;
  pMass = new GEOM_MASS;
  pAnalyzer = new DataAnalyzer;
  if (!tab) return;
  fill_choice(tab->item_choice, ItemName, kDataViewItems);
  fill_choice(tab->x_choice, variable_label, kDataViewVariables);
  fill_choice(tab->y_choice, variable_label, kDataViewVariables);
}

// ClearCurves comes first so the charts drop their pointers before the arrays are freed. The x and
// y choices are emptied because their items came from this view; the item choice is left as it is.
DATA_VIEW::~DATA_VIEW() {
  ClearCurves();
  delete_tab(XX, "XX");
  MEMFUN::Delete(pAero[0]);
  MEMFUN::Delete(pAero[1]);
  MEMFUN::Delete(pMass);
  MEMFUN::Delete(pAnalyzer);
  if (pDataTab) {
    pDataTab->x_choice->clear();
    pDataTab->y_choice->clear();
  }
}

// -------------------------------------------------------------- binding

void DATA_VIEW::Bind(AIRPLANE_DATA* aircraft) {
  // iAero2 is reset before the null check, so a null aircraft leaves no second set. CollectTables
  // then nulls every table pointer, and Table falls back to the empty table.
  pAirplane = aircraft;
  iAero2 = 0;
  if (!aircraft) {
    CollectTables();
    return;
  }
  // The aircraft's flag is normalised to 0 or 1.
  iAero2 = aircraft->iAero2 != 0 ? 1 : 0;
  pAero[0]->SetData(aircraft->Aero[0]);
  // The precision caps the copy at kInfoSize-1 characters even when Info has no terminator, and
  // snprintf also bounds it by cSet1's size.
  snprintf(cSet1, sizeof cSet1, "%.*s", AERO_SET::kInfoSize - 1, aircraft->Aero[0].Info);
  // cSet2 is only refreshed when a second set exists; it is only read when both sets are plotted,
  // which needs iAero2.
  if (iAero2) {
    pAero[1]->SetData(aircraft->Aero[1]);
    snprintf(cSet2, sizeof cSet2, "%.*s", AERO_SET::kInfoSize - 1, aircraft->Aero[1].Info);
  }
  CollectTables();
}

// Tab2 stays null unless the aircraft has a second set.
void DATA_VIEW::CollectTables() {
  for (int i = 0; i < kDataViewItems; ++i) {
    const int id = kItems[i].table;
    Tab1[i] = pAirplane ? pAero[0]->Tab[id] : nullptr;
    Tab2[i] = (pAirplane && iAero2) ? pAero[1]->Tab[id] : nullptr;
  }
}

TAB_DATA* DATA_VIEW::Table(int set, int item) const {
  if (item < 0 || item >= kDataViewItems) return empty_table();
  // Set 0 reads the first set and any other value reads the second; a missing table gives the
  // shared empty one.
  TAB_DATA* t = set == 0 ? Tab1[item] : Tab2[item];
  return t ? t : empty_table();
}

// --------------------------------------------------------- curve arrays

void DATA_VIEW::AllocCurves(int n) {
  // alloc_curve_arrays expects released arrays, so the old curves are detached and freed first.
  ClearCurves();
  alloc_curve_arrays(*this, n, kLegendSize);
}

void DATA_VIEW::ClearCurves() {
  // The charts keep pointers into these arrays: they let go first.
  for (GRAPH2D_CLASS* chart : {pDataTab ? pDataTab->graph : nullptr, ChartOfMargins()}) {
    // A chart is detached only while its counts pointer is this view's N array; with N already
    // null there is nothing to detach.
    if (!chart || chart->counts != N || !N) continue;
    chart->SetCurves(nullptr, 0, nullptr, nullptr, 0, 0, 0);
    chart->colours = chart->stipples = chart->styles = nullptr;
    chart->names = nullptr;
  }
  release_curve_arrays(*this);
}

void DATA_VIEW::ReleaseXX() { delete_tab(XX, "XX"); }

void DATA_VIEW::NewXX(std::size_t n) {
  ReleaseXX();
  // At least one zero-filled element is allocated, so a zero count still gives a valid pointer.
  XX = new double[n > 0 ? n : 1]();
}

void DATA_VIEW::SetLegend(int curve, const char* text) {
  // Out-of-range curves are ignored, and the text is cut to kLegendSize.
  if (curve >= 0 && curve < iTexts) snprintf(cTekst[curve], kLegendSize, "%s", text);
}

// Curves before first_group are numbered from 1, and those from first_group restart at 1 with
// iCentr 1. Colours are k % 15. For example, first_group 3 with 5 curves gives colours 1,2,3,1,2
// and iCentr 0,0,0,1,1. iStyl gets all sixteen bits set.
void DATA_VIEW::StyleCurves(int first_group) {
  for (int i = 0; i < iCurves; ++i) {
    const bool second = i >= first_group;
    const int k = second ? i - first_group + 1 : i + 1;
    iColor[i] = k % 15;
    iStyl[i] = 0xFFFF;
    iCentr[i] = second ? 1 : 0;
  }
}

// ------------------------------------------------------------ variables

VARIABLE_CHOICES adjust_variable_choices(const TAB_DATA& t, int x_var, int y_var) {
  // A 1-D table only forces x to its variable and leaves the other fields at VARIABLE_CHOICES'
  // defaults. 2-D and 3-D tables activate the x choice and restrict both menus to the table's
  // axes.
  VARIABLE_CHOICES c;
  c.x_var = x_var;
  c.y_var = y_var;
  const int px = code_or_none(t.ParX), py = code_or_none(t.ParY), pz = code_or_none(t.ParZ);
  if (t.iDim < 2) {
    if (px != FV_NONE) c.x_var = px;
    return c;
  }
  c.x_active = true;
  c.restrict_items = true;
  if (px != FV_NONE) c.visible[px] = true;
  if (py != FV_NONE) c.visible[py] = true;
  auto is_axis = [&](int v) { return v == px || v == py || (t.iDim == 3 && v == pz); };
  // A pick that is not an axis falls back to ParX. For example, with a 2-D table over alpha and
  // Mach, picking any other variable gives alpha.
  if (!(valid_code(c.x_var) && is_axis(c.x_var)) && px != FV_NONE) c.x_var = px;
  if (t.iDim == 3) {
    if (!(valid_code(c.y_var) && is_axis(c.y_var)) && py != FV_NONE) c.y_var = py;
    c.y_active = true;
    if (pz != FV_NONE) c.visible[pz] = true;
  }
  return c;
}

// The parameter is the variable whose values label the curves: the y pick for 3-D tables, the axis
// other than x for 2-D tables, and none for 1-D tables.
int data_view_parameter(const TAB_DATA& t, int x_var, int y_var) {
  if (t.iDim == 3) return code_or_none(y_var);
  if (t.iDim == 2) return code_or_none(x_var == t.ParY ? t.ParX : t.ParY);
  return FV_NONE;
}

// The variable must be an axis of t. Mach and alpha get the same fixed ranges the data tab starts
// with; any other variable gets its grid's span.
bool data_view_default_range(const TAB_DATA& t, int code, double* lo, double* hi) {
  const int axis = axis_of(t, code);
  if (axis < 0) return false;
  switch (code) {
    case FV_MACH:
      *lo = 0.1;
      *hi = 1.5;
      return true;
    case FV_ALPHA_DEG:
      *lo = -5;
      *hi = 20;
      return true;
    default:
      return grid_range(t, axis, lo, hi);
  }
}

// ---------------------------------------------------------------- update

void DATA_VIEW::FollowRangeVariables() {
  // Reads the set and item exactly as BuildCurves does, so both look at the same table.
  if (!pDataTab) return;
  const DATA_VIEW_SETTINGS s = ReadDataTab();
  int sc = (s.set_choice >= 0 && s.set_choice <= 2) ? s.set_choice : 0;
  if (!iAero2) sc = 0;
  const int item = (s.item >= 0 && s.item < kDataViewItems) ? s.item : 0;
  const TAB_DATA& t = *Table(sc == 1 ? 1 : 0, item);
  const VARIABLE_CHOICES c = adjust_variable_choices(t, s.x_var, s.y_var);
  struct PAIR {
    int var;
    int* held;
    Fl_Value_Input *lo, *hi;
  };
  // The X pair limits nothing for a 1-D table, so its range stays as the user left it.
  const PAIR pairs[2] = {{t.iDim < 2 ? FV_NONE : c.x_var, &pDataTab->x_range_var, pDataTab->x_min, pDataTab->x_max},
                         {data_view_parameter(t, c.x_var, c.y_var), &pDataTab->y_range_var, pDataTab->y_min,
                          pDataTab->y_max}};
  for (const PAIR& p : pairs) {
    // A pair is reloaded only when its variable changes, so limits the user typed survive later
    // updates.
    if (p.var == FV_NONE || p.var == *p.held) continue;
    double lo = 0, hi = 0;
    // Without a default range the held variable is not updated, so the reload is tried again on
    // the next update.
    if (!data_view_default_range(t, p.var, &lo, &hi)) continue;
    p.lo->value(lo);
    p.hi->value(hi);
    *p.held = p.var;
  }
}

DATA_VIEW_SETTINGS DATA_VIEW::ReadDataTab() const {
  DATA_VIEW_SETTINGS s;
  if (!pDataTab) return s;
  // A choice without a selection gives a negative value, which is clamped to item 0. Without a tab
  // the settings keep their defaults.
  s.set_choice = radio_get_index(pDataTab->set_pack);
  s.item = std::max(0, pDataTab->item_choice->value());
  s.x_var = std::max(0, pDataTab->x_choice->value());
  s.y_var = std::max(0, pDataTab->y_choice->value());
  s.x_min = pDataTab->x_min->value();
  s.x_max = pDataTab->x_max->value();
  s.y_min = pDataTab->y_min->value();
  s.y_max = pDataTab->y_max->value();
  return s;
}

// Bind runs first so the tables are current. FollowRangeVariables runs before ReadDataTab so
// BuildCurves filters with any newly loaded ranges.
void DATA_VIEW::Update(AIRPLANE_DATA* aircraft) {
  Bind(aircraft);
  FollowRangeVariables();
  const VARIABLE_CHOICES c = BuildCurves(ReadDataTab());
  if (!pDataTab) return;
  Fl_Choice* choices[2] = {pDataTab->x_choice, pDataTab->y_choice};
  for (Fl_Choice* ch : choices) {
    // The visibility of every variable is set again each pass, so items hidden for an earlier
    // table come back.
    for (int i = 0; i < kDataViewVariables; ++i) {
      Fl_Menu_Item* item = choice_item(ch, i);
      if (!item) continue;
      if (!c.restrict_items || c.visible[i])
        item->show();
      else
        item->hide();
    }
  }
  // The choices show the adjusted variables, which may differ from the user's pick.
  pDataTab->x_choice->value(c.x_var);
  pDataTab->y_choice->value(c.y_var);
  if (c.x_active) pDataTab->x_choice->activate(); else pDataTab->x_choice->deactivate();
  if (c.y_active) pDataTab->y_choice->activate(); else pDataTab->y_choice->deactivate();
  HandToChart(pDataTab->graph);
}

VARIABLE_CHOICES DATA_VIEW::BuildCurves(const DATA_VIEW_SETTINGS& s) {
  settings_ = s;
  // 0 plots the first set, 1 the second and 2 both; with both, t is the first set and other the
  // second.
  int sc = (s.set_choice >= 0 && s.set_choice <= 2) ? s.set_choice : 0;
  if (!iAero2) sc = 0;  // there is no second set to read
  iSetChoice = sc;
  iItem = (s.item >= 0 && s.item < kDataViewItems) ? s.item : 0;
  TAB_DATA* t = Table(sc == 1 ? 1 : 0, iItem);
  TAB_DATA* other = sc == 2 ? Table(1, iItem) : nullptr;
  iDim1 = t->iDim;
  iDim2 = other ? other->iDim : 0;
  const VARIABLE_CHOICES c = adjust_variable_choices(*t, s.x_var, s.y_var);
  const int x = c.x_var, y = c.y_var;

  cYTitle = ItemTitle(iItem);
  iFixedX = 0;
  dFixedFrom = -180;
  dFixedTo = 180;
  // Rows of a 2-D table are plotted directly only for set 1, or for both sets when they share the
  // x axis; set 0 and every other case are sampled by BuildFamily.
  if (iDim1 < 2) {
    cXTitle = var_name(t->ParX);
    BuildOneVariable(t, other);
  } else if (iDim1 == 2 && x == t->ParX && (sc == 1 || (sc == 2 && iDim2 == 2 && other->ParX == x))) {
    cXTitle = var_name(x);
    // Counts the rows inside the y range with the same test AddRows applies, so AllocCurves gets
    // the exact count. For example, nodes {0,5,10,15,20} with y range -5..12 give 3 curves.
    int kept = 0;
    for (TAB_DATA* table : {t, other}) {
      if (!table) continue;
      for (int j = 0; j < table->NY; ++j)
        if (table->dTab_Y[j] >= s.y_min && table->dTab_Y[j] <= s.y_max) ++kept;
    }
    AllocCurves(kept);
    const int first = AddRows(t, 0, sc == 2 ? " 1st" : "");
    if (other) AddRows(other, first, " 2nd");
    StyleCurves(first);
  } else {
    cXTitle = var_name(x);
    BuildFamily(iDim1, iDim2, x, y);
  }
  // The chart is empty unless at least one curve has points and both pointers.
  iEmpty = 1;
  for (int i = 0; i < iCurves; ++i)
    if (N[i] > 0 && Xwyn[i] && Ywyn[i]) iEmpty = 0;
  return c;
}

// The curves point straight into the table arrays. Only when the sets use different x variables is
// the second set evaluated into XX at the first set's nodes.
void DATA_VIEW::BuildOneVariable(TAB_DATA* t, TAB_DATA* s) {
  AllocCurves(s ? 2 : 1);
  if (t->iDim >= 1) {
    N[0] = t->NX;
    Xwyn[0] = t->dTab_X;
    Ywyn[0] = t->dTab_Val;
  }
  if (s) {
    if (s->ParX == t->ParX) {
      if (s->iDim >= 1) {
        N[1] = s->NX;
        Xwyn[1] = s->dTab_X;
        Ywyn[1] = s->dTab_Val;
      }
    } else if (t->iDim >= 1) {
      // The second set on the first set's grid, every other variable 0.
      NewXX(static_cast<std::size_t>(t->NX));
      // Every variable except the first set's x variable stays 0 while the second set is
      // evaluated.
      double v[kFlightVarCount] = {};
      const bool has_var = valid_code(t->ParX);
      for (int j = 0; j < t->NX; ++j) {
        if (has_var) v[t->ParX] = t->dTab_X[j];
        XX[j] = s->Value(v);
      }
      N[1] = t->NX;
      Xwyn[1] = t->dTab_X;
      Ywyn[1] = XX;
    }
    SetLegend(0, cSet1);
    SetLegend(1, cSet2);
  }
  StyleCurves(1);
}

// dTab_Val holds NX values per y node, so row j starts at j*NX; for example, NX 10 and j 2 give
// offset 20. The return value is the next free curve, which becomes the second set's first curve.
int DATA_VIEW::AddRows(TAB_DATA* t, int first, const char* suffix) {
  int k = first;
  for (int j = 0; j < t->NY && k < iCurves; ++j) {
    const double yj = t->dTab_Y[j];
    if (!(yj >= settings_.y_min && yj <= settings_.y_max)) continue;
    N[k] = t->NX;
    Xwyn[k] = t->dTab_X;
    Ywyn[k] = t->dTab_Val + static_cast<std::size_t>(j) * t->NX;
    char text[64];
    snprintf(text, sizeof text, "%s = %6.2f%s", var_abbrev(t->ParY), yj, suffix);
    SetLegend(k, text);
    ++k;
  }
  return k;
}

// x is sampled over the overlap of the user's x range and the table's grid, and the parameter over
// the overlap of the y range and its axis grid. Each (x, parameter) pair is evaluated through
// Value.
void DATA_VIEW::BuildFamily(int d1, int d2, int x, int y) {
  (void)d2;
  const int sc = iSetChoice;
  TAB_DATA* t = Table(sc == 1 ? 1 : 0, iItem);
  TAB_DATA* s = sc == 2 ? Table(1, iItem) : nullptr;

  double xlo = 0, xhi = 0, glo = 0, ghi = 0;
  // If x is not an axis of t, its range stays 0..0 and every sample lies at 0.
  if (grid_range(*t, axis_of(*t, x), &glo, &ghi)) {
    xlo = std::max(settings_.x_min, glo);
    xhi = std::min(settings_.x_max, ghi);
  }
  int p = FV_NONE, p_axis = -1;
  if (d1 == 3) {
    p = y;
    p_axis = axis_of(*t, y);
  } else if (d1 == 2) {
    const bool x_on_y = valid_code(x) && x == t->ParY;
    p = x_on_y ? t->ParX : t->ParY;
    p_axis = x_on_y ? 0 : 1;
  }
  double plo = 0, phi = 0;
  if (grid_range(*t, p_axis, &glo, &ghi)) {
    plo = std::max(settings_.y_min, glo);
    phi = std::min(settings_.y_max, ghi);
  }

  const int m = s ? 2 : 1;
  // XX holds the x samples in block 0, the first set's curves in blocks 1..kFamilyCurves, and the
  // second set's curves from set2_base onward.
  NewXX(static_cast<std::size_t>(kFamilyPoints) * (kFamilyCurves * m + 1));
  const double dx = (xhi - xlo) / (kFamilyPoints - 1);
  const double dp = (phi - plo) / (kFamilyCurves - 1);
  double v[kFlightVarCount] = {};
  const int set2_base = kFamilyPoints * (kFamilyCurves + 1);  // 248
  for (int i = 0; i < kFamilyPoints; ++i) {
    // i runs to kFamilyPoints-1, so the last sample lands exactly on xhi.
    const double xi = xlo + i * dx;
    XX[i] = xi;
    if (valid_code(x)) v[x] = xi;
    for (int k = 0; k < kFamilyCurves; ++k) {
      if (valid_code(p)) v[p] = plo + k * dp;
      XX[kFamilyPoints * (k + 1) + i] = t->Value(v);
      if (s) XX[set2_base + kFamilyPoints * k + i] = s->Value(v);
    }
  }

  // The curves are allocated after XX is filled; ClearCurves does not free XX, so the samples
  // survive.
  AllocCurves(kFamilyCurves * m);
  for (int k = 0; k < kFamilyCurves * m; ++k) {
    const bool second = k >= kFamilyCurves;
    const int kk = second ? k - kFamilyCurves : k;
    N[k] = kFamilyPoints;
    Xwyn[k] = XX;
    Ywyn[k] = XX + (second ? set2_base + kFamilyPoints * kk : kFamilyPoints * (kk + 1));
    char text[64];
    snprintf(text, sizeof text, "%s = %4.2f%s", var_abbrev(p), plo + kk * dp,
             s ? (second ? " 2nd" : " 1st") : "");
    SetLegend(k, text);
  }
  // The second set's curves restart the colours and get iCentr 1.
  StyleCurves(kFamilyCurves);
}

// --------------------------------------------------------------- drawing

void DATA_VIEW::HandToChart(GRAPH2D_CLASS* chart) {
  // Only the curves, range and captions are passed here; the style arrays follow in Draw.
  if (!chart) return;
  if (iEmpty) {
    // Nothing to plot: the axes with the item's title over a unit square.
    chart->SetCurves(N, 0, Xwyn, Ywyn, 0, 0, 0);
    chart->SetRange(0, 0, 1, 1);
    chart->data_present = 1;
  } else {
    // The fixed-x window BuildCurves sets is off, with -180..180.
    chart->SetCurves(N, iCurves, Xwyn, Ywyn, iFixedX, dFixedFrom, dFixedTo);
  }
  chart->x_caption = cXTitle;
  chart->y_caption = cYTitle;
}

void DATA_VIEW::Draw(GRAPH2D_CLASS* chart) {
  if (!chart) return;
  chart->x_log = 0;
  chart->y_log = 0;
  chart->upper_caption = " ";
  chart->lower_caption = " ";
  // These pointers stay valid until the next ClearCurves, which nulls them again.
  chart->stipples = iStyl;
  chart->colours = iColor;
  chart->styles = iCentr;
  chart->names = cTekst;
  chart->Redraw();
  if (chart->chart) chart->chart->redraw();
  chart->redraw();
}

void DATA_VIEW::DrawData() { Draw(pDataTab ? pDataTab->graph : nullptr); }

// ------------------------------------------------------------ data check

void DATA_VIEW::SetCheckOptions(const double* options) {
  // options holds a min,max pair per range, in order; a null pointer keeps the current ranges.
  if (!options) return;
  for (int i = 0; i < kAnalyserRanges; ++i) {
    pAnalyzer->Ranges[i].min = options[2 * i];
    pAnalyzer->Ranges[i].max = options[2 * i + 1];
  }
}

int DATA_VIEW::CheckData(const double* options) {
  SetCheckOptions(options);
  // The ranges are stored even without an aircraft. The result is 1 only when a findings message
  // was shown.
  if (!pAirplane) return 0;
  pAnalyzer->Analyse(*pAirplane);
  if (pAnalyzer->NErrors + pAnalyzer->NWarnings + pAnalyzer->NInformation == 0) return 0;
  char text[160];
  snprintf(text, sizeof text, "Check data result: %d error%s, %d warning%s, %d information", pAnalyzer->NErrors,
           pAnalyzer->NErrors == 1 ? "" : "s", pAnalyzer->NWarnings, pAnalyzer->NWarnings == 1 ? "" : "s",
           pAnalyzer->NInformation);
  modal_ui().Message(text);
  return 1;
}
