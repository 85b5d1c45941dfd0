/*
 * Builds the LQR tab's widgets and LQR_GRAPH, which turns a table of FCS_OUT records into
 * one-point curves on a GRAPH2D_CLASS panel. The tab is built at origin (0,0) with child
 * coordinates relative to it, then moved by position(X, Y), which shifts every child. LQR_GRAPH
 * keeps the addresses of the owner's table pointer and count, so each SetPoints reads whatever
 * table is current. The curve arrays it allocates are handed to the panel: ClearArrays detaches
 * them before freeing, and Draw installs the style arrays built by the latest SetPoints.
 */
#include "panels/lqr_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include <iostream>
#include <new>

#include "foundation/gui/file_choosers.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/memfun.h"
#include "panels/fcs_picture_bytes.h"
#include "simulation/lqr_control.h"

namespace {

constexpr int kLabelSize = 12;
constexpr double kRangeMax = 1000;

Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, w, h, label);
  v->labelsize(kLabelSize);
  v->textfont(FL_HELVETICA_BOLD);
  // A whole "150.0" in bold in the narrow fields.
  v->textsize(12);
  return v;
}

// A range input: bounds 0 .. 1000 with the given step and start value.
Fl_Value_Input* range_input(int x, int y, const char* label, double step, double value) {
  Fl_Value_Input* v = value_input(x, y, 51, 25, label);
  v->range(0, kRangeMax);
  // A step of zero or less leaves the input's default step; only positive steps are applied.
  if (step > 0) v->step(step);
  v->value(value);
  show_field_value(v);
  return v;
}

Fl_Box* separator(int x, int y, int w, int h) {
  Fl_Box* b = new Fl_Box(x, y, w, h);
  b->box(FL_THIN_UP_BOX);
  return b;
}


}  // namespace

// The image is made on the first call from the PNG bytes in memory and never deleted, so every
// caller shares one picture.
Fl_Image* lqr_legend_image() {
  static Fl_PNG_Image* picture = nullptr;
  if (!picture) picture = new Fl_PNG_Image("lqr_legend.gif", kLqrLegendPng, kLqrLegendPng_size);
  return picture;
}

// The min and max callbacks of a pair pass the same two inputs in the same order, so editing
// either end applies the same rule.
void lqr_hmin_cb(Fl_Widget*, void* data) {
  LQRgroup* tab = static_cast<LQRgroup*>(data);
  order_range_pair(tab->h_min, tab->h_max);
}
void lqr_hmax_cb(Fl_Widget*, void* data) {
  LQRgroup* tab = static_cast<LQRgroup*>(data);
  order_range_pair(tab->h_min, tab->h_max);
}
void lqr_vmin_cb(Fl_Widget*, void* data) {
  LQRgroup* tab = static_cast<LQRgroup*>(data);
  order_range_pair(tab->v_min, tab->v_max);
}
void lqr_vmax_cb(Fl_Widget*, void* data) {
  LQRgroup* tab = static_cast<LQRgroup*>(data);
  order_range_pair(tab->v_min, tab->v_max);
}

// A null result from the chooser leaves the field's text as it was.
void lqr_browse_cb(Fl_Widget*, void* data) {
  LQRgroup* tab = static_cast<LQRgroup*>(data);
  const char* file = choose_file("Select the FCS file name:", "*.out", tab->fcs_file->value(), 0, 0);
  if (file) tab->fcs_file->value(file);
}

