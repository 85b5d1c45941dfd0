// The displays after each executive step: readouts of the simulation tab,
// the environment window and the results window, the artificial horizon,
// the surface grid at a flight's start and the grid view's attitude, the
// crash report and the status bar.
#include "app/step_displays.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/tarn_config.h"
#include "foundation/units.h"
#include "panels/art_horizon.h"
#include "panels/control_input.h"
#include "panels/environment_window.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/grid_view.h"
#include "panels/simulation_group.h"
#include "surface_grid/grid_arrays.h"

using units::kRadToDeg;

namespace {

constexpr double kCelsiusOffset_K = 273.15;
constexpr double kMsToKmh = 3.6;

}  // namespace

std::string grid_file_name(bool use_selected, const char* data_dir, const char* selected,
                           const char* fallback_dir) {
  if (!use_selected) return std::string(data_dir) + "grid/grid.inp";
  if (file_exists(selected)) return selected;
  return std::string(fallback_dir) + "grid/" + path_base_name(selected);
}

bool grid_file_fits_view(const std::string& name, long long* bytes) {
  struct stat st;
  const long long size = platform_stat(name.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
  if (bytes) *bytes = size;
  return size <= kGridViewMaxBytes;
}

bool grid_file_is_inp(const char* name) {
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  return equal_nocase(name + n - 4, ".inp") != 0;
}

void status_bar_text(char* text, size_t size, const char* title, const char* data_origin, int phase,
                     const char* message, bool keep) {
  if (size == 0) return;
  text[0] = '\0';
  if (title) {
    append_bounded(text, title, size);
    append_bounded(text, " | ", size);
  }
  append_bounded(text, "Data from: ", size);
  if (data_origin) append_bounded(text, data_origin, size);
  if (phase != PHASE_IDLE || keep) {
    append_bounded(text, " | Simulation status : ", size);
    if (message) append_bounded(text, message, size);
  }
}

std::string status_display_text(const std::string& message) {
  static const std::string kWrong = " to high", kRight = " too high";
  std::string text = message;
  for (size_t at = text.find(kWrong); at != std::string::npos; at = text.find(kWrong, at + kRight.size()))
    text.replace(at, kWrong.size(), kRight);
  return text;
}

bool flight_story_start(int* previous, int commanded) {
  const bool start = commanded == PHASE_INITIALIZE && *previous != PHASE_INITIALIZE;
  *previous = commanded;
  return start;
}

void flight_story_step(FLIGHT_STORY& story, int commanded, const ACF_OUTPUT& out) {
  if (flight_story_start(&story.display_command, commanded)) {
    story.ending.clear();
    story.flew = false;
    story.ended = false;
    return;
  }
  if (out.iStatus < 0) story.ending = out.cMessage;
  const bool flying = (out.iPhase == PHASE_FLY || out.iPhase == PHASE_HOLD) && out.iStatus >= 0;
  if (flying && !story.ended) {
    story.last = out;
    story.flew = true;
  } else if (story.flew) {
    story.ended = true;
  }
}

void TARN_MAIN::UpdateDisplays() {
  MainWindow& w = *pMainWindow;
  SymulGroup& tab = *w.symul_group;
  const ACF_OUTPUT& live = *pAcfOutput;
  const ACF_INPUT& in = *pAcfInput;
  const bool initialising = in.uPhase == PHASE_INITIALIZE;
  // Once a flight has ended, the readouts hold the state it ended in until
  // the next Start (the executive's report after it mixes the start
  // conditions with what the crash left).
  flight_story_step(sFlightStory, in.uPhase, live);
  const ACF_OUTPUT& out = flight_story_readouts(sFlightStory, live);

  // 1: times; outside FLY and hold the step is the frame time.
  if (live.iPhase == PHASE_FLY || live.iPhase == PHASE_HOLD) {
    dTimeStep = live.dStep;
    dSimulTime = live.dTime;
  }
  tab.outTimeStep->value(dTimeStep);
  tab.outRealTime->value(dRealTime);
  tab.outSimulTime->value(dSimulTime);

  // 2: the atmosphere and the wind at the aircraft.
  EnvironmentWindow& env = *pEnvWindow;
  env.inpCurPressure->value(out.dPressure);
  env.inpCurTemperature->value(out.dTemperature - kCelsiusOffset_K);
  env.outDensity->value(out.dDensity);
  env.outSoundSpeed->value(out.dSoundSpeed);
  env.outWind[0]->value(out.WindNed.x);
  env.outWind[1]->value(out.WindNed.y);
  env.outWind[2]->value(out.WindNed.z);

  // 3: "Results of simulation", shown or not.
  SimResultsWindow& r = *pSimResults;
  r.outX->value(out.CgEcef.x);
  r.outY->value(out.CgEcef.y);
  r.outZ->value(out.CgEcef.z);
  r.outGx->value(out.LoadFactor.x);
  r.outGy->value(out.LoadFactor.y);
  r.outGz->value(out.LoadFactor.z);
  r.outU->value(out.dU);
  r.outV->value(out.dV);
  r.outW->value(out.dW);
  r.outP->value(out.dP);
  r.outQ->value(out.dQ);
  r.outR->value(out.dR);
  r.outPhi->value(out.dPhi * kRadToDeg);
  r.outTheta->value(out.dTheta * kRadToDeg);
  r.outPsi->value(out.dPsi * kRadToDeg);
  r.outLongitude->value(out.dLongitude);
  r.outLatitude->value(out.dLatitude);
  r.outAltitude->value(out.dAltitude);
  r.outPhiWgs->value(out.EarthAttitude.x * kRadToDeg);
  r.outThetaWgs->value(out.EarthAttitude.y * kRadToDeg);
  r.outPsiWgs->value(out.EarthAttitude.z * kRadToDeg);

  // 4: the simulation tab while it is shown.
  if (tab.visible()) {
    radio_set_index(tab.packStatus, live.iPhase - PHASE_IDLE);

    // The instruments only store what they show here; each draws with its
    // own OpenGL context in its own draw() when the toolkit redraws it.
    tab.horizon->SetAttitude(out.dPhi, out.dTheta, 1, 0.0, 0.0);
    tab.horizon->Clear();
    tab.horizon->DrawHorizon();
    tab.horizon->redraw();

    tab.outAltitude->value(out.dHeightAboveGround);
    tab.sldBall->value(out.dBall);
    tab.outAlpha->value(out.dAlpha);
    tab.outBeta->value(out.dBeta);
    tab.outAirspeed->value(out.dTAS);
    tab.outVertical->value(out.dVerticalSpeed);
    tab.outMach->value(out.dMach);
    tab.outPath->value(out.dPath);
    tab.outIas->value(out.dIAS);
    tab.outHorizontal->value(out.dHorizGroundSpeed);
    tab.outGroundSpeed->value(out.dGroundSpeed * kMsToKmh);
    tab.outHeading->value(out.dHeading);
    tab.outCourse->value(out.dTrack);

    // The largest load factor since INITIALIZE was last commanded.
    if (initialising) tab.outMaxGz->value(1.0);
    tab.outMaxGz->value(std::max(tab.outMaxGz->value(), out.LoadFactor.z));

    // The surface grid, read once per INITIALIZE command.
    if (!initialising) iGridLoaded = 0;
    if (initialising && live.iPhase != PHASE_INITIALIZE && iGridLoaded == 0 && pGrid) ReadGrid();

    GRID_VIEW& view = *tab.gridView->view;
    view.iKeysEnabled = initialising ? 1 : 0;
    view.dRoll = out.dPhi * kRadToDeg;
    view.dPitch = out.dTheta * kRadToDeg;
    view.dYaw = out.dPsi * kRadToDeg;
    tab.gridView->Refresh();
  }

  // 5: control positions into the panels.
  ControlsToPanels();

  // 6: warnings and crashes; a crash in flight returns the commands to Idle.
  if (live.iStatus != 0) std::fprintf(stderr, "Crash %d - %s\n", live.iStatus, live.cMessage);
  if (live.iStatus < 0 && live.iPhase == PHASE_FLY) {
    tab.CrashToIdle();
    pCtrlInput->SetPhase(100);
  }

  // 7: status bar; the message that ended the flight stays until the next
  // Start, and so does why the flight is not recorded.
  const char* origin = nullptr;
  if (iDataLoaded == 1) origin = iXmlData ? cXmlFile.c_str() : pConfig->DataDir;
  const bool keep = !sFlightStory.ending.empty();
  std::string message = keep ? sFlightStory.ending : std::string(live.cMessage);
  if (!sFlightStory.recording.empty()) message += (message.empty() ? "" : " | ") + sFlightStory.recording;
  status_bar_text(cStatusText, sizeof cStatusText, bTitle ? cTitle.c_str() : nullptr, origin, live.iPhase,
                  status_display_text(message).c_str(), keep || !sFlightStory.recording.empty());
  // A flight record cut short stays said until the next flight or load.
  if (pFlightRecord && !pFlightRecord->sCutNote.empty()) {
    append_bounded(cStatusText, " | ", sizeof cStatusText);
    append_bounded(cStatusText, pFlightRecord->sCutNote.c_str(), sizeof cStatusText);
  }
  w.status_bar->label(cStatusText);
  w.status_bar->redraw();

  // 8: gains the model loaded itself count as loaded.
  if (iLqrLoaded == 0) iLqrLoaded = live.iLqrState;
}

void TARN_MAIN::ReadGrid() {
  const AIRPLANE_DATA* plane = pTarnData ? &pTarnData->Airplane : nullptr;
  const bool selected = plane && plane->iGrid == AIRPLANE_DATA::GRID_NAMED;
  const std::string name =
      grid_file_name(selected, pAcfInput->cDataDir, selected ? plane->cGrid : "", pConfig->DataDir);
  std::fprintf(stderr, "grid = %s\n", name.c_str());
  iGridLoaded = 1;

  GridArrays& grid = *pGrid;
  GRID_DRAW& view = *pMainWindow->symul_group->gridView;
  long long bytes = 0;
  if (!grid_file_fits_view(name, &bytes)) {
    std::fprintf(stderr, "grid not read: %lld bytes, more than the grid view reads (%lld bytes)\n", bytes,
                 kGridViewMaxBytes);
    grid.DropPanels();
    view.SetGrid(nullptr, 0);
    return;
  }
  const int read = grid_file_is_inp(name.c_str()) ? grid.ReadInp(name.c_str()) : grid.ReadDat(name.c_str());
  view.SetGrid(grid.dX, grid.iNpan);
  // Only a grid just read is scaled: a failed read leaves nothing to scale,
  // and coordinates already scaled are never scaled twice.
  if (read != kGridReadOk || !grid.dX) return;
  const long values = 12L * grid.iNpan;
  for (long i = 0; i < values; ++i) grid.dX[i] *= grid.dScale;
  view.view->dGridX = -grid.dHead[3] * grid.dScale;
  view.view->dGridZ = -grid.dHead[4] * grid.dScale;
}
