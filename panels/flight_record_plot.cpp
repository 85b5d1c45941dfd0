// The flight record on the flight results tab: the choices, the curves on
// its graph, and the tab's part of the flight-recording pass.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Simple_Counter.H>

#include "foundation/gui/graph2d.h"
#include "foundation/modal_ui.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "simulation/acf_records.h"

namespace {

int variable_index(int v) { return (v >= 0 && v < FLIGHT_RECORD::kVariables) ? v : 0; }

// A flight of this many rows or fewer is not drawn.
constexpr int kFewestDrawnRows = 10;

}  // namespace

bool FLIGHT_RECORD::PlotCurves(GRAPH2D_CLASS& graph, int n, int x, const int* y, bool set_up, bool shown) {
  if (!dWyn || !cNamesWyn) return false;
  if (n < 1) n = 1;
  if (n > kCurves) n = kCurves;
  x = variable_index(x);
  int ys[kCurves];
  for (int i = 0; i < kCurves; ++i) ys[i] = variable_index(i < n ? y[i] : 0);

  if (set_up) {
    for (int i = 0; i < n; ++i) {
      iCurvePoints[i] = iRows;
      pCurveX[i] = dWyn + static_cast<long>(x) * iRowDim;
      pCurveY[i] = dWyn + static_cast<long>(ys[i]) * iRowDim;
    }
    for (int i = n; i < kCurves; ++i) {
      iCurvePoints[i] = 0;
      pCurveX[i] = pCurveY[i] = nullptr;
    }
    graph.SetCurves(iCurvePoints, n, pCurveX, pCurveY, 0, 0.0, 0.0);
    iNewSamples = 0;
    // Rows too few to draw (none after a new flight or another aircraft):
    // the chart keeps no picture of the rows it showed before.
    if (iRows <= kFewestDrawnRows) graph.Blank();
  }
  if (!shown) return false;
  if (iRows <= kFewestDrawnRows || iNewSamples != 0) return false;

  graph.x_caption = cNamesWyn[x];
  graph.y_caption = n == 1 ? cNamesWyn[ys[0]] : " ";
  graph.upper_caption = " ";
  graph.lower_caption = " ";
  for (int i = 0; i < kCurves; ++i) cCurveName[i] = cNamesShort[ys[i]];
  graph.colours = iCurveColour;
  graph.stipples = iCurveStipple;
  graph.styles = iCurveStyle;
  graph.names = cCurveName;
  graph.Redraw();
  graph.redraw();
  return true;
}

void FLIGHT_RECORD::FillChoices() {
  if (!pResults || !cNamesWyn) return;
  Fl_Choice* choices[1 + kCurves] = {pResults->chcX};
  for (int i = 0; i < kCurves; ++i) choices[1 + i] = pResults->chcY[i];
  for (int c = 0; c <= kCurves; ++c) {
    if (!choices[c]) continue;
    choices[c]->clear();
    // Plain items: the names hold no menu path, shortcut or divider marks.
    for (int v = 0; v < kVariables; ++v) choices[c]->add(cNamesWyn[v], 0, nullptr, nullptr, 0);
    choices[c]->value(c);  // "X" at item 0, "Y" choice k at item k
  }
}

bool FLIGHT_RECORD::ForgetFlight() {
  if (iFilesOpen) return false;
  BeginFlight();
  ResultsGroup* tab = pResults;
  if (!tab || !tab->graph) return true;
  // The curves set up again over no row, which empties the chart.
  int y[kCurves];
  for (int i = 0; i < kCurves; ++i) y[i] = tab->chcY[i]->value();
  PlotCurves(*tab->graph, static_cast<int>(tab->cntCurves->value()), tab->chcX->value(), y, true, false);
  tab->graph->redraw();
  return true;
}

void FLIGHT_RECORD::Plot() {
  ResultsGroup* tab = pResults;
  if (!tab || !tab->graph) return;
  Fl_Choice* choices[1 + kCurves] = {tab->chcX};
  for (int i = 0; i < kCurves; ++i) choices[1 + i] = tab->chcY[i];
  bool changed = tab->iReplotRequest != 0 || tab->cntCurves->changed();
  for (Fl_Choice* c : choices) changed = changed || c->changed();

  const int n = static_cast<int>(tab->cntCurves->value());
  int y[kCurves];
  for (int i = 0; i < kCurves; ++i) y[i] = tab->chcY[i]->value();
  if (changed) {
    tab->iReplotRequest = 0;
    for (Fl_Choice* c : choices) c->clear_changed();
    tab->cntCurves->clear_changed();
  }
  if (PlotCurves(*tab->graph, n, tab->chcX->value(), y, changed, tab->visible_r() != 0)) tab->redraw();
}

namespace {

// "Save results as ...": usable while rows are held and no flight adds to
// them; a file the user chose is written in the same pass.
void save_when_chosen(FLIGHT_RECORD& record, ResultsGroup* tab, bool flying) {
  if (record.iRows <= 0 || flying) {
    tab->btnSaveAs->deactivate();
    return;
  }
  tab->btnSaveAs->activate();
  if (!tab->iSaveRequest) return;
  if (!record.SaveAs(tab->outFileName->value()))
    modal_ui().Alert("The flight could not be saved: " + record.sWriteError + ". " + record.sWriteKept);
  tab->iReplotRequest = 1;
  tab->iSaveRequest = 0;
}

// A flight file that was not loaded: the user is told which file, which
// line and why, and the tab shows nothing of that file: the name field goes
// back to the file whose rows are held, or is emptied when the rows are a
// flight's (or there are none).
void show_refusal(FLIGHT_RECORD& record, ResultsGroup* tab) {
  modal_ui().Alert(record.sLoadError + "; the file is not loaded");
  tab->outFileName->value(record.sLoadedFile.c_str());
}

}  // namespace

void flight_results_pass(FLIGHT_RECORD& record, int commanded, bool flying) {
  ResultsGroup* tab = record.pResults;
  if (!tab) return;
  if (commanded == PHASE_INITIALIZE) {
    // A new flight becomes the plotted one; until it is drawn the chart
    // shows nothing of the rows held before it.
    tab->btnLastSimulation->value(1);
    tab->outFileName->deactivate();
    tab->btnBrowse->deactivate();
    tab->iReplotRequest = 1;
  }
  if (commanded == PHASE_STOP) tab->iReplotRequest = 1;
  // The last flight's samples are plotted however it ended.
  const bool ended = !flying && record.iNewSamples && tab->btnLastSimulation->value();
  if (ended) tab->iReplotRequest = 1;
  if (commanded != PHASE_IDLE) {
    save_when_chosen(record, tab, flying);
    // Stopped or crashed: the ended flight is drawn while the tab shows.
    if (!flying) record.Plot();
    return;
  }

  // A load is tried once per request; what it refused is announced once.
  if (!tab->btnLastSimulation->value() && tab->iReplotRequest && !record.Load(tab->outFileName->value()) &&
      !record.sLoadError.empty())
    show_refusal(record, tab);
  save_when_chosen(record, tab, false);
  // Also while the tab is hidden or no row is held: the set-up consumes a
  // replot request (a file named in the tab is not read again every pass)
  // and the drawing waits for the tab to be shown.
  record.Plot();
}
