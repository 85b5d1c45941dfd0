/*
 * Builds three tabs of flight-control settings: basic surface parameters, the pilot tab's three
 * channels, and the SAS tab with its actuators. Each tab is a schema picture beside framed numeric
 * inputs with unit texts, plus Cancel and Apply buttons. Pictures are decoded once from embedded
 * PNG data and shared through function-local statics. Each constructor builds its children at the
 * group's origin and then moves the group, so all literal coordinates are relative to the tab's
 * corner. The inputs only hold values; nothing in this file reads them or attaches callbacks.
 */
#include "panels/fcs_groups.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>

#include "foundation/gui/widget_helpers.h"
#include "panels/fcs_picture_bytes.h"

namespace {

constexpr int kLabelSize = 12;
constexpr Fl_Color kValueColour = 96;
constexpr int kInputW = 70, kInputH = 24;
constexpr int kRow = 28;  // vertical pitch of the inputs inside a frame

// The symbol letters of the parameter names, drawn in the normal font.
constexpr const char* kTau = "\xcf\x84";    // τ
constexpr const char* kOmega = "\xcf\x89";  // ω
constexpr const char* kZeta = "\xce\xb6";   // ζ

// Range limits, step and initial value of one input, in the order written in the brace lists
// below.
struct INPUT_SPEC {
  double lo, hi, step, value;
};

// Every parameter input is 70 by 24, bold, with range and step set before the initial value.
Fl_Value_Input* param_input(int x, int y, const char* label, const INPUT_SPEC& s) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, kInputW, kInputH, label);
  v->labelsize(kLabelSize);
  v->textfont(FL_HELVETICA_BOLD);
  v->textcolor(kValueColour);
  v->range(s.lo, s.hi);
  v->step(s.step);
  v->value(s.value);
  show_field_value(v);
  refuse_unusable_entries(v);
  return v;
}

// The plain box with the unit text right of an input.
Fl_Box* unit_box(int x, int y, int w, const char* text) {
  Fl_Box* b = new Fl_Box(x, y, w, kInputH, text);
  b->labelsize(kLabelSize);
  b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return b;
}

Fl_Group* frame_group(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_ENGRAVED_FRAME);
  g->labelsize(kLabelSize);
  g->align(FL_ALIGN_TOP_LEFT);
  return g;
}

// FL_ALIGN_CLIP cuts an image larger than the box instead of drawing over its neighbours; the box
// does not own or free the image.
Fl_Box* picture_box(int x, int y, int w, int h, Fl_Image* image) {
  Fl_Box* b = new Fl_Box(x, y, w, h);
  b->image(image);
  b->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return b;
}

// Decodes on the first call and returns the same image after that; the bytes come from data, and
// name only labels the image.
Fl_Image* png(Fl_PNG_Image*& cache, const char* name, const unsigned char* data, int size) {
  if (!cache) cache = new Fl_PNG_Image(name, data, size);
  return cache;
}

// Both buttons become children of whichever group is open when this is called.
void buttons(Fl_Button*& cancel, Fl_Button*& apply, int cx, int cy, int cw, int ch, int ax, int ay, int aw,
             int ah) {
  cancel = new Fl_Button(cx, cy, cw, ch, "Cancel");
  apply = new Fl_Button(ax, ay, aw, ah, "Apply");
}

// One surface frame of the basic tab: A, B, lag time, sine correction.
void surface_frame(CTRL_SURFACE_INPUTS& s, int y, const char* label, double a_default, int tau_label_size) {
  // Static because the input keeps the label pointer; all three surface frames share the buffer
  // and fill it with the same text.
  static char tau_label[8];
  std::snprintf(tau_label, sizeof tau_label, "%s:", kTau);
  s.group = frame_group(765, y, 235, 127, label);
  // Inputs sit at x 799 and unit boxes at 872. Rows step by kRow + 2 = 30, so the four rows start
  // at y + 8, + 38, + 68 and + 98 inside the 127-high frame.
  const int x = 799, ux = 872, uw = 125;
  int row = y + 8;
  s.a = param_input(x, row, "A:", {-90, 90, 0.1, a_default});
  unit_box(ux, row, uw, "- [deg]");
  row += kRow + 2;
  s.b = param_input(x, row, "B:", {-9999, 9999, 0.1, 0});
  unit_box(ux, row, uw, "- [deg]");
  row += kRow + 2;
  s.delay = param_input(x, row, tau_label, {0, 10, 0.01, 0.05});
  // The elevator frame passes 15 for this label, the other two pass kLabelSize (12).
  s.delay->labelsize(tau_label_size);
  unit_box(ux, row, uw, "- lag time [s]");
  row += kRow + 2;
  s.sin_corr = param_input(x, row, "S:", {0, 10, 0.01, 0.2});
  unit_box(ux, row, uw, "- sin correction [-]");
  s.group->end();
}

