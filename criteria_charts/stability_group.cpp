// The stability tab: widgets, their callbacks and what the handler reads.
#include "criteria_charts/stability_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>

#include <initializer_list>
#include <string>
#include <vector>

#include "criteria_charts/chart_table.h"
#include "foundation/gui/button_latch.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"

namespace {

// The "?" button shows this text through ShowClassDescription, and ClassDescription returns it.
// Its four sections follow the order of the class choice's items, so AircraftClass 0 is Class I.
const char kClassDescription[] =
    "Class I\n"
    "  Small, light airplanes such as\n"
    "\tLight utility\n"
    "\tPrimary trainer\n"
    "\tLight observation\n"
    "\n"
    "Class II\n"
    "  Medium weight, low-to-medium maneuverability airplanes such as\n"
    "\tHeavy utility/search and rescue\n"
    "\tLight or medium transport/cargo/tanker\n"
    "\tEarly warning/electronic countermeasures/airborne command,\n"
    "\t control, or communications relay\n"
    "\tAntisubmarine\n"
    "\tAssault transport\n"
    "\tReconnaissance\n"
    "\tTactical bomber\n"
    "\tHeavy attack\n"
    "\tTrainer for Class II\n"
    "\n"
    "Class III\n"
    "  Large, heavy, low-to-medium maneuverability airplanes such as\n"
    "\tHeavy transport/cargo/tanker\n"
    "\tHeavy bomber\n"
    "\tPatrol/early warning/electronic countermeasures/airborne command\n"
    "\t control, or communications relay\n"
    "\tTrainer for Class III\n"
    "\n"
    "Class IV\n"
    "  High-maneuverability airplanes such as\n"
    "\tFighter/interceptor\n"
    "\tAttack\n"
    "\tTactical reconnaissance\n"
    "\tObservation\n"
    "\tTrainer for Class IV\n";

// The constructor builds one motion radio and one criterion choice for each group index from 0 to
// kMotions - 1. ChartIndex casts the chosen motion to CHART_GROUP, so the motions must be exactly
// the criteria groups.
static_assert(StabilityGroup::kMotions == kCriteriaGroups, "one motion button per criteria group");

// These are positions in the lists built below: kMach is "Mach" among the speeds and kUnitNone is
// "[-]" among the units. Reordering either list means changing them.
constexpr int kMach = 3;
constexpr int kUnitNone = 3;
constexpr int kLabelSize = 12;

// Like every helper here, this creates the widget with new, so it becomes a child of the FLTK
// group currently open, which owns and later deletes it.
Fl_Button* toggle(int x, int y, int w, int h, const char* label, int on = 0) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  b->type(FL_TOGGLE_BUTTON);
  b->labelsize(kLabelSize);
  b->value(on);
  return b;
}

// FLTK keeps radio buttons exclusive only among siblings of one parent, which is why each radio
// set below is built inside its own pack.
Fl_Button* radio(int x, int y, int w, int h, const char* label, int on = 0) {
  Fl_Button* b = new Fl_Round_Button(x, y, w, h, label);
  b->type(FL_RADIO_BUTTON);
  b->labelsize(kLabelSize);
  b->value(on);
  return b;
}

// Fl_Pack lines up its children while drawing and can resize them and itself; draw() restores
// fixed sizes before each draw.
Fl_Pack* pack(int x, int y, int w, int h, const char* label, bool horizontal, int spacing = 0) {
  Fl_Pack* p = new Fl_Pack(x, y, w, h, label);
  if (horizontal) p->type(Fl_Pack::HORIZONTAL);
  p->spacing(spacing);
  p->labelsize(kLabelSize);
  return p;
}

// A step of 0 leaves typed values unrounded, while a step of 0.1 rounds them to tenths.
Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                            double value) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, w, h, label);
  v->range(lo, hi);
  v->step(step);
  v->value(value);
  show_field_value(v);
  v->labelsize(kLabelSize);
  v->textsize(kLabelSize);
  return v;
}

Fl_Choice* choice(int x, int y, int w, int h, const char* label, const char* const* items, int n) {
  Fl_Choice* c = new Fl_Choice(x, y, w, h, label);
  c->align(FL_ALIGN_TOP_LEFT);
  c->labelsize(kLabelSize);
  c->textsize(kLabelSize);
  for (int i = 0; i < n; ++i) {
    // A '/' in a menu text would open a submenu: escape it.
    std::string text;
    for (const char* p = items[i]; *p; ++p) {
      // A backslash is itself the escape character, so it is doubled as well. For example,
      // "n/alpha" is added as "n\/alpha" and still shown as "n/alpha".
      if (*p == '/' || *p == '\\') text += '\\';
      text += *p;
    }
    c->add(text.c_str());
  }
  // Every choice starts with its first item selected, index 0.
  c->value(0);
  return c;
}

