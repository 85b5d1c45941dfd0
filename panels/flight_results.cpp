/*
 * Builds the flight results tab and the separate results window from fixed widget positions. The
 * tab's callbacks only set state: the "Last simulation" toggle switches the file field and Browse
 * on or off, while Browse, Save and the toggle raise iReplotRequest or iSaveRequest.
 * flight_results_pass then loads, saves and plots on the next pass. The curve counter enables one
 * Y choice per curve and marks a change so the curves are set up again. The results window groups
 * value outputs for the state vector, the load factors and the WGS position and attitude.
 */
#include "panels/flight_results.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Simple_Counter.H>
#include <FL/Fl_Value_Output.H>

#include "foundation/gui/file_choosers.h"
#include "foundation/gui/graph2d.h"

namespace {

constexpr const char* kChooserTitle = "Select the flight file name:";
constexpr const char* kChooserFilter = "*.txt";

// A read-only value field 23 pixels high with a 12-point label. It shows values within lo..hi at
// the given step.
Fl_Value_Output* output(int x, int y, int w, const char* label, double lo, double hi, double step) {
  Fl_Value_Output* o = new Fl_Value_Output(x, y, w, 23, label);
  o->labelsize(12);
  o->range(lo, hi);
  o->step(step);
  return o;
}

}  // namespace

// ------------------------------------------------------------ results tab

ResultsGroup::ResultsGroup(int X, int Y, int W, int H, const char* label) : Fl_Group(0, 0, W, H, label) {
  // Children are placed relative to an origin of 0,0. The position call at the end moves the group
  // and all of them to X,Y together.
  grpFlight = new Fl_Group(4, 4, 1012, 54, "Record, Reply flight & View flight characteristics");
  grpFlight->box(FL_THIN_UP_FRAME);
  grpFlight->labeltype(FL_NO_LABEL);
  btnLastSimulation = new Fl_Button(18, 22, 122, 26, "Last simulation");
  btnLastSimulation->type(FL_TOGGLE_BUTTON);
  btnLastSimulation->selection_color(FL_GREEN);
  // Starts on, so the plotted flight is the last simulation. This is why the file field and Browse
  // begin deactivated.
  btnLastSimulation->value(1);
  // The callback runs on every toggle, so the field and the replot request follow each press at
  // once.
  btnLastSimulation->when(FL_WHEN_CHANGED);
  btnLastSimulation->callback(OnLastSimulation, this);
  outFileName = new Fl_Output(256, 23, 648, 24, "Flight file name: ");
  outFileName->textsize(12);
  outFileName->labelsize(12);
  btnBrowse = new Fl_Button(921, 23, 72, 24, "Browse ...");
  btnBrowse->callback(OnBrowse, this);
  btnBrowse->deactivate();
  grpFlight->end();

  Fl_Group* side = new Fl_Group(782, 62, 235, 645);
  side->box(FL_UP_BOX);
  btnSaveAs = new Fl_Button(830, 89, 134, 26, "Save results as ...");
  btnSaveAs->callback(OnSaveAs, this);
  Fl_Box* separator = new Fl_Box(800, 138, 197, 2);
  separator->box(FL_DOWN_BOX);
  cntCurves = new Fl_Simple_Counter(929, 174, 56, 25, "Number of variables: ");
  cntCurves->align(FL_ALIGN_LEFT);
  cntCurves->labelsize(12);
  // The bounds 1..5 match kCurves, the number of Y choices that CurveCountChanged enables.
  cntCurves->bounds(1, 5);
  cntCurves->step(1);
  cntCurves->value(1);
  cntCurves->callback(OnCounter, this);
  // The choices take the side's whole width, at a text size that holds the
  // longest variable name.
  chcX = new Fl_Choice(800, 252, 212, 22, "\"X\" coordinate");
  chcX->align(FL_ALIGN_TOP_LEFT);
  chcX->textsize(11);
  Fl_Box* y_title = new Fl_Box(800, 285, 193, 16, "\"Y\" coordinates:");
  y_title->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  const char* names[kCurves] = {"1", "2", "3", "4", "5"};
  const int ys[kCurves] = {302, 326, 350, 374, 399};
  for (int i = 0; i < kCurves; ++i) {
    chcY[i] = new Fl_Choice(800, ys[i], 212, 22, names[i]);
    chcY[i]->textsize(11);
  }
  btnClose = new Fl_Button(858, 647, 77, 23, "Close");
  btnClose->callback(OnClose, this);
  side->end();

  grpGraph = new Fl_Group(4, 62, 774, 646);
  graph = new GRAPH2D_CLASS(4, 62, 774, 646, "graph");
  graph->box(FL_ENGRAVED_BOX);
  grpGraph->end();
  // Only the graph grows with the tab; the side panel of choices keeps its size.
  grpGraph->resizable(graph);
  end();
  resizable(grpGraph);
  position(X, Y);
}

ResultsGroup::~ResultsGroup() = default;

void ResultsGroup::CurveCountChanged() {
  // Y choice 1 stays active for any count. Choices 2..n are re-enabled; for example a count of 3
  // activates chcY[1] and chcY[2].
  for (int i = 1; i < kCurves; ++i) chcY[i]->deactivate();
  const int n = static_cast<int>(cntCurves->value());
  for (int i = 1; i < n && i < kCurves; ++i) chcY[i]->activate();
  // Marking the first Y choice changed makes the next Plot treat this as a change and set up the
  // curves again.
  chcY[0]->set_changed();
}