LQRgroup::LQRgroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  ranges_group = new Fl_Group(2, 3, 819, 165);
  ranges_group->box(FL_UP_BOX);
  {
    h_min = range_input(200, 23, "Altitude range:      H min [m]", 0, 0);
    // Callbacks fire when the field is left or Enter is pressed, not on each keystroke.
    h_min->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
    h_min->callback(lqr_hmin_cb, this);
    h_max = range_input(335, 23, "H max [m]:", 0, 5000);
    h_max->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
    h_max->callback(lqr_hmax_cb, this);
    h_step = range_input(470, 23, "H step [m]", 0, 1000);
    v_min = range_input(200, 53, "Airspeed range:   Vmin [m/s]:", 0.1, 100);
    v_min->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
    v_min->callback(lqr_vmin_cb, this);
    v_max = range_input(334, 53, "Vmax [m/s]:", 0.1, 200);
    v_max->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
    v_max->callback(lqr_vmax_cb, this);
    v_step = range_input(470, 53, "V step [m/s]", 0, 10);
    ranges_separator = separator(22, 86, 769, 2);
    point_v = value_input(740, 53, 51, 25, "Airspeed  [m/s]:");
    point_v->range(0, kRangeMax);
    point_v->step(0.1);
    point_v->value(100);
    point_h = value_input(739, 23, 51, 25, "Altitude [m]:");
    point_h->range(0, kRangeMax);
    point_h->value(5000);
    point_box = new Fl_Box(545, 21, 2, 59, "   One airspeed/altitude case:");
    point_box->box(FL_THIN_UP_BOX);
    point_box->labelsize(kLabelSize);
    point_box->align(FL_ALIGN_TOP_RIGHT);
    save_fcs = new Fl_Button(25, 110, 108, 26, "Save FCS");
    save_fcs->deactivate();
    fcs_file = new Fl_Output(239, 111, 467, 24, "FCS file name: ");
    fcs_file->labelsize(kLabelSize);
    browse = new Fl_Button(719, 111, 72, 24, "Browse ...");
    browse->callback(lqr_browse_cb, this);
    // The callback stays wired; the button is hidden and inactive from the start.
    browse->hide();
    browse->deactivate();
  }
  ranges_group->end();

  actions_group = new Fl_Group(824, 3, 195, 165);
  actions_group->box(FL_UP_BOX);
  {
    create_matrices = new Fl_Button(842, 18, 162, 24, "Create matrices");
    grid_results = new Fl_Button(842, 52, 161, 24, "Show results");
    actions_separator = separator(842, 84, 166, 2);
    compute_point = new Fl_Button(842, 96, 162, 24, "Compute one point");
    point_results = new Fl_Button(842, 132, 161, 24, "Show results");
  }
  actions_group->end();

  weights_group = new Fl_Group(766, 172, 254, 453);
  weights_group->box(FL_THIN_UP_BOX);
  {
    q_pack = new Fl_Pack(842, 203, 50, 233, "Q vector");
    q_pack->spacing(5);
    static const char* const q_labels[kQCount] = {"Q[1]:", "Q[2]:", "Q[3]:", "Q[4]:",
                                                  "Q[5]:", "Q[6]:", "Q[7]:", "Q[8]:"};
    // The computed y (203 + 29·i, i.e. 24 high plus the pack's spacing of 5) matches where the
    // pack places each input anyway.
    for (int i = 0; i < kQCount; ++i) q[i] = value_input(842, 203 + 29 * i, 50, 24, q_labels[i]);
    q_pack->end();

    r_pack = new Fl_Pack(946, 204, 52, 178, "R vector");
    r_pack->spacing(5);
    static const char* const r_labels[kRCount] = {"R[1]:", "R[2]:", "R[3]:"};
    for (int i = 0; i < kRCount; ++i) r[i] = value_input(946, 204 + 29 * i, 50, 24, r_labels[i]);
    // The inactive, boxless input takes one slot in the pack so Rho sits a row below R[3]: R[3] at
    // 204 + 29·2 = 262, spacer at 291, rho at 321.
    r_spacer = new Fl_Input(946, 291, 50, 25);
    r_spacer->box(FL_NO_BOX);
    r_spacer->deactivate();
    rho = value_input(946, 321, 50, 24, "Rho:");
    r_pack->end();

    save_options = new Fl_Button(818, 591, 158, 20, "Save options");
    legend_box = new Fl_Box(787, 457, 215, 115);
    legend_box->image(lqr_legend_image());
  }
  weights_group->end();

  graph = new GRAPH2D_CLASS(2, 173, 760, 535, "graph");
  graph->labelsize(14);
  graph->labelcolor(0);
  graph->color(49);

  x_var_group = new Fl_Group(766, 633, 254, 74);
  x_var_group->box(FL_THIN_UP_BOX);
  {
    x_var = new Fl_Choice(872, 661, 130, 20, "Envelope X var.");
    x_var->labelsize(kLabelSize);
    // '/' in a menu text opens a submenu: escaped, each unit stays whole
    // and the items keep the indices of the speed kinds.
    x_var->add("Mach number");
    x_var->add("TAS [m\\/s]");
    x_var->add("EAS [m\\/s]");
    x_var->add("IAS [m\\/s]");
    // Index 0 is Mach number, the same value as SPEED_MACH.
    x_var->value(0);
  }
  x_var_group->end();

  // Only the chart stretches when the tab is resized.
  resizable(graph);
  end();
  position(X, Y);
}

LQRgroup::~LQRgroup() = default;

// ------------------------------------------------------------ LQR_GRAPH

void* LQR_GRAPH::operator new(std::size_t size) { return MEMFUN::Allocate(size); }
void LQR_GRAPH::operator delete(void* p) noexcept { ::operator delete(p); }

LQR_GRAPH::LQR_GRAPH(GRAPH2D_CLASS* panel, FCS_OUT* const* table, const int* count)
    : pPanel(panel), ppTable(table), pnTable(count) {
  // The chart is still usable without a panel; only the legend button handling is skipped.
  if (pPanel && pPanel->legend_button) {
    pPanel->legend_button->value(0);
    pPanel->legend_button->hide();
  }
}

