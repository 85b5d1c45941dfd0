// One engine's panel of the propulsion tab (EngineGroup): position in body
// axes [m], incidence angles alpha and beta [deg], shaft inertias [kg m^2],
// maximum shaft angular velocities [rad/s] and time constants, shown as the
// eleven values of an engine record; a throttle and a thrust slider that
// nothing reads. The panel computes nothing and has no callbacks.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Slider;
class Fl_Value_Input;
struct ENGINE_DATA;

class EngineGroup : public Fl_Group {
 public:
  static constexpr int kFields = 11;  // the values of an engine record

  // Builds the children relative to its corner, then moves to (x, y).
  EngineGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~EngineGroup() override;

  // The eleven inputs in engine-record order: x, y, z, alfa, beta, Ix1, Ix2,
  // Om1max, Om2max, T1max, T2max.
  void Set(const ENGINE_DATA& engine);
  void Get(ENGINE_DATA* engine) const;

  Fl_Slider* throttle = nullptr;  // "Throttle [%]"
  Fl_Slider* thrust = nullptr;    // "Thrust [kN]"
  Fl_Value_Input* fields[kFields] = {};
};