void ResultsGroup::LastSimulationChanged() {
  if (btnLastSimulation->value()) {
    outFileName->deactivate();
    btnBrowse->deactivate();
  } else {
    outFileName->activate();
    btnBrowse->activate();
  }
  // On the next IDLE pass, either the named file is read (toggle off) or the flight in memory is
  // plotted again.
  iReplotRequest = 1;
}

void ResultsGroup::BrowseFlightFile() {
  // The chooser opens at the name in the field. A cancel returns null and leaves both the field
  // and the request as they were.
  const char* file = choose_file(kChooserTitle, kChooserFilter, outFileName->value(), 0, 0);
  if (!file) return;
  outFileName->value(file);
  iReplotRequest = 1;
}

void ResultsGroup::SaveFlightAs() {
  const char* file = choose_file(kChooserTitle, kChooserFilter, outFileName->value(), 0, 1);
  if (!file) return;
  outFileName->value(file);
  // The file is written on a later pass by save_when_chosen, and only while rows are held and no
  // flight is running.
  iSaveRequest = 1;
}

void ResultsGroup::OnCounter(Fl_Widget*, void* tab) { static_cast<ResultsGroup*>(tab)->CurveCountChanged(); }

void ResultsGroup::OnLastSimulation(Fl_Widget*, void* tab) {
  static_cast<ResultsGroup*>(tab)->LastSimulationChanged();
}

void ResultsGroup::OnBrowse(Fl_Widget*, void* tab) { static_cast<ResultsGroup*>(tab)->BrowseFlightFile(); }

void ResultsGroup::OnSaveAs(Fl_Widget*, void* tab) { static_cast<ResultsGroup*>(tab)->SaveFlightAs(); }

// Hiding the tab makes Plot skip drawing until it is shown again; the set-up still happens.
void ResultsGroup::OnClose(Fl_Widget*, void* tab) { static_cast<ResultsGroup*>(tab)->hide(); }

// ------------------------------------------------------ results window

SimResultsWindow::SimResultsWindow() {
  window = new Fl_Double_Window(467, 346, "Results of simulation");
  window->user_data(this);

  Fl_Group* state = new Fl_Group(6, 21, 159, 317, "State vector");
  state->box(FL_ENGRAVED_FRAME);
  state->labelsize(12);
  outU = output(81, 32, 75, "U :", -300, 300, 0.001);
  outV = output(81, 57, 75, "V :", -300, 300, 0.001);
  outW = output(81, 82, 75, "W :", -300, 300, 0.001);
  outP = output(81, 107, 75, "P :", -10, 10, 0.001);
  outQ = output(81, 132, 75, "Q :", -10, 10, 0.001);
  outR = output(81, 157, 75, "R :", -10, 10, 0.001);
  outPhi = output(81, 182, 75, "Fi :", -180, 180, 0.0001);
  outTheta = output(81, 207, 75, "Theta :", -180, 180, 0.0001);
  outPsi = output(81, 232, 75, "Psi :", -180, 180, 0.0001);
  outLatitude = output(82, 257, 75, "Latitude :", -90, 90, 0.0001);
  outLongitude = output(82, 282, 75, "Longitude :", -180, 180, 0.0001);
  outAltitude = output(82, 307, 75, "Altitude :", -1000, 10000, 0.001);
  state->end();

  Fl_Group* g = new Fl_Group(253, 154, 124, 93, "\"G\" force");
  g->box(FL_ENGRAVED_FRAME);
  g->labelsize(12);
  g->align(FL_ALIGN_LEFT);
  outGx = output(290, 162, 70, "GX :", -100, 100, 0.001);
  outGy = output(290, 187, 70, "GY :", -100, 100, 0.001);
  outGz = output(290, 212, 70, "GZ :", -100, 100, 0.001);
  g->end();

  Fl_Group* wgs = new Fl_Group(169, 21, 286, 113, "WGS coordinates");
  wgs->box(FL_ENGRAVED_FRAME);
  wgs->labelsize(12);
  Fl_Group* coords = new Fl_Group(170, 45, 127, 89, "Coordinates [m]");
  coords->labelsize(11);
  outX = output(198, 53, 85, "X :", -10000000, 10000000, 0.01);
  outY = output(198, 78, 85, "Y :", -10000000, 10000000, 0.01);
  outZ = output(198, 103, 85, "Z :", -10000000, 10000000, 0.01);
  coords->end();
  Fl_Group* angles = new Fl_Group(288, 47, 165, 86, "Attitude angles [deg]");
  angles->labelsize(11);
  outPhiWgs = output(371, 53, 75, "Fi WGS :", -180, 180, 0.0001);
  outThetaWgs = output(371, 78, 75, "Theta WGS :", -180, 180, 0.0001);
  outPsiWgs = output(371, 103, 75, "Psi WGS :", -180, 180, 0.0001);
  angles->end();
  wgs->end();

  btnClose = new Fl_Button(268, 291, 88, 27, "Close");
  btnClose->callback(OnClose, this);
  window->end();
  // Non-modal, so the rest of the application stays usable while the window is open.
  window->set_non_modal();
  // The window is placed so that its centre is under the mouse pointer when it is shown.
  window->hotspot(window->w() / 2, window->h() / 2);
}

void SimResultsWindow::Show() { window->show(); }

void SimResultsWindow::OnClose(Fl_Widget*, void* w) { static_cast<SimResultsWindow*>(w)->window->hide(); }