// The titles of a group's charts, in index order.
std::vector<const char*> chart_titles(CHART_GROUP group) {
  // ChartIndex adds a chosen item's position to chart_group_first. Titles are therefore collected
  // in table order, and position i here must be the group's i-th row.
  std::vector<const char*> titles;
  for (const CHART_ROW& r : kChartTable)
    if (r.group == group) titles.push_back(r.title);
  return titles;
}

// Returns the index of the first pressed button, skipping null entries. With none pressed it
// returns 0, so the readers below never get a negative index.
int chosen(Fl_Button* const* buttons, int n) {
  for (int i = 0; i < n; ++i) {
    if (buttons[i] && buttons[i]->value()) return i;
  }
  return 0;
}

// Writes values directly, bypassing radio logic and running no callbacks; every entry must be
// non-null.
void set_radio(Fl_Button* const* buttons, int n, int which) {
  for (int i = 0; i < n; ++i) buttons[i]->value(i == which ? 1 : 0);
}

// Every view button is 35 by 35, the size draw() restores.
Fl_Button* view_button(int x, int y, const char* label, int label_size = 14) {
  Fl_Button* b = new Fl_Button(x, y, 35, 35, label);
  b->labelsize(label_size);
  return b;
}

}  // namespace

const char* StabilityGroup::ClassDescription() { return kClassDescription; }

