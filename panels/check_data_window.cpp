/*
 * Builds the modal "Check data options" window and moves values between its min/max fields and a
 * range array in the configuration's Analyser order. The constructor makes a field pair per
 * kCheckDataRowTable row: the first kCheckDataStateRows rows go in the upper group, the rest in
 * the lower, at even (min) and odd (max) slots of state_fields or control_fields. SetRanges and
 * GetRanges reach the array through check_data_config_index, which looks up each row's name in
 * kAnalyserNames, so the window's row order need not match the array's.
 */
#include "panels/check_data_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Input.H>

#include <cstring>

#include "foundation/gui/widget_helpers.h"

// y is the row's top in window pixels, inside its group's box; step is the field's step, finer for
// NP and NR.
const CHECK_DATA_ROW kCheckDataRowTable[kCheckDataRows] = {
    {27, "Side force derivative with respect to sideslip angle [1/rad]", "YBETA", 0.01},
    {52, "Rolling moment derivative with respect to sideslip angle [1/rad]", "LBETA", 0.01},
    {76, "Yawing moment derivative with respect to sideslip angle [1/rad]", "NBETA", 0.01},
    {100, "Lift force derivative with respect to pitch rate [1/rad]", "ZQ", 0.01},
    {124, "Pitching moment derivative with respect to pitch rate [1/rad]", "MQ", 0.01},
    {148, "Lift force derivative with respect to Alpha dot [1/rad]", "ZAPRIM", 0.01},
    {172, "Pitching moment derivative with respect to Alpha dot [1/rad]", "MAPRIM", 0.01},
    {196, "Rolling moment derivative with respect to roll rate [1/rad]", "LP", 0.01},
    {220, "Rolling moment derivative with respect to yaw rate [1/rad]", "LR", 0.01},
    {244, "Yawing moment derivative with respect to roll rate [1/rad]", "NP", 0.001},
    {268, "Yawing moment derivative with respect to yaw rate [1/rad]", "NR", 0.001},
    {325, "Lift force derivative with respect to elevator deflection [1/rad]", "ZdH", 0.01},
    {350, "Pitching moment derivative with respect to elevator deflection [1/rad]", "MdH", 0.01},
    {374, "Rolling moment derivative with respect to ailerons deflection [1/rad]", "LdL", 0.01},
    {398, "Rolling moment derivative with respect to rudder deflection [1/rad]", "LdV", 0.01},
    {422, "Yawing moment derivative with respect to rudder deflection [1/rad]", "NdV", 0.01},
    {446, "Side force derivative with respect to rudder deflection [1/rad]", "YdV", 0.01},
};

// A linear strcmp search; a row index out of range or a name absent from kAnalyserNames gives -1,
// and the callers then skip that row.
int check_data_config_index(int row) {
  if (row < 0 || row >= kCheckDataRows) return -1;
  for (int i = 0; i < kAnalyserRanges; ++i)
    if (std::strcmp(kAnalyserNames[i], kCheckDataRowTable[row].name) == 0) return i;
  return -1;
}

namespace {

Fl_Value_Input* field(int x, int y, const char* label, double step) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, 60, 24, label);
  v->labelsize(12);
  v->textfont(FL_HELVETICA_BOLD);
  v->range(-50, 50);
  v->step(step);
  v->value(0);
  show_field_value(v);
  refuse_unusable_entries(v);
  return v;
}

// Placed just above each group (y 22 and 320), over the min and max field columns.
void column_head(int x, int y, const char* text) {
  Fl_Box* b = new Fl_Box(x, y, 52, 17, text);
  b->labelfont(FL_HELVETICA_BOLD);
  b->labelsize(12);
}

Fl_Group* row_group(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_THIN_UP_BOX);
  g->labelfont(FL_HELVETICA_BOLD);
  g->labelsize(12);
  g->align(FL_ALIGN_TOP_LEFT);
  return g;
}

