// The displays after each executive step: readouts of the simulation tab,
// the environment window and the results window, the artificial horizon,
// the surface grid at a flight's start and the grid view's attitude, the
// crash report and the status bar.
#include "app/step_displays.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/paths.h"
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

// The drawing header after the project's: it brings the X headers, whose
// macros would clash with the project's names.
#include <FL/fl_draw.H>

using units::kRadToDeg;

namespace {

constexpr double kCelsiusOffset_K = 273.15;
constexpr double kMsToKmh = 3.6;
// Space the toolkit leaves between a frame and a label aligned to its side
// [pixels].
constexpr int kStatusLabelMargin = 3;

}  // namespace

std::string grid_file_name(bool use_selected, const char* data_dir, const char* selected,
                           const char* fallback_dir) {
  if (!use_selected) return std::string(data_dir) + "grid/grid.inp";
  if (file_exists(selected)) return selected;
  return std::string(fallback_dir) + "grid/" + path_base_name(selected);
}

bool grid_file_is_inp(const char* name) {
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  return equal_nocase(name + n - 4, ".inp") != 0;
}

const char* const kStatusPathGap = "...";
const char* const kLqrLoopOpenNote = "LQR loop open: no gains at this flight condition";

namespace {

// The line with the origin as given.
std::string compose_status_line(const STATUS_BAR_PARTS& parts, const std::string& origin, bool data_part) {
  std::string line;
  if (!parts.message.empty()) line = "Simulation status : " + parts.message;
  if (!parts.save_note.empty()) line += (line.empty() ? "" : " | ") + parts.save_note;
  if (!data_part) return line;
  if (!line.empty()) line += " | ";
  if (!parts.title.empty()) line += parts.title + " | ";
  return line + "Data from: " + origin;
}

// The origin with all but keep of its characters left out of its middle: a
// third of them kept from its start, the rest from its end.
std::string shortened_origin(const std::string& origin, size_t keep) {
  if (keep >= origin.size()) return origin;
  const size_t head = keep / 3;
  return origin.substr(0, head) + kStatusPathGap + origin.substr(origin.size() - (keep - head));
}

}  // namespace