// The group is built at the origin and each child at fixed coordinates; the final position() call
// moves the group, and every child with it, to (x, y).
StabilityGroup::StabilityGroup(int x, int y, int w, int h, const char* label) : Fl_Group(0, 0, w, h, label) {
  // ---------------------------------------------------------- chart area
  Fl_Group* frame = new Fl_Group(2, 172, 818, 537);
  frame->box(FL_ENGRAVED_FRAME);
  Fl_Group* inner = new Fl_Group(12, 180, 728, 483);
  inner->box(FL_THIN_DOWN_FRAME);
  title_box = new Fl_Box(40, 187, 650, 25, "Title");
  title_box->labelsize(20);
  Fl_Group* chart_group = new Fl_Group(20, 215, 710, 438);
  chart = new Plot2D(23, 218, 705, 433);
  chart->end();
  chart_group->end();
  inner->end();
  // The grid switches are toggles rather than radios, so both grids can be on at once.
  Fl_Pack* grid_pack = pack(750, 607, 60, 40, nullptr, false);
  x_grid = toggle(750, 607, 60, 20, "X grid");
  y_grid = toggle(750, 627, 60, 20, "Y grid");
  grid_pack->end();
  legend = toggle(750, 572, 60, 20, "Legend", 1);
  background_pack = pack(96, 681, 120, 20, "Background", true);
  background_pack->align(FL_ALIGN_LEFT);
  black = radio(96, 681, 60, 20, "Black");
  black->color(FL_BLACK);
  black->labelcolor(FL_WHITE);
  white = radio(156, 681, 60, 20, "White", 1);
  background_pack->end();
  fitting_pack = pack(538, 681, 132, 21, "Fitting", true);
  fitting_pack->align(FL_ALIGN_LEFT);
  fit_default = radio(538, 681, 64, 20, "Default");
  fit_data = radio(602, 681, 68, 20, "To data", 1);
  // Switching fitting mode clears the pan and zoom counters through ResetView.
  fit_default->callback(OnFitting, this);
  fit_data->callback(OnFitting, this);
  fitting_pack->end();
  view_reset = view_button(760, 665, "@square");
  view_reset->callback(OnViewReset, this);
  Fl_Pack* vertical = pack(761, 348, 35, 155, nullptr, false, 5);
  pan_up = view_button(761, 348, "@+28->");
  zoom_y_in = view_button(761, 388, "+", 30);
  zoom_y_out = view_button(761, 428, "@line");
  pan_down = view_button(761, 468, "@+22->");
  vertical->end();
  Fl_Pack* horizontal = pack(290, 667, 155, 35, nullptr, true, 5);
  pan_left = view_button(290, 667, "@+24->");
  zoom_x_out = view_button(330, 667, "@line");
  zoom_x_in = view_button(370, 667, "+", 30);
  pan_right = view_button(410, 667, "@+2->");
  horizontal->end();
  frame->end();

  // ------------------------------------------------------ parameter area
  Fl_Group* params = new Fl_Group(2, 3, 818, 165);
  params->box(FL_ENGRAVED_FRAME);
  v_min = value_input(200, 49, 51, 25, "Airspeed range:   Vmin [m/s]:", 0, 1000, 0.1, 100);
  v_max = value_input(330, 49, 51, 25, "Vmax [m/s]:", 0, 1000, 0.1, 200);
  v_step = value_input(460, 49, 51, 25, "V step [m/s]", 0, 1000, 0, 10);
  h_min = value_input(200, 17, 51, 25, "Altitude range:      H min [m]", 0, 1000, 0, 0);
  h_max = value_input(330, 17, 51, 25, "H max [m]:", 0, 1000, 0, 5000);
  h_step = value_input(460, 17, 51, 25, "H step [m]", 0, 1000, 0, 1000);
  v_min->callback(OnVmin, this);
  v_max->callback(OnVmax, this);
  h_min->callback(OnHmin, this);
  h_max->callback(OnHmax, this);
  // A pair is put in order when its entry is finished (Enter or the focus
  // leaving), never while a number is being typed.
  for (Fl_Value_Input* bound : {v_min, v_max, h_min, h_max}) bound->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  Fl_Box* separator = new Fl_Box(22, 86, 764, 2, "One airspeed/altitude case:");
  separator->box(FL_THIN_UP_BOX);
  separator->align(FL_ALIGN_BOTTOM_LEFT);
  separator->labelsize(kLabelSize);
  aileron = value_input(506, 120, 44, 24, "Aileron deflection for roll rate test [deg]:", 0, 50, 0.1, 20);
  v_point = value_input(200, 105, 51, 25, "Airspeed  [m/s]:", 0, 1000, 0.1, 100);
  h_point = value_input(200, 135, 51, 25, "Altitude [m]:", 0, 1000, 0, 5000);
  // OnLqr and OnLoopSwitch keep the LQR switch and the pilot/SAS switches from being on at the
  // same time.
  lqr = toggle(640, 14, 140, 20, "LQR - Closed Loop");
  lqr->callback(OnLqr, this);
  Fl_Box* pilot_caption = new Fl_Box(528, 37, 114, 20, "Pilot in the Loop :");
  pilot_caption->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
  pilot_caption->labelsize(kLabelSize);
  Fl_Box* sas_caption = new Fl_Box(540, 60, 95, 20, "SAS :");
  sas_caption->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
  sas_caption->labelsize(kLabelSize);
  const char* axes[3] = {"Pitch", "Roll", "Yaw"};
  for (int i = 0; i < 3; ++i) {
    pilot[i] = toggle(640 + 50 * i, 37, 40, 20, axes[i]);
    sas[i] = toggle(640 + 50 * i, 60, 40, 20, axes[i]);
    pilot[i]->callback(OnLoopSwitch, this);
    sas[i]->callback(OnLoopSwitch, this);
  }
  aero_pack = pack(668, 105, 143, 18, "Active Aero data:", true);
  aero_pack->align(FL_ALIGN_LEFT);
  aero[0] = radio(672, 105, 45, 18, "1st", 1);
  aero[1] = radio(710, 105, 45, 18, "2nd");
  aero[2] = radio(754, 105, 48, 18, "Both");
  aero_pack->end();
  airspeed_pack = pack(668, 135, 94, 18, "Airspeed type:", true);
  airspeed_pack->align(FL_ALIGN_LEFT);
  airspeed[0] = radio(674, 135, 45, 18, "TAS", 1);
  airspeed[1] = radio(714, 135, 45, 18, "CAS");
  airspeed_pack->end();
  params->end();

  // --------------------------------------------------------- button area
  Fl_Group* buttons = new Fl_Group(824, 3, 195, 165);
  buttons->box(FL_ENGRAVED_FRAME);
  start = toggle(842, 18, 162, 24, "START stability analysis");
  show_results = new Fl_Button(842, 52, 161, 24, "Show results");
  show_results->labelsize(kLabelSize);
  Fl_Box* button_separator = new Fl_Box(842, 84, 166, 2);
  button_separator->box(FL_THIN_UP_BOX);
  compute_point = toggle(842, 96, 162, 24, "Compute one point");
  show_point = new Fl_Button(842, 132, 161, 24, "Show results");
  show_point->labelsize(kLabelSize);
  buttons->end();

  // --------------------------------------------------- chart choice area
  Fl_Group* choices = new Fl_Group(824, 172, 195, 537);
  choices->box(FL_ENGRAVED_FRAME);
  kind_pack = pack(841, 184, 161, 78, nullptr, false);
  kind[0] = radio(841, 184, 161, 26, "Stability Criteria", 1);
  kind[1] = radio(841, 210, 161, 26, "Stability Characteristics");
  kind[2] = radio(841, 236, 161, 26, "Trim Results");
  kind_pack->end();
  Fl_Box* choice_separator = new Fl_Box(841, 279, 161, 2);
  choice_separator->box(FL_ENGRAVED_FRAME);
  criteria_group = new Fl_Group(841, 286, 162, 364);
  const char* classes[] = {"Class I", "Class II", "Class III", "Class IV"};
  class_choice = choice(841, 306, 123, 25, "       Class", classes, 4);
  class_help = new Fl_Button(978, 306, 25, 25, "?");
  class_help->labelsize(16);
  class_help->callback(OnClassHelp, this);
  motion_pack = pack(841, 371, 161, 180, "Motion", false);
  motion_pack->align(FL_ALIGN_TOP_LEFT);
  const char* motions[kMotions] = {"Phugoid", "Short Period", "Dutch Roll", "Roll", "Spiral", "Roll-Spiral"};
  for (int i = 0; i < kMotions; ++i) motion[i] = radio(841, 371 + 30 * i, 161, 30, motions[i], i == 0);
  motion_pack->end();
  const char* const criteria_labels[kMotions] = {"Criteria - Phugoid",   "Criteria - Short Period",
                                                 "Criteria - Dutch Roll", "Criteria - Roll Rate",
                                                 "Criteria - Spiral",     "Criteria - Roll-Spiral"};
  // All criterion choices share one place on screen, and each lists one group's titles. Only the
  // current motion's choice is visible: the first one here, and afterwards whichever
  // ShowChartLists picks.
  for (int i = 0; i < kMotions; ++i) {
    const std::vector<const char*> titles = chart_titles(static_cast<CHART_GROUP>(i));
    // As wide as the side allows, its text a size smaller than the captions:
    // the longest criterion's name fits.
    criterion[i] = choice(833, 601, 182, 25, criteria_labels[i], titles.data(), static_cast<int>(titles.size()));
    criterion[i]->textsize(kLabelSize - 2);
  }
  for (int i = 1; i < kMotions; ++i) criterion[i]->hide();
  criteria_group->end();
  characteristics_pack = pack(840, 305, 162, 319, "Stability Characteristics", false);
  characteristics_pack->align(FL_ALIGN_TOP_LEFT);
  const std::vector<const char*> characteristics = chart_titles(CHART_CHARACTERISTIC);
  // characteristics[i] is read for each i below kCharacteristics, so the table needs at least that
  // many characteristic rows. The same holds for trim rows and kTrimItems.
  for (int i = 0; i < kCharacteristics; ++i) characteristic[i] = radio(840, 308 + 27 * i, 161, 26, characteristics[i], i == 0);
  characteristics_pack->end();
  characteristics_pack->hide();
  trim_pack = pack(841, 306, 161, 290, "Trim Results", false);
  trim_pack->align(FL_ALIGN_TOP_LEFT);
  const std::vector<const char*> trims = chart_titles(CHART_TRIM);
  for (int i = 0; i < kTrimItems; ++i) trim[i] = radio(841, 307 + 25 * i, 161, 26, trims[i], i == 0);
  trim_pack->end();
  trim_pack->hide();
  select_x = new Fl_Group(840, 675, 160, 25, "Select 'X' variable");
  select_x->align(FL_ALIGN_TOP_LEFT);
  select_x->labelsize(kLabelSize);
  const char* speeds[] = {"TAS", "EAS", "CAS", "Mach"};
  const char* units[] = {"m/s", "km/h", "knots", "[-]"};
  speed_choice = choice(840, 675, 80, 25, nullptr, speeds, 4);
  unit_choice = choice(920, 675, 80, 25, nullptr, units, 4);
  select_x->end();
  choices->end();

  // Closes this group, so widgets created afterwards are not added to it.
  end();
  position(x, y);
}

