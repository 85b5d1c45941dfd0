// The LQR design tab (LQRgroup) and its gain chart (LQR_GRAPH).
//
// LQRgroup holds the widgets with which the user sets up the regulator
// design over the flight envelope: the altitude and airspeed grid, one extra
// flight condition, the weights Q, R and rho, the gain file name, the
// design and save buttons, and the chart of the design points with a legend
// picture beside it. The tab holds no data; the application copies its
// values to and from the configuration and the aircraft data and polls its
// buttons once per pass. Positions are relative to the tab's corner; the
// builder moves the tab to the position it is given.
//
// LQR_GRAPH draws one single-point curve per design point on the tab's
// chart panel: altitude [m] against Mach number, TAS, EAS or IAS [m/s],
// colour and marker by the point's trim status. It reads the application's
// table of regulator output records (FCS_OUT) through the location of the
// table pointer and the location of its record count; the curve arrays point
// into that table and are rebuilt by every SetPoints.
#pragma once

#include <FL/Fl_Group.H>

#include <cstddef>

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Image;
class Fl_Input;
class Fl_Output;
class Fl_Pack;
class Fl_Value_Input;
class Fl_Widget;
class GRAPH2D_CLASS;
struct FCS_OUT;

class LQRgroup : public Fl_Group {
 public:
  static constexpr int kQCount = 8;
  static constexpr int kRCount = 3;

  LQRgroup(int x, int y, int w, int h, const char* label = nullptr);
  ~LQRgroup() override;

  // ---- widgets, in creation order
  Fl_Group* ranges_group = nullptr;
  Fl_Value_Input* h_min = nullptr;   // "Altitude range:      H min [m]"
  Fl_Value_Input* h_max = nullptr;   // "H max [m]:"
  Fl_Value_Input* h_step = nullptr;  // "H step [m]"
  Fl_Value_Input* v_min = nullptr;   // "Airspeed range:   Vmin [m/s]:"
  Fl_Value_Input* v_max = nullptr;   // "Vmax [m/s]:"
  Fl_Value_Input* v_step = nullptr;  // "V step [m/s]"
  Fl_Box* ranges_separator = nullptr;
  Fl_Value_Input* point_v = nullptr;  // "Airspeed  [m/s]:" (one point)
  Fl_Value_Input* point_h = nullptr;  // "Altitude [m]:" (one point)
  Fl_Box* point_box = nullptr;        // "   One airspeed/altitude case:"
  Fl_Button* save_fcs = nullptr;      // "Save FCS"
  Fl_Output* fcs_file = nullptr;      // "FCS file name: "
  Fl_Button* browse = nullptr;        // "Browse ..." (hidden, inactive)
  Fl_Group* actions_group = nullptr;
  Fl_Button* create_matrices = nullptr;     // "Create matrices"
  Fl_Button* grid_results = nullptr;        // "Show results" (grid)
  Fl_Box* actions_separator = nullptr;
  Fl_Button* compute_point = nullptr;       // "Compute one point"
  Fl_Button* point_results = nullptr;       // "Show results" (one point)
  Fl_Group* weights_group = nullptr;
  Fl_Pack* q_pack = nullptr;                // "Q vector"
  Fl_Value_Input* q[kQCount] = {};          // "Q[1]:" .. "Q[8]:"
  Fl_Pack* r_pack = nullptr;                // "R vector"
  Fl_Value_Input* r[kRCount] = {};          // "R[1]:" .. "R[3]:"
  Fl_Input* r_spacer = nullptr;
  Fl_Value_Input* rho = nullptr;            // "Rho:"
  Fl_Button* save_options = nullptr;        // "Save options"
  Fl_Box* legend_box = nullptr;
  GRAPH2D_CLASS* graph = nullptr;           // "graph", the tab's resizable widget
  Fl_Group* x_var_group = nullptr;
  Fl_Choice* x_var = nullptr;               // "Envelope X var."
};

// The legend picture "lqr_legend.gif" (our own drawing, PNG data), made on
// the first call and kept for the rest of the run.
Fl_Image* lqr_legend_image();

// Range inputs, when released: a value on the wrong side of the other
// swaps the pair (order_range_pair). data: the tab.
void lqr_hmin_cb(Fl_Widget* w, void* data);
void lqr_hmax_cb(Fl_Widget* w, void* data);
void lqr_vmin_cb(Fl_Widget* w, void* data);
void lqr_vmax_cb(Fl_Widget* w, void* data);
// "Browse ...": the chooser "Select the FCS file name:" ("*.out") from the
// field's text; the chosen name goes into "FCS file name: ".
void lqr_browse_cb(Fl_Widget* w, void* data);

class LQR_GRAPH {
 public:
  // Speed kinds of the horizontal axis ("Envelope X var." index).
  enum { SPEED_MACH = 0, SPEED_TAS = 1, SPEED_EAS = 2, SPEED_IAS = 3 };

  // Allocated zero-filled and traced as "(unknown)".
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  // panel may be null (curves are still built). table and count are the
  // locations of the owner's table pointer and of its record count. The
  // panel's "Legend" button is switched off and hidden: the picture beside
  // the chart is the legend.
  LQR_GRAPH(GRAPH2D_CLASS* panel, FCS_OUT* const* table, const int* count);
  // Releases the arrays without touching the panel, which the program may
  // have destroyed first.
  ~LQR_GRAPH();
  LQR_GRAPH(const LQR_GRAPH&) = delete;
  LQR_GRAPH& operator=(const LQR_GRAPH&) = delete;

  // One one-point curve per record of the table: the record count comes
  // from the table's own count (the grid sizes are kept for the record
  // only); a missing or empty table leaves the chart without curves.
  void SetPoints(int nV, int nH, int speed_kind);
  // Titles, per-curve styles and the picture.
  void Draw();
  // Lets go of the panel's curves, then releases the curve arrays (traced).
  void ClearArrays();

  int nH = 0, nV = 0;
  GRAPH2D_CLASS* pPanel = nullptr;
  FCS_OUT* const* ppTable = nullptr;  // location of the owner's table pointer
  const int* pnTable = nullptr;       // location of its record count
  FCS_OUT* pTable = nullptr;          // the table of the last SetPoints
  int* N = nullptr;
  const double** Xwyn = nullptr;
  const double** Ywyn = nullptr;
  int* iColor = nullptr;
  int* iStyl = nullptr;
  int* iCentr = nullptr;
  int iCount = 0;
  int iSpeedKind = 0;

 private:
  void Release();
};
