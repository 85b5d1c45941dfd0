// DATA_VIEW: the logic behind the "Data" tab and the margins tab. For the
// loaded aircraft it turns any of twenty aerodynamic coefficients or
// derivatives of the first, the second or both aerodynamic data sets into
// curves against a chosen flight variable, runs the aerodynamic data checker
// with the user's typical ranges, and computes the stick-fixed static and
// controllability margins [% MAC] against Mach number or angle of attack.
//
// The view owns no widgets: Update / ComputeMargins read the bound tab into a
// plain settings record, build the curves from it (BuildCurves,
// BuildMarginCurves: no toolkit involved, so they run without a display) and
// hand them to the tab's chart panel, which keeps pointers into the view's
// arrays. The curves are valid until the next build, data load or the
// view's destruction. The aircraft is read, never changed.
//
// The application makes one view per data load (the old one is destroyed
// first) and calls it from the data-view refresh, the check-data command and
// the margins handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "aircraft_data/tab_data.h"

class AERODYNAMICS;
class DataAnalyzer;
class DataGroup;
class GEOM_MASS;
class MarginGroup;
struct AIRPLANE_DATA;

// Number of selectable items and of flight variables.
constexpr int kDataViewItems = 20;
constexpr int kDataViewVariables = kFlightVarCount;
// Legend text buffer (19 characters and the terminator).
constexpr int kLegendSize = 20;
// Samples of a family: 31 x values, 7 parameter values.
constexpr int kFamilyPoints = 31;
constexpr int kFamilyCurves = 7;

// The tab's choices, read once per update.
struct DATA_VIEW_SETTINGS {
  int set_choice = 0;  // 0 "1st", 1 "2nd", 2 "Both"
  int item = 0;        // 0..19
  int x_var = 0;       // flight-variable code of the X choice
  int y_var = 0;       // and of the Y choice
  double x_min = 0.1, x_max = 1.5;  // "X var range "
  double y_min = -5, y_max = 20;    // "Y var range "
};

// What an update does to the X and Y choices for the shown table.
struct VARIABLE_CHOICES {
  int x_var = 0;
  int y_var = 0;
  bool x_active = false;
  bool y_active = false;
  bool restrict_items = false;            // only the items in visible[] are shown
  bool visible[kDataViewVariables] = {};  // used with restrict_items
};
// The choices for table t given the present X and Y values. Parameter codes
// outside 0..19 count as no variable.
VARIABLE_CHOICES adjust_variable_choices(const TAB_DATA& t, int x_var, int y_var);

// The variable whose range the Y range pair limits for table t and the X
// and Y choices (as adjusted): the Y choice for a three-variable table, the
// table's other axis for a two-variable one, none (FV_NONE) otherwise.
int data_view_parameter(const TAB_DATA& t, int x_var, int y_var);
// The range a range pair shows for a variable it has not limited before:
// Mach 0.1 to 1.5, angle of attack in degrees -5 to 20, any other variable
// the whole extent of table t's axis for it. False (nothing set) when the
// variable is not one of t's axes.
bool data_view_default_range(const TAB_DATA& t, int code, double* lo, double* hi);

// The margins tab's settings.
struct MARGIN_SETTINGS {
  int kind = 0;        // 0 static, 2 controllability (stick fixed); others plot the static margin
  int mode = 1;        // 0 Mach number on x, 1 angle of attack on x
  int set_choice = 0;  // 0 "1st", 1 "2nd", 2 "Both"
  double alfa_min = 0, alfa_max = 5;    // curve range [deg]
  double mach_min = 0.1, mach_max = 0.5;
};

// The averaging rectangle of the margins tab and its results.
struct AVERAGE_SETTINGS {
  double alfa_min = 0, alfa_max = 5;  // [deg]
  double mach_min = 0.1, mach_max = 0.5;
};
struct MARGIN_AVERAGES {
  bool valid = false;          // false: nothing computed (a message said why)
  int points = 0;              // grid points averaged per set
  double static_margin[2] = {};   // [% MAC], sets 1 and 2
  double control_margin[2] = {};  // [% MAC]
  bool second = false;         // set 2 computed
};

class DATA_VIEW {
 public:
  // Margin constants.
  static constexpr double kDensityTerm = 0.30625;  // 1.225 / 4 [kg/m^3]
  static constexpr double kSoundSpeed_m_s = 340.0;
  static constexpr double kFineStep_deg = 1e-4;
  static constexpr double kFallBack = 0.5;
  static constexpr double kAverageStep = 0.1;  // [deg] and Mach
  static constexpr double kAlphaLimit_deg = 30.0;
  static constexpr int kMaxMachCurvePoints = 11;
  static constexpr double kDefaultMachLo = 0.05, kDefaultMachHi = 0.3;
  // Largest averaging grid (per set); wider rectangles are refused.
  static constexpr double kMaxAveragePoints = 1e6;

  // Allocated zero-filled and traced as "(unknown)".
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;

  // tab may be null (no widgets: the builders still run).
  explicit DATA_VIEW(DataGroup* tab);
  ~DATA_VIEW();
  DATA_VIEW(const DATA_VIEW&) = delete;
  DATA_VIEW& operator=(const DATA_VIEW&) = delete;