// One channel of the pilot tab at vertical offset dy (0, 235, 470).
void pilot_channel(PILOT_CHANNEL_INPUTS& c, int dy, const char* label, Fl_Image* image, double tau1_max) {
  // Static because each input keeps its label pointer; the three channels share these buffers,
  // which are refilled with the same text on every call.
  static char t1[8], t2[8], t3[8], om[8], ze[8];
  std::snprintf(t1, sizeof t1, "%s1", kTau);
  std::snprintf(t2, sizeof t2, "%s2", kTau);
  std::snprintf(t3, sizeof t3, "%s3", kTau);
  std::snprintf(om, sizeof om, "%s", kOmega);
  std::snprintf(ze, sizeof ze, "%s", kZeta);

  // Each channel group is 230 high, so dy steps of 235 leave a 5-pixel gap between channels.
  c.group = new Fl_Group(5, 5 + dy, 894, 230, label);
  c.group->box(FL_THIN_UP_BOX);
  c.group->labelfont(FL_HELVETICA_BOLD);
  c.group->labelsize(kLabelSize);
  c.group->align(FL_ALIGN_TOP_RIGHT | FL_ALIGN_INSIDE);
  c.picture = picture_box(10, 10 + dy, 455, 220, image);

  const int left = 475, right = 690, uw = 112;
  c.motoric = frame_group(left, 36 + dy, 210, 70, "Motoric parameters");
  int row = 44 + dy;
  // Rows in these frames step by kRow (28), not the 30 used in the surface frames.
  c.td = param_input(left + 30, row, "Td", {0, 0.3, 0.01, 0});
  unit_box(left + 102, row, uw - 10, "- delay time [s]");
  row += kRow;
  // tau1_max is the only range that differs per channel: 0.5 s for pitch, 0.2 s for roll and yaw.
  c.tau1 = param_input(left + 30, row, t1, {0.01, tau1_max, 0.001, 0.01});
  unit_box(left + 102, row, uw - 10, "- lag time [s]");
  c.motoric->end();

  c.adaptive = frame_group(right, 36 + dy, 205, 98, "Adaptive parameters");
  row = 44 + dy;
  c.k2 = param_input(right + 26, row, "K2", {0.01, 0.5, 0.001, 0.01});
  unit_box(right + 98, row, 105, "- gain [1]");
  row += kRow;
  c.tau2 = param_input(right + 26, row, t2, {0.01, 0.5, 0.001, 0.01});
  unit_box(right + 98, row, 105, "- lag time [s]");
  row += kRow;
  c.tau3 = param_input(right + 26, row, t3, {0.1, 1, 0.01, 0.1});
  unit_box(right + 98, row, 105, "- lead time [s]");
  c.adaptive->end();

  c.remnant = frame_group(left, 130 + dy, 210, 98, "Remnant parameters");
  row = 138 + dy;
  c.omega = param_input(left + 30, row, om, {1, 10, 0.1, 5});
  unit_box(left + 102, row, uw - 4, "- frequency [1/s]");
  row += kRow;
  c.zeta = param_input(left + 30, row, ze, {1, 10, 0.01, 0.5});
  unit_box(left + 102, row, uw - 10, "- damping [-]");
  row += kRow;
  c.w = param_input(left + 30, row, "W", {0, 1, 0.01, 0.5});
  unit_box(left + 102, row, uw - 10, "- amplitude [1]");
  c.remnant->end();

  c.group->end();
}

}  // namespace

