// EnvelopeGroup: the main window's Envelope tab - the single-altitude search
// of the minimum and maximum airspeed, the envelope up to the theoretical
// ceiling, and its chart. The tab copies values in and out; the work is
// done by the application's envelope handler with the speed-limit search.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Pack;
class Fl_Value_Input;
class Fl_Value_Output;
class Fl_Value_Slider;
class Fl_Widget;
class ENVELOPE_GRAPH;
class GRAPH2D_CLASS;

class EnvelopeGroup : public Fl_Group {
 public:
  EnvelopeGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~EnvelopeGroup() override;

  // 0 first, 1 second aero data set.
  int AeroSet() const;
  // Without a second set: "1st" chosen and the pack inactive.
  void ApplyAeroSet(int has_second_set);

  Fl_Value_Slider* altitude = nullptr;
  Fl_Button* compute = nullptr;
  Fl_Value_Output *tas_min = nullptr, *tas_max = nullptr;
  Fl_Value_Output *ias_min = nullptr, *ias_max = nullptr;
  Fl_Value_Output* mach_max = nullptr;
  Fl_Pack* aero_pack = nullptr;
  Fl_Button* aero[2] = {};
  Fl_Button* compute_envelope = nullptr;
  Fl_Value_Input* altitude_step = nullptr;
  Fl_Check_Button* refining = nullptr;
  Fl_Value_Output* ceiling = nullptr;
  Fl_Choice* variable = nullptr;
  GRAPH2D_CLASS* graph = nullptr;

  // The chart data the variable choice redraws (not owned; set by the owner).
  ENVELOPE_GRAPH* envelope = nullptr;

 private:
  static void OnVariable(Fl_Widget*, void* self);
};