  void Bind(AIRPLANE_DATA* aircraft);
  void CollectTables();
  void AllocCurves(int n);
  void ClearCurves();
  // Binds the aircraft, builds the data tab's curves from its choices and
  // hands them to its chart.
  void Update(AIRPLANE_DATA* aircraft);
  // Reads the data tab (defaults without one).
  DATA_VIEW_SETTINGS ReadDataTab() const;
  // When the X variable or the family parameter of the shown table is not
  // the one its range pair holds values for, the pair takes that
  // variable's default range (data_view_default_range).
  void FollowRangeVariables();
  // The curves for the settings (the aircraft bound): rules a, b, c and the
  // styles. Returns the X and Y choices the tab must show.
  VARIABLE_CHOICES BuildCurves(const DATA_VIEW_SETTINGS& settings);
  // The sampled family of the shown table (and of set 2 with "Both").
  void BuildFamily(int d1, int d2, int x, int y);
  void DrawData();
  // Runs the checker with the 34 option values; 1 and the counts as a
  // message when it found anything, else 0.
  int CheckData(const double* options);
  void SetCheckOptions(const double* options);

  // ---------------------------------------------------------- margins
  void BindMargins(MarginGroup* tab, AIRPLANE_DATA* aircraft);
  void ComputeMargins();
  void AverageMargins();
  MARGIN_SETTINGS ReadMarginTab() const;
  AVERAGE_SETTINGS ReadAverageInputs() const;
  // The margin curves for the settings (the aircraft and the masses bound).
  // false, after a message through the modal-UI gateway, when no margins can
  // be computed; the view then holds no curves.
  bool BuildMarginCurves(const MARGIN_SETTINGS& settings);
  // The averages over the rectangle; valid false after a message.
  MARGIN_AVERAGES ComputeAverages(const AVERAGE_SETTINGS& settings);
  double StaticMargin(double mach, double alpha_deg, AERODYNAMICS* set);
  double StaticMarginFine(double mach, double alpha_deg, AERODYNAMICS* set);
  // Controllability margin: StaticMargin - 100 K Cmq, K = 0.30625 S MAC / m.
  double ControlMargin(double mach, double alpha_deg, AERODYNAMICS* set);
  // Angle-of-attack and Mach grids of the set's Cm table: 0, or -1, -2, -3
  // for a one-, two-, three-variable table without an angle-of-attack axis
  // (a one-variable table's x axis then serves anyway).
  int GetCmAxes(AERODYNAMICS* set, const double** alpha, int* n_alpha, const double** mach, int* n_mach);
  void DrawMargins();

  // Set-up record of set 1 (0) or set 2 (1).
  AERODYNAMICS* SetUp(int set) const { return pAero[set]; }
  // Table of an item in set 0 or 1; never null (an empty table stands in).
  TAB_DATA* Table(int set, int item) const;

  DataGroup* pDataTab = nullptr;
  MarginGroup* pMarginTab = nullptr;
  AIRPLANE_DATA* pAirplane = nullptr;
  AERODYNAMICS* pAero[2] = {};
  GEOM_MASS* pMass = nullptr;
  DataAnalyzer* pAnalyzer = nullptr;
  int32_t iAero2 = 0;
  TAB_DATA* Tab1[kDataViewItems] = {};
  TAB_DATA* Tab2[kDataViewItems] = {};

  int* N = nullptr;
  double** Xwyn = nullptr;
  double** Ywyn = nullptr;
  int* iColor = nullptr;
  int* iStyl = nullptr;   // stipple pattern
  int* iCentr = nullptr;  // 0 line, 1 line with disc markers
  char** cTekst = nullptr;
  int32_t iTexts = 0;
  double* XX = nullptr;
  int32_t iCurves = 0;
  int32_t iItem = 0;
  int32_t iDim1 = 0, iDim2 = 0;
  char cSet1[kLegendSize] = {};
  char cSet2[kLegendSize] = {};
  int32_t iSetChoice = 0;

  // What the last build hands to the chart: axis titles, the fixed x range
  // (margins) and whether there is anything to plot.
  const char* cXTitle = " ";
  const char* cYTitle = " ";
  int iFixedX = 0;
  double dFixedFrom = -180, dFixedTo = 180;
  int iEmpty = 1;

  static const char* ItemName(int item);   // "Lift coefficient versus AoA", ...
  static const char* ItemTitle(int item);  // "CL", ...
  static int ItemTable(int item);          // AERO_CHAR_ID of the item, -1 outside 0..19
  static const char* MarginTitle(int kind);

 private:
  DATA_VIEW_SETTINGS settings_;
  std::string last_failure_;  // message already shown by this margins pass
  class GRAPH2D_CLASS* ChartOfMargins() const;
  // Why no margins can be computed for set 0 or 1 ("" when they can; empty
  // Cm or Cz tables give "" too, with *empty set).
  std::string MarginProblem(int set, bool* empty) const;
  void ReleaseXX();
  void NewXX(std::size_t n);
  void SetLegend(int curve, const char* text);
  void StyleCurves(int first_group);
  void HandToChart(class GRAPH2D_CLASS* chart);
  void Draw(class GRAPH2D_CLASS* chart);
  void BuildOneVariable(TAB_DATA* t, TAB_DATA* s);
  int AddRows(TAB_DATA* t, int first, const char* suffix);
  void Fail(const std::string& text);
};