std::string status_bar_line(const STATUS_BAR_PARTS& parts, const TEXT_MEASURE& measure, double width) {
  const std::string whole = compose_status_line(parts, parts.origin, true);
  if (!measure || measure(whole) <= width) return whole;
  // The longest shortened origin that fits (the width grows with the
  // characters kept).
  const auto fits = [&](size_t keep) {
    return measure(compose_status_line(parts, shortened_origin(parts.origin, keep), true)) <= width;
  };
  if (fits(0)) {
    size_t lo = 0, hi = parts.origin.size();  // fits(lo), !fits(hi)
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    return compose_status_line(parts, shortened_origin(parts.origin, lo), true);
  }
  // Not even the shortest form fits: the message alone.
  if (parts.message.empty() && parts.save_note.empty())
    return compose_status_line(parts, shortened_origin(parts.origin, 0), true);
  return compose_status_line(parts, "", false);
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
    story.logged.clear();
    story.warned.clear();
    story.flew = false;
    story.ended = false;
    story.braked.clear();
    story.braked_said = false;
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

void flight_story_forget(FLIGHT_STORY& story) {
  story.braked.clear();
  story.braked_said = false;
  story.ending.clear();
  story.recording.clear();
  story.logged.clear();
  story.warned.clear();
  story.flew = false;
  story.ended = false;
  story.last = ACF_OUTPUT{};
}

std::string braked_take_off_note(const ACF_INPUT& in, const ACF_OUTPUT& out) {
  const double brake = std::max(in.fBrakeLeft, in.fBrakeRight);
  if (out.iPhase != PHASE_FLY || out.iStatus < 0 || !out.iOnGround || out.dGroundSpeed <= 0.0 || brake <= 0.0 ||
      in.fThrottle < kTakeOffThrottle)
    return "";
  char text[160];
  std::snprintf(text, sizeof text,
                "Take-off roll with the wheel brakes on (%.0f %%): release them in the Control window", 100.0 * brake);
  return text;
}

std::string flight_story_braked_roll(FLIGHT_STORY& story, const ACF_INPUT& in, const ACF_OUTPUT& out) {
  story.braked = braked_take_off_note(in, out);
  if (story.braked.empty() || story.braked_said) return "";
  story.braked_said = true;
  return story.braked + "\n";
}

std::string flight_story_crash_line(FLIGHT_STORY& story, const ACF_OUTPUT& out) {
  // A pass without the warning ends its episode.
  if (out.iStatus <= 0) story.warned.clear();
  if (out.iStatus == 0) return "";
  const std::string line = "Crash " + std::to_string(out.iStatus) + " - " + out.cMessage + "\n";
  if (out.iStatus > 0) {
    if (line == story.warned) return "";
    story.warned = line;
    return line;
  }
  if (line == story.logged) return "";
  story.logged = line;
  return line;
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
    // A start the trim refused is reported as INITIALIZE with a negative
    // status: it shows as refused, not as ready to run.
    tab.ShowStatus(live.iPhase - PHASE_IDLE, live.iPhase == PHASE_INITIALIZE && live.iStatus < 0);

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
  // A start the trim refused (or that could not be initialised) leaves the
  // commands as before the Start (Start usable, Run not), so that a
  // corrected field can be started; the reason stays in the status bar.
  const std::string crash_line = flight_story_crash_line(sFlightStory, live);
  if (!crash_line.empty()) std::fputs(crash_line.c_str(), stderr);
  if (live.iStatus < 0 && live.iPhase == PHASE_FLY) {
    tab.CrashToIdle();
    pCtrlInput->SetPhase(100);
  } else if (live.iStatus < 0 && in.uPhase == PHASE_INITIALIZE) {
    tab.BackToIdle();
    pCtrlInput->SetPhase(100);
  }

  // A take-off roll with the brakes on: in the status bar while it lasts,
  // in the error stream once a flight.
  const std::string braked_line = flight_story_braked_roll(sFlightStory, in, live);
  if (!braked_line.empty()) std::fputs(braked_line.c_str(), stderr);

  // 7: status bar; the message that ended the flight stays until the next
  // Start, and so does why the flight is not recorded.
  ShowStatusBar();

  // 8: gains the model loaded itself count as loaded.
  if (iLqrLoaded == 0) iLqrLoaded = live.iLqrState;
}

void TARN_MAIN::ShowStatusBar() {
  MainWindow& w = *pMainWindow;
  const ACF_OUTPUT& live = *pAcfOutput;
  STATUS_BAR_PARTS parts;
  // The title names the aircraft whose data are loaded.
  if (bTitle) parts.title = iDataLoaded == 1 ? sAircraftTitle : cTitle;
  if (iDataLoaded == 1) parts.origin = iXmlData ? cXmlFile : std::string(pConfig->DataDir);
  // The executive's message while it is not idle, else the kept one; why
  // the flight is not recorded, a flight record cut short, one that kept the
  // previous flight's files (no sample) and one whose files could not be
  // saved stay said until the next flight or load; the last
  // failed save of any other kind follows under its own heading.
  std::string message = !sFlightStory.ending.empty() ? sFlightStory.ending
                        : live.iPhase != PHASE_IDLE  ? std::string(live.cMessage)
                                                     : std::string();
  // The regulator switched on in a flight but without gains where it flies
  // (none loaded, or none designed around the condition): its loop is open
  // for as long as that lasts.
  const bool flying = (live.iPhase == PHASE_FLY || live.iPhase == PHASE_HOLD) && live.iStatus >= 0;
  if (flying && pAcfInput->iLoop[LOOP_LQR] && live.iLqrLawState == 0)
    message += (message.empty() ? "" : " | ") + std::string(kLqrLoopOpenNote);
  if (!sFlightStory.braked.empty()) message += (message.empty() ? "" : " | ") + sFlightStory.braked;
  if (!sFlightStory.recording.empty()) message += (message.empty() ? "" : " | ") + sFlightStory.recording;
  if (pFlightRecord && !pFlightRecord->sCutNote.empty())
    message += (message.empty() ? "" : " | ") + pFlightRecord->sCutNote;
  if (pFlightRecord && !pFlightRecord->sKeptNote.empty())
    message += (message.empty() ? "" : " | ") + pFlightRecord->sKeptNote;
  if (pFlightRecord && !pFlightRecord->sWriteError.empty() && sFlightStory.recording.empty())
    message += (message.empty() ? "" : " | ") + ("Flight record not saved: " + pFlightRecord->sWriteError);
  parts.message = status_display_text(message);
  // A save that failed is no simulation status: it has its own heading.
  parts.save_note = sSaveNote;

  // Measured in the bar's font against the part of the bar inside the
  // window, less the frame and the label's margins.
  Fl_Widget& bar = *w.status_bar;
  TEXT_MEASURE measure;
  double width = 0;
  if (w.main_window->shown()) {
    measure = [&bar](const std::string& text) {
      fl_font(bar.labelfont(), bar.labelsize());
      return fl_width(text.c_str());
    };
    const int right = std::min(bar.x() + bar.w(), w.main_window->w());
    width = right - bar.x() - Fl::box_dw(bar.box()) - 2 * kStatusLabelMargin;
  }
  std::string line = status_bar_line(parts, measure, width);
  // '@' would start a symbol in a label.
  for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + 2)) line.insert(at, 1, '@');
  if (line == cStatusText && bar.label() == cStatusText) return;
  copy_bounded(cStatusText, line.c_str(), sizeof cStatusText);
  bar.label(cStatusText);
  bar.redraw();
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
  // Any grid within the grid's own limits is read (the read is linear in
  // the file); the reader refuses one beyond them with its count and limit.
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