// All widgets are children of this group, and Fl_Group's destructor deletes them.
StabilityGroup::~StabilityGroup() = default;

// ------------------------------------------------------------- callbacks

void StabilityGroup::OnVmin(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  // Both bound callbacks of a pair make the same call, so finishing either entry puts the pair in
  // order.
  order_range_pair(g->v_min, g->v_max);
}

void StabilityGroup::OnVmax(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  order_range_pair(g->v_min, g->v_max);
}

void StabilityGroup::OnHmin(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  order_range_pair(g->h_min, g->h_max);
}

void StabilityGroup::OnHmax(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  order_range_pair(g->h_min, g->h_max);
}

void StabilityGroup::OnLqr(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  for (int i = 0; i < 3; ++i) {
    // Turning LQR on clears and locks all six loop switches. Turning it off only unlocks them and
    // leaves them off.
    if (g->lqr->value()) {
      g->pilot[i]->value(0);
      g->sas[i]->value(0);
      g->pilot[i]->deactivate();
      g->sas[i]->deactivate();
    } else {
      g->pilot[i]->activate();
      g->sas[i]->activate();
    }
  }
}

void StabilityGroup::OnLoopSwitch(Fl_Widget*, void* self) {
  StabilityGroup* g = static_cast<StabilityGroup*>(self);
  bool any = false;
  // Any pilot or SAS switch being on clears and locks LQR, which is unlocked again only when all
  // six are off. value() runs no callback, so the two handlers never trigger each other.
  for (int i = 0; i < 3; ++i) any = any || g->pilot[i]->value() || g->sas[i]->value();
  if (any) {
    g->lqr->value(0);
    g->lqr->deactivate();
  } else {
    g->lqr->activate();
  }
}