Fl_Image* ctrl_schema_image() {
  // Each image has its own static pointer, so it is decoded at first use and kept until the
  // program ends.
  static Fl_PNG_Image* p = nullptr;
  // The name is only the image's label; Fl_PNG_Image decodes the bytes as PNG.
  return png(p, "TARN_schemat.gif", kCtrlSchemaPng, kCtrlSchemaPng_size);
}
Fl_Image* pilot_pitch_image() {
  static Fl_PNG_Image* p = nullptr;
  return png(p, "pilot_pitch_ctrl.gif", kPilotPitchPng, kPilotPitchPng_size);
}
Fl_Image* pilot_roll_image() {
  static Fl_PNG_Image* p = nullptr;
  return png(p, "pilot_roll_ctrl.gif", kPilotRollPng, kPilotRollPng_size);
}
Fl_Image* pilot_yaw_image() {
  static Fl_PNG_Image* p = nullptr;
  return png(p, "pilot_yaw_ctrl.gif", kPilotYawPng, kPilotYawPng_size);
}
Fl_Image* sas_schema_image() {
  static Fl_PNG_Image* p = nullptr;
  return png(p, "SAS_system.gif", kSasSchemaPng, kSasSchemaPng_size);
}

// ------------------------------------------------------------ basic tab

CtrlParamGroup::CtrlParamGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  title = new Fl_Box(12, 10, 728, 36, "Basic FCS parameters");
  title->labelfont(FL_HELVETICA_BOLD);
  title->labelsize(18);
  picture = picture_box(12, 55, 728, 550, ctrl_schema_image());
  params_group = new Fl_Group(755, 55, 256, 549);
  params_group->box(FL_THIN_UP_BOX);
  // Frames start at y 91, 272 and 458 inside params_group; the default A is -25, -21.5 and -30 deg
  // for elevator, ailerons and rudder.
  surface_frame(elevator, 91, "Elevator parameters", -25, 15);
  surface_frame(ailerons, 272, "Ailerons parameters", -21.5, kLabelSize);
  surface_frame(rudder, 458, "Rudder parameters", -30, kLabelSize);
  params_group->end();
  buttons_group = new Fl_Group(750, 643, 260, 35);
  buttons(cancel, apply, 750, 643, 125, 35, 885, 643, 125, 35);
  buttons_group->end();
  // With the group as its own resizable, every child scales when the tab is resized.
  resizable(this);
  end();
  // Moves the group and all its children from (0, 0) to (X, Y).
  position(X, Y);
}

CtrlParamGroup::~CtrlParamGroup() = default;

// ------------------------------------------------------------ pilot tab

PilotParamGroup::PilotParamGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  // Channels are stacked at dy 0, 235 and 470 on the left; the button column starts at x 905,
  // right of the 894-wide channel groups.
  pilot_channel(pitch, 0, "Pilot pitch control channel", pilot_pitch_image(), 0.5);
  pilot_channel(roll, 235, "Pilot roll control channel", pilot_roll_image(), 0.2);
  pilot_channel(yaw, 470, "Pilot yaw control channel", pilot_yaw_image(), 0.2);
  buttons_group = new Fl_Group(905, 5, 115, 700);
  buttons_group->box(FL_THIN_UP_BOX);
  // Cancel sits above Apply, 50 pixels apart, near the bottom of the column.
  buttons(cancel, apply, 915, 600, 95, 35, 915, 650, 95, 35);
  buttons_group->end();
  end();
  position(X, Y);
}

PilotParamGroup::~PilotParamGroup() = default;

// ------------------------------------------------------------ SAS tab

