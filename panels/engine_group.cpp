/*
 * Builds one engine's panel of eleven numeric inputs and two vertical sliders, and copies values
 * between the inputs and an engine record. The constructor lays the widgets out at the group's
 * origin and then moves the finished group. Set and Get walk the same index order through
 * record_value, so the enum, the pointer list and the record's fields must stay in step.
 */
#include "panels/engine_group.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Fill_Slider.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include "aircraft_data/tarn_data.h"
#include "foundation/gui/widget_helpers.h"

namespace {

// Indexes into fields; the order follows the pointer list in record_value, not the on-screen
// layout.
enum { X = 0, Y, Z, ALFA, BETA, IX1, IX2, OM1, OM2, T1, T2 };

// Each input is 65 by 22 and takes values in [-range, range] in steps of 0.01.
Fl_Value_Input* field(int x, int y, const char* label, double range) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, 65, 22, label);
  v->range(-range, range);
  v->step(0.01);
  show_field_value(v);
  refuse_unusable_entries(v);
  return v;
}

Fl_Group* caption(int x, int y, int w, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, 30, label);
  g->labelsize(11);
  g->align(FL_ALIGN_TOP_LEFT);
  return g;
}

// The engine record's values in field order.
double* record_value(ENGINE_DATA& e, int i) {
  // Built on each call, so the returned pointer points into e and is valid as long as e is; i must
  // be below kFields.
  double* v[EngineGroup::kFields] = {&e.x, &e.y, &e.z, &e.alfa, &e.beta, &e.Ix1, &e.Ix2,
                                     &e.Om1max, &e.Om2max, &e.T1max, &e.T2max};
  return v[i];
}

}  // namespace

EngineGroup::EngineGroup(int X_, int Y_, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  Fl_Group* inner = new Fl_Group(1, 3, 353, 239, label);
  inner->align(FL_ALIGN_TOP_LEFT);
  inner->labeltype(FL_NO_LABEL);
  {
    Fl_Value_Slider* t = new Fl_Value_Slider(240, 68, 27, 158, "Throttle [%]");
    t->type(FL_VERT_NICE_SLIDER);
    t->align(FL_ALIGN_TOP);
    t->labelsize(10);
    // bounds(100, 0) puts 100 at the top of the vertical slider and 0 at the bottom.
    t->bounds(100, 0);
    t->step(0.1);
    t->value(10);
    throttle = t;
    Fl_Value_Slider* f = new Fl_Value_Slider(305, 68, 28, 160, "Thrust [kN]");
    f->type(FL_VERT_FILL_SLIDER);
    f->align(FL_ALIGN_TOP);
    f->labelsize(10);
    f->bounds(100, 0);
    f->step(0.1);
    f->value(10);
    thrust = f;

    Fl_Group* g = caption(8, 23, 320, "Coordinates in BC system [m]");
    fields[X] = field(41, 28, "X:  ", 100);
    fields[Y] = field(146, 27, "Y:  ", 100);
    fields[Z] = field(240, 27, "Z:  ", 100);
    g->end();
    // The Greek letters are UTF-8 in the normal font.
    g = caption(8, 67, 212, "Angles of incidence [deg]");
    fields[ALFA] = field(41, 71, "\xCE\xB1: ", 100);
    fields[BETA] = field(146, 71, "\xCE\xB2: ", 100);
    g->end();
    g = caption(8, 109, 213, "Max shaft angular velocity [rad/s]");
    fields[OM1] = field(41, 113, "\xCE\xA9" "1: ", 10000);
    fields[OM2] = field(146, 113, "\xCE\xA9" "2: ", 10000);
    fields[OM1]->color(FL_BACKGROUND_COLOR);
    fields[OM2]->color(FL_BACKGROUND_COLOR);
    g->end();
    g = caption(8, 151, 213, "Moments of inertia [kg m2]");
    fields[IX1] = field(41, 155, "Jx1: ", 10000);
    fields[IX2] = field(146, 155, "Jx2: ", 10000);
    g->end();
    g = caption(8, 194, 213, "Time constant [s]");
    fields[T1] = field(41, 198, "T1: ", 100);
    fields[T2] = field(146, 198, "T2: ", 100);
    g->end();
    Fl_Box* line = new Fl_Box(224, 67, 2, 159);
    line->box(FL_EMBOSSED_FRAME);
  }
  inner->end();
  end();
  resizable(this);
  position(X_, Y_);
}

EngineGroup::~EngineGroup() = default;

void EngineGroup::Set(const ENGINE_DATA& engine) {
  // A local copy is taken because record_value needs a non-const record.
  ENGINE_DATA e = engine;
  for (int i = 0; i < kFields; ++i) fields[i]->value(*record_value(e, i));
}

void EngineGroup::Get(ENGINE_DATA* engine) const {
  // engine must not be null; every one of the eleven record fields is overwritten.
  for (int i = 0; i < kFields; ++i) *record_value(*engine, i) = fields[i]->value();
}