void StabilityGroup::OnClassHelp(Fl_Widget*, void* self) { static_cast<StabilityGroup*>(self)->ShowClassDescription(); }

// Both the reset button and the fitting radios end up in ResetView.
void StabilityGroup::OnViewReset(Fl_Widget*, void* self) { static_cast<StabilityGroup*>(self)->ResetView(); }

void StabilityGroup::OnFitting(Fl_Widget*, void* self) { static_cast<StabilityGroup*>(self)->ResetView(); }

// Zeroes the counters that ApplyViewButtons steps, returning the chart to its base view.
void StabilityGroup::ResetView() { chart->zoom_x = chart->zoom_y = chart->pan_x = chart->pan_y = 0; }

void StabilityGroup::ShowClassDescription() {
  // Without a text window nothing happens. The buffer is cleared first so repeated presses don't
  // stack copies of the text.
  if (!text_window) return;
  text_window->Clear();
  text_window->text_buffer->append(kClassDescription);
  text_window->Show();
}

// ------------------------------------------------------- handler's reads

int StabilityGroup::ChartKind() const { return chosen(kind, 3); }
int StabilityGroup::Motion() const { return chosen(motion, kMotions); }
int StabilityGroup::Characteristic() const { return chosen(characteristic, kCharacteristics); }
int StabilityGroup::TrimItem() const { return chosen(trim, kTrimItems); }
int StabilityGroup::AircraftClass() const { return class_choice->value(); }
int StabilityGroup::SpeedKind() const { return speed_choice->value(); }
int StabilityGroup::SpeedUnit() const { return unit_choice->value(); }
// Fitting is 1 for "To data" and 0 for "Default"; Background is 1 for White and 0 for Black.
int StabilityGroup::Fitting() const { return fit_data->value() ? 1 : 0; }
int StabilityGroup::Background() const { return white->value() ? 1 : 0; }
int StabilityGroup::AeroSet() const { return chosen(aero, 3); }
int StabilityGroup::AirspeedType() const { return chosen(airspeed, 2); }

int StabilityGroup::ChartIndex() const {
  // Example: kind 0 with motion 1 and the third item of criterion[1] gives chart_group_first(1) +
  // 2. Kinds 1 and 2 instead add their radio's index to their own group's first chart.
  switch (ChartKind()) {
    case 1: return chart_group_first(CHART_CHARACTERISTIC) + Characteristic();
    case 2: return chart_group_first(CHART_TRIM) + TrimItem();
    default: break;
  }
  const int m = Motion();
  return criterion[m]->value() + chart_group_first(static_cast<CHART_GROUP>(m));
}