Fl_Button* button(int x, const char* label) {
  Fl_Button* b = new Fl_Button(x, 491, 72, 24, label);
  b->labelsize(12);
  return b;
}

}  // namespace

CheckDataWindow::CheckDataWindow() {
  window = new Fl_Double_Window(592, 530, "Check data options");
  window->user_data(this);
  column_head(446, 5, "min");
  column_head(520, 5, "max");
  column_head(446, 302, "min");
  column_head(520, 302, "max");
  // Widgets made after row_group land in that group until g->end(), so the column heads made
  // before are children of the window only; without end() the second group and the buttons would
  // nest in the first.
  for (int part = 0; part < 2; ++part) {
    const int first = part == 0 ? 0 : kCheckDataStateRows;
    const int last = part == 0 ? kCheckDataStateRows : kCheckDataRows;
    Fl_Group* g = part == 0 ? row_group(10, 22, 573, 275, "Derivatives with respect to the airplane's state")
                            : row_group(10, 320, 573, 155, "Derivatives with respect to the control surfaces deflection");
    Fl_Value_Input** fields = part == 0 ? state_fields : control_fields;
    for (int r = first; r < last; ++r) {
      const CHECK_DATA_ROW& row = kCheckDataRowTable[r];
      Fl_Value_Input* lo = field(442, row.y, row.label, row.step);
      Fl_Value_Input* hi = field(516, row.y, ": ", row.step);
      // Slots restart at 0 in each group: row 11, the first control row, fills control_fields[0]
      // and [1].
      fields[2 * (r - first)] = lo;
      fields[2 * (r - first) + 1] = hi;
      pairs_[r].Bind(lo, hi);
    }
    g->end();
    (part == 0 ? state_group : control_group) = g;
  }
  ok_button = button(136, "OK");
  apply_button = button(232, "Apply");
  cancel_button = button(324, "Cancel");
  // Apply gets no callback and so leaves the window open.
  ok_button->callback(OnHide, this);
  cancel_button->callback(OnHide, this);
  // Escape and the close box cancel: opened again, the window shows the
  // stored ranges.
  close_as_cancel(window, cancel_button);
  window->end();
  window->set_modal();
  // The window is placed so that its centre is under the mouse pointer when shown.
  window->hotspot(window->w() / 2, window->h() / 2);
}

// Deleting the window also deletes every child widget, so the field and button pointers dangle
// afterwards.
CheckDataWindow::~CheckDataWindow() { delete window; }

void CheckDataWindow::Show() { window->show(); }
void CheckDataWindow::Show(int argc, char** argv) { window->show(argc, argv); }
void CheckDataWindow::Hide() { window->hide(); }

void CheckDataWindow::OnHide(Fl_Widget*, void* w) { static_cast<CheckDataWindow*>(w)->Hide(); }

// Example: row 12, which 1 gives control_fields[2 * 1 + 1], the max field of the second control
// row.
Fl_Value_Input* CheckDataWindow::Field(int row, int which) const {
  if (row < 0 || row >= kCheckDataRows || which < 0 || which > 1) return nullptr;
  if (row < kCheckDataStateRows) return state_fields[2 * row + which];
  return control_fields[2 * (row - kCheckDataStateRows) + which];
}

void CheckDataWindow::SetRanges(const ANALYSER_RANGE* ranges) {
  for (int r = 0; r < kCheckDataRows; ++r) {
    const int i = check_data_config_index(r);
    // Unmatched rows keep their field values; Field cannot return null here because r stays in
    // range.
    if (i < 0) continue;
    Field(r, 0)->value(ranges[i].min);
    Field(r, 1)->value(ranges[i].max);
  }
}

void CheckDataWindow::GetRanges(ANALYSER_RANGE* ranges) const {
  for (int r = 0; r < kCheckDataRows; ++r) {
    const int i = check_data_config_index(r);
    // Array entries without a matching row are left as they were.
    if (i < 0) continue;
    ranges[i].min = Field(r, 0)->value();
    ranges[i].max = Field(r, 1)->value();
  }
}
