// The per-pass handlers that hand the configuration's initial conditions,
// environment and flight-test settings to the simulation input, and drive
// the flight record by the commanded and reported phases.
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>

#include <cstdio>
#include <string>
#include <vector>

#include "app/config_transfer.h"
#include "app/flight_settings.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/control_input.h"
#include "panels/flight_record.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf_records.h"

void TARN_MAIN::UpdateInitialConditions() {
  // While the setup window is hidden the simulation tab is the source of the
  // start airspeed and altitude: the values its fields last committed. An
  // entry being typed, or one that is no number within the field's bounds,
  // is not among them: it stays in the field to be mended, and a Start or a
  // save names it. A setup window being cancelled has left the tab holding
  // what it showed: its restore, later in the pass, decides.
  if (pSetupWindow->TabIsSource()) {
    const SymulGroup& tab = *pMainWindow->symul_group;
    pConfig->Airspeed0 = tab.inpAirspeed->value();
    pConfig->Altitude = tab.inpAltitude->value();
    setup_sync_with_tab(*pSetupWindow, tab.inpAirspeed, tab.inpAltitude);
  }
  initial_conditions_to_input(*pConfig, radio_get_index(pSetupWindow->grpFuel),
                              radio_get_index(pSetupWindow->grpPayload), *pAcfInput);
}

bool TARN_MAIN::CommitStartFields() {
  if (pSetupWindow->window->shown()) return true;
  const SymulGroup& tab = *pMainWindow->symul_group;
  const bool altitude = SymulGroup::CommitStartField(tab.inpAltitude);
  const bool airspeed = SymulGroup::CommitStartField(tab.inpAirspeed);
  UpdateInitialConditions();
  return altitude && airspeed;
}

void TARN_MAIN::RefuseStartWithoutNumbers() {
  SymulGroup& tab = *pMainWindow->symul_group;
  // A Start newly selected: the commanded phase is not INITIALIZE yet. The
  // setup window, while shown, is the source of the start (its sliders
  // always hold numbers). The Start commits what the fields hold.
  if (radio_get_index(tab.packCommand) != CMD_START || pCtrlInput->GetPhase() == PHASE_INITIALIZE) return;
  if (CommitStartFields()) return;
  // Every field that stops the start is named.
  std::vector<std::string> faults;
  for (const Fl_Value_Input* field : {tab.inpAltitude, tab.inpAirspeed})
    faults.push_back(number_field_fault(field->label(), field->input.value(), field->minimum(), field->maximum()));
  const std::string refusal = start_refusal(faults);
  if (refusal.empty()) return;
  tab.BackToIdle();
  sFlightStory.ending = refusal;
  std::fprintf(stderr, "%s\n", refusal.c_str());
  modal_ui().Alert(refusal + ".");
}

void TARN_MAIN::SaveOptions() {
  // The save commits what the start fields hold, as a Start does.
  CommitStartFields();
  SaveSettings();
  if (pSetupWindow->window->shown()) return;
  const SymulGroup& tab = *pMainWindow->symul_group;
  struct START_FIELD {
    const Fl_Value_Input* field;
    double saved;
  };
  std::string text;
  for (const START_FIELD& f : {START_FIELD{tab.inpAltitude, pConfig->Altitude},
                               START_FIELD{tab.inpAirspeed, pConfig->Airspeed0}}) {
    const std::string fault =
        number_field_fault(f.field->label(), f.field->input.value(), f.field->minimum(), f.field->maximum());
    if (fault.empty()) continue;
    char saved[64];
    std::snprintf(saved, sizeof saved, "%g", f.saved);
    text += (text.empty() ? "" : "; ") + fault + ": its value saved is the previous one, " + saved;
  }
  if (text.empty()) return;
  text[0] = 'T';
  modal_ui().Alert(text + ".");
}

void TARN_MAIN::UpdateEnvironment() { environment_to_input(*pConfig, *pAcfInput); }

void TARN_MAIN::UpdateTestFlight() {
  const MainWindow& w = *pMainWindow;
  int surface = 0;
  if (w.test_ailerons->value())
    surface = 1;
  else if (w.test_rudder->value())
    surface = 2;
  int control_type = 0;
  for (int i = 0; i < 3; ++i) {
    if (w.test_step[i]->value()) {
      control_type = i;
      break;
    }
  }
  test_flight_to_input(*pConfig, surface, control_type, sTestFlight, *pAcfInput);
}

void TARN_MAIN::HandleRecording() {
  // The record's own pass, then the flight results tab's (its "Last
  // simulation" switch, file field, save and plot requests).
  cRecordCsvName = record_csv_name(*pConfig);
  const int phase = pCtrlInput->GetPhase();
  FLIGHT_STORY& story = sFlightStory;
  if (flight_story_start(&story.record_command, phase)) {
    story.recording_refused = false;
    story.recording.clear();
  }
  // The output folder the user declined is not made behind his back.
  std::string not_written;
  const bool files_ok =
      flight_record_pass(*pFlightRecord, *pConfig, phase, *pAcfInput, *pAcfOutput, dSimulTime, cRecordCsvName,
                         sDeclinedOutDir != pConfig->OUTdir, !story.recording_refused, &not_written);
  if (!not_written.empty()) {
    // The alert says what became of the record's files; the status line
    // names the failure until the next flight (the record's sWriteError).
    modal_ui().Alert("The flight record could not be written: " + not_written + ". " + pFlightRecord->sWriteKept +
                     " The flight can still be saved with \"Save results as ...\" on the flight results tab.");
  }
  if (!files_ok && !story.recording_refused) {
    // Said once, and not tried again until the next Start; the samples are
    // still held for "Save results as ...".
    story.recording_refused = true;
    const std::string folder = unwritable_record_folder(*pConfig);
    if (!dir_exists(folder.c_str()) || pFlightRecord->sWriteError.empty()) {
      story.recording = "Not recorded: cannot write in " + folder;
      modal_ui().Alert("The flight is not recorded: its files cannot be written in the folder " + folder + " !");
    } else {
      // The folders are there: a file of the record (read-only, say) or the
      // folder's permissions refused it, which the record names.
      story.recording = "Not recorded: " + pFlightRecord->sWriteError;
      modal_ui().Alert("The flight is not recorded: " + pFlightRecord->sWriteError + " !");
    }
  }
  const bool flying = pAcfOutput->iPhase == PHASE_FLY && pAcfOutput->iStatus >= 0;
  flight_results_pass(*pFlightRecord, phase, flying);
}