// ------------------------------------------------- per-pass adjustments

void StabilityGroup::ApplySpeedChoice() {
  // menu() is const, so the "[-]" item is cast to change its visibility. For Mach it is shown,
  // selected and the unit list locked. For any other speed, a "[-]" still selected becomes item 0
  // (m/s) before the item is hidden again.
  Fl_Menu_Item* none = const_cast<Fl_Menu_Item*>(&unit_choice->menu()[kUnitNone]);
  if (speed_choice->value() == kMach) {
    none->show();
    unit_choice->value(kUnitNone);
    unit_choice->deactivate();
  } else {
    unit_choice->activate();
    if (unit_choice->value() == kUnitNone) unit_choice->value(0);
    none->hide();
  }
}

void StabilityGroup::ShowChartLists() {
  const int k = ChartKind();
  // For kind 0, only the current motion's criterion list is visible. Other kinds hide the criteria
  // and force "Default" fitting with setonly, which runs no callback and so leaves the view
  // counters alone, then lock the fitting radios.
  if (k == 0) {
    criteria_group->show();
    for (int i = 0; i < kMotions; ++i) {
      if (i == Motion()) {
        criterion[i]->show();
      } else {
        criterion[i]->hide();
      }
    }
    fitting_pack->activate();
  } else {
    criteria_group->hide();
    fit_default->setonly();
    fitting_pack->deactivate();
  }
  if (k == 1) {
    characteristics_pack->show();
  } else {
    characteristics_pack->hide();
  }
  if (k == 2) {
    trim_pack->show();
  } else {
    trim_pack->hide();
  }
}

void StabilityGroup::SetSpeedAxis(int has_speed_axis) {
  if (has_speed_axis) {
    select_x->activate();
  } else {
    select_x->deactivate();
  }
}

void StabilityGroup::SetPowerUnit(int status) {
  // Trim items 0 and 3 are never both active: a nonzero status enables item 0 and disables item 3,
  // and zero does the reverse.
  if (status) {
    trim[0]->activate();
    trim[3]->deactivate();
  } else {
    trim[0]->deactivate();
    trim[3]->activate();
  }
}

void StabilityGroup::ApplyAeroSet(int has_second_set) {
  // Without a second set, "1st" is forced on and the set radios are locked, so AeroSet reads 0
  // below and the loop switches stay usable.
  if (!has_second_set) {
    set_radio(aero, 3, 0);
    aero_pack->deactivate();
  } else {
    aero_pack->activate();
  }
  Fl_Button* switches[7] = {lqr, pilot[0], pilot[1], pilot[2], sas[0], sas[1], sas[2]};
  // With "Both" chosen, every loop switch, LQR included, is turned off and locked. Any other
  // choice unlocks them without turning them back on.
  const bool both = AeroSet() == 2;
  for (Fl_Button* b : switches) {
    if (both) {
      b->value(0);
      b->deactivate();
    } else {
      b->activate();
    }
  }
}

void StabilityGroup::ApplyViewButtons() {
  // Each row ties a button to the counter it moves and to its step: up, right and zoom in add 1,
  // while down, left and zoom out subtract 1.
  struct STEP {
    Fl_Button* button;
    int* counter;
    int step;
  } steps[] = {{pan_up, &chart->pan_y, 1},     {zoom_y_in, &chart->zoom_y, 1},  {zoom_y_out, &chart->zoom_y, -1},
               {pan_down, &chart->pan_y, -1},  {pan_left, &chart->pan_x, -1},   {zoom_x_out, &chart->zoom_x, -1},
               {zoom_x_in, &chart->zoom_x, 1}, {pan_right, &chart->pan_x, 1}};
  for (const STEP& s : steps) {
    if (button_latch::pressed(s.button)) *s.counter += s.step;
  }
}

void StabilityGroup::draw() {
  // The packs and buttons get their fixed sizes back before Fl_Group::draw, because Fl_Pack layout
  // can change them while drawing.
  background_pack->size(120, 20);
  fitting_pack->size(120, 20);
  x_grid->size(60, 20);
  y_grid->size(60, 20);
  legend->size(60, 20);
  for (Fl_Button* b : {pan_up, zoom_y_in, zoom_y_out, pan_down, pan_left, zoom_x_out, zoom_x_in, pan_right})
    b->size(35, 35);
  Fl_Group::draw();
}
