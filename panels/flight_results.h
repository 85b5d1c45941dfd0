// Two displays of simulation results.
//
// ResultsGroup, the flight results tab: the user picks the recorded flight to
// plot (the last simulation, or a flight text file chosen with "Browse ..."),
// saves the last flight under a new name and chooses up to five recorded
// variables ("Y" choices) to plot against a sixth ("X"). The flight record
// fills the choices and draws the graph; the recording handler acts on the
// two request flags the callbacks raise. Positions are relative to the tab's
// corner; the builder moves the tab to the place it is given.
//
// SimResultsWindow, "Results of simulation": the aircraft's state vector
// (body velocities [m/s], rates [rad/s], attitude [deg], geodetic position
// [deg, m]), Earth-fixed position [m] and attitude [deg] and load factors
// [g], written every pass by the displays.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Output;
class Fl_Simple_Counter;
class Fl_Value_Output;
class GRAPH2D_CLASS;

class ResultsGroup : public Fl_Group {
 public:
  static constexpr int kCurves = 5;

  ResultsGroup(int x, int y, int w, int h, const char* label = nullptr);
  ~ResultsGroup() override;

  // The counter's rule: Y choices 2..5 greyed, then 2..n made usable for the
  // counter's value n; Y choice 1 marked changed so the next plot rebuilds.
  void CurveCountChanged();
  // "Last simulation" on: file name and "Browse ..." greyed; off: usable.
  // Either way a replot is requested.
  void LastSimulationChanged();
  // The file choosers of "Browse ..." (open) and "Save results as ..."
  // (save): a chosen name is shown and raises the replot or the save
  // request; a cancelled chooser changes nothing.
  void BrowseFlightFile();
  void SaveFlightAs();

  int iReplotRequest = 0;  // set by the callbacks; cleared by the plot
  int iSaveRequest = 0;    // set by "Save results as ..."; cleared after the save

  Fl_Group* grpFlight = nullptr;           // "Record, Reply flight & View flight characteristics"
  Fl_Button* btnLastSimulation = nullptr;  // "Last simulation"
  Fl_Output* outFileName = nullptr;        // "Flight file name: "
  Fl_Button* btnBrowse = nullptr;          // "Browse ..."
  Fl_Button* btnSaveAs = nullptr;          // "Save results as ..."
  Fl_Simple_Counter* cntCurves = nullptr;  // "Number of variables: " 1..5
  Fl_Choice* chcX = nullptr;               // "\"X\" coordinate"
  Fl_Choice* chcY[kCurves] = {};           // "1" .. "5"
  Fl_Button* btnClose = nullptr;           // "Close": hides the tab
  Fl_Group* grpGraph = nullptr;
  GRAPH2D_CLASS* graph = nullptr;          // "graph"

 private:
  static void OnCounter(Fl_Widget*, void* tab);
  static void OnLastSimulation(Fl_Widget*, void* tab);
  static void OnBrowse(Fl_Widget*, void* tab);
  static void OnSaveAs(Fl_Widget*, void* tab);
  static void OnClose(Fl_Widget*, void* tab);
};

class SimResultsWindow {
 public:
  // Builds the window (hidden), centred under the mouse pointer.
  SimResultsWindow();
  SimResultsWindow(const SimResultsWindow&) = delete;
  SimResultsWindow& operator=(const SimResultsWindow&) = delete;
  void Show();

  Fl_Double_Window* window = nullptr;
  Fl_Value_Output* outU = nullptr;         // "U :" [m/s]
  Fl_Value_Output* outV = nullptr;
  Fl_Value_Output* outW = nullptr;
  Fl_Value_Output* outP = nullptr;         // "P :" [rad/s]
  Fl_Value_Output* outQ = nullptr;
  Fl_Value_Output* outR = nullptr;
  Fl_Value_Output* outPhi = nullptr;       // "Fi :" [deg]
  Fl_Value_Output* outTheta = nullptr;     // "Theta :"
  Fl_Value_Output* outPsi = nullptr;       // "Psi :"
  Fl_Value_Output* outLatitude = nullptr;  // [deg]
  Fl_Value_Output* outLongitude = nullptr; // [deg]
  Fl_Value_Output* outAltitude = nullptr;  // above sea level [m]
  Fl_Value_Output* outGx = nullptr;        // load factors [g]
  Fl_Value_Output* outGy = nullptr;
  Fl_Value_Output* outGz = nullptr;
  Fl_Value_Output* outX = nullptr;         // Earth-fixed position [m]
  Fl_Value_Output* outY = nullptr;
  Fl_Value_Output* outZ = nullptr;
  Fl_Value_Output* outPhiWgs = nullptr;    // "Fi WGS :" [deg]
  Fl_Value_Output* outThetaWgs = nullptr;
  Fl_Value_Output* outPsiWgs = nullptr;
  Fl_Button* btnClose = nullptr;

 private:
  static void OnClose(Fl_Widget*, void* window);
};