// Release, not ClearArrays, so the destructor never dereferences pPanel.
LQR_GRAPH::~LQR_GRAPH() { Release(); }

// The previous arrays are detached and freed before anything new is built. Each record i gets one
// curve of one point whose X and Y pointers aim into the record itself, so the table must stay in
// place until the next SetPoints or ClearArrays. n_v and n_h are only stored; the curve count
// comes from *pnTable.
void LQR_GRAPH::SetPoints(int n_v, int n_h, int speed_kind) {
  iSpeedKind = speed_kind;
  nV = n_v;
  nH = n_h;
  pTable = ppTable ? *ppTable : nullptr;
  ClearArrays();
  const int count = pTable && pnTable && *pnTable > 0 ? *pnTable : 0;
  if (count == 0) return;

  N = new int[count];
  iColor = new int[count];
  iStyl = new int[count];
  iCentr = new int[count];
  Xwyn = new const double*[count];
  Ywyn = new const double*[count];
  for (int i = 0; i < count; ++i) {
    const FCS_OUT& p = pTable[i];
    N[i] = 1;
    // SPEED_TAS and any unknown kind fall to dTAS; e.g. speed_kind 7 plots true airspeed.
    switch (speed_kind) {
      case SPEED_MACH: Xwyn[i] = &p.dMa; break;
      case SPEED_EAS: Xwyn[i] = &p.dEAS; break;
      case SPEED_IAS: Xwyn[i] = &p.dIAS; break;
      default: Xwyn[i] = &p.dTAS; break;
    }
    Ywyn[i] = &p.dH;
    iStyl[i] = 0xffff;
    // Trim status picks colour and marker: iFlagE 1 gives colour 0 / marker 1, 0 gives 2 / 3, any
    // other value gives 4 / 4.
    if (p.iFlagE == 1) {
      iColor[i] = 0;
      iCentr[i] = 1;
    } else if (p.iFlagE == 0) {
      iColor[i] = 2;
      iCentr[i] = 3;
    } else {
      iColor[i] = 4;
      iCentr[i] = 4;
    }
  }
  // iCount is set only once every array is filled.
  iCount = count;
  if (pPanel) pPanel->SetCurves(N, iCount, Xwyn, Ywyn, 0, 0, 0);
}

// Captions follow iSpeedKind with the same TAS default as SetPoints. The panel gets iCentr, iColor
// and iStyl as they are, null after an empty SetPoints.
void LQR_GRAPH::Draw() {
  if (!pPanel) return;
  switch (iSpeedKind) {
    case SPEED_MACH:
      pPanel->upper_caption = "Envelope: H(Ma)";
      pPanel->x_caption = "Mach";
      break;
    case SPEED_EAS:
      pPanel->upper_caption = "Envelope: H(EAS)";
      pPanel->x_caption = "EAS [m/s]";
      break;
    case SPEED_IAS:
      pPanel->upper_caption = "Envelope: H(IAS)";
      pPanel->x_caption = "IAS [m/s]";
      break;
    default:
      pPanel->upper_caption = "Envelope: H(TAS)";
      pPanel->x_caption = "TAS [m/s]";
      break;
  }
  pPanel->y_caption = "Altitude [m]";
  pPanel->lower_caption = " ";
  pPanel->styles = iCentr;
  pPanel->colours = iColor;
  pPanel->stipples = iStyl;
  pPanel->x_log = 0;
  pPanel->y_log = 0;
  // The panel's own refresh runs first, then the chart widget and the panel are both scheduled for
  // redrawing.
  pPanel->Redraw();
  if (pPanel->chart) pPanel->chart->redraw();
  pPanel->redraw();
}

// Fields are cleared only when the panel still holds this object's arrays (pointer equality), so
// curves some other owner installed since stay untouched.
void LQR_GRAPH::ClearArrays() {
  // The panel keeps pointers into the arrays: it lets go of them first.
  if (pPanel && pPanel->counts == N && N) {
    pPanel->counts = nullptr;
    pPanel->x_arrays = nullptr;
    pPanel->y_arrays = nullptr;
    pPanel->curve_count = 0;
    pPanel->data_present = 0;
  }
  if (pPanel && pPanel->styles == iCentr && iCentr) {
    pPanel->styles = nullptr;
    pPanel->colours = nullptr;
    pPanel->stipples = nullptr;
  }
  Release();
}

// Frees all six arrays and resets the count; it leaves the panel alone.
void LQR_GRAPH::Release() {
  delete_tab(N, "N");
  delete_tab(iColor, "iColor");
  delete_tab(iStyl, "iStyl");
  delete_tab(iCentr, "iCentr");
  delete_tab(Xwyn, "Xwyn");
  delete_tab(Ywyn, "Ywyn");
  iCount = 0;
}