SASParamGroup::SASParamGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  picture = picture_box(20, 55, 685, 480, sas_schema_image());

  const int x = 790, ux = 862, uw = 140;
  sas_group = new Fl_Group(724, 55, 286, 329, "SAS parameters");
  sas_group->box(FL_THIN_UP_BOX);
  sas_group->labelsize(kLabelSize);
  sas_group->labelfont(FL_HELVETICA_BOLD);
  sas_group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  {
    // Frames start at y 85, 170 and 283; inside each, inputs at x 790 are spaced 28 apart.
    pitch_group = frame_group(734, 85, 265, 66, "Pitch SAS parameter");
    k_q = param_input(x, 92, "KSq:", {0, 0.5, 0.01, 0.1});
    unit_box(ux, 92, uw, "- q gain [rad/(1/s)]");
    range_e = param_input(x, 120, "Range:", {0, 100, 0.1, 5});
    unit_box(ux, 120, uw, "- [%] of deflection");
    pitch_group->end();

    roll_group = frame_group(734, 170, 265, 94, "Roll SAS parameters");
    k_p = param_input(x, 177, "KSp:", {0, 0.5, 0.01, 0});
    unit_box(ux, 177, uw, "- p gain [rad/(1/s)]");
    tau_p = param_input(x, 205, "TauSp:", {0.01, 0.5, 0.001, 0.01});
    unit_box(ux, 205, uw, "- p lag time [s]");
    range_a = param_input(x, 233, "Range:", {0, 100, 0.1, 5});
    unit_box(ux, 233, uw, "- [%] of deflection");
    roll_group->end();

    yaw_group = frame_group(734, 283, 265, 94, "Yaw SAS parameters");
    k_r = param_input(x, 290, "KSr:", {0, 0.5, 0.01, 0});
    unit_box(ux, 290, uw, "- r gain [rad/(1/s)]");
    tau_r = param_input(x, 318, "TauSr:", {0.01, 0.5, 0.001, 0.01});
    unit_box(ux, 318, uw, "- r lag time [s]");
    range_r = param_input(x, 346, "Range:", {0, 100, 0.1, 5});
    unit_box(ux, 346, uw, "- [%] of deflection");
    yaw_group->end();
  }
  sas_group->end();

  buttons_group = new Fl_Group(26, 626, 215, 50);
  buttons(cancel, apply, 31, 638, 95, 33, 136, 637, 95, 34);
  buttons_group->end();

  // Made after sas_group and the buttons, so it is a sibling of both rather than a child.
  actuator_group = new Fl_Group(724, 407, 286, 285, "Actuator parameters");
  actuator_group->box(FL_THIN_UP_BOX);
  actuator_group->labelsize(kLabelSize);
  actuator_group->labelfont(FL_HELVETICA_BOLD);
  actuator_group->align(FL_ALIGN_TOP_LEFT);
  {
    // The aileron and rudder frames are made before the elevator frame, although the elevator
    // frame is placed above them; creation order sets the child and keyboard focus order, not the
    // position.
    aileron_group = frame_group(734, 520, 265, 70, "Aileron");
    act_k_a = param_input(x, 527, "KAa:", {0.1, 2, 0.01, 0.1});
    unit_box(ux, 527, uw, "- gain [1]");
    act_tau_a = param_input(x, 557, "TauAa:", {0.1, 0.8, 0.01, 0.1});
    unit_box(ux, 557, uw, "- lag time [s]");
    aileron_group->end();

    rudder_group = frame_group(734, 612, 265, 70, "Rudder");
    act_k_r = param_input(x, 619, "KAr:", {0.1, 2, 0.01, 0.1});
    unit_box(ux, 619, uw, "- p gain [1]");
    act_tau_r = param_input(x, 649, "TauAr:", {0.1, 0.8, 0.01, 0.1});
    unit_box(ux, 649, uw, "- lag time [s]");
    rudder_group->end();

    elevator_group = frame_group(734, 430, 265, 70, "Elevator");
    act_k_e = param_input(x, 437, "KAe:", {0.1, 2, 0.01, 0.1});
    unit_box(ux, 437, uw, "- gain [1]");
    act_tau_e = param_input(x, 467, "TauAe:", {0.1, 0.8, 0.01, 0.1});
    unit_box(ux, 467, uw, "- lag time [s]");
    elevator_group->end();
  }
  actuator_group->end();
  resizable(this);
  end();
  // Moves the whole tab from its origin to (X, Y) once all children exist.
  position(X, Y);
}

SASParamGroup::~SASParamGroup() = default;
