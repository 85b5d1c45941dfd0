// The shell's dialogs. Their callbacks only do local work - browse for a
// folder or file, switch widgets active or inactive, fill presets - and
// post command codes; the main loop copies values to and from the
// configuration when it carries the codes out. Escape and the close box
// of a dialog act as its "Cancel", so a dialog opened again shows the
// values in use.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include "app/main_window.h"
#include "app/pictures/picture_bytes.h"
#include "app/save_opt.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "panels/command_codes.h"
#include "panels/flight_record.h"

namespace {

// One text size for labels and entry text in every dialog; a few labels are set two points smaller
// or larger than this.
constexpr int kTextSize = 12;

// Finds the MainWindow from any widget by way of its window's user data. This only works for
// widgets inside a window built by dialog(); the cast is unchecked.
MainWindow* owner(Fl_Widget* w) { return static_cast<MainWindow*>(w->window()->user_data()); }

// Makes an empty dialog window and stores the MainWindow as its user data, which owner() later
// reads back. FLTK makes a new window the current group, so every widget created after this call
// joins the dialog until finish() ends it.
Fl_Double_Window* dialog(int w, int h, const char* title, MainWindow* mw, bool modal) {
  Fl_Double_Window* d = new Fl_Double_Window(w, h, title);
  d->user_data(mw);
  d->labelsize(kTextSize);
  if (modal) d->set_modal();
  return d;
}

// Ends the dialog's group so that later widgets are not added to it. The window is then hidden, so
// it stays unseen until something shows it, such as ShowCentred.
void finish(Fl_Double_Window* d) {
  d->end();
  d->hide();
}

// A labelled push button with its callback already attached; the caller keeps the pointer when it
// needs one.
Fl_Button* button(int x, int y, int w, int h, const char* label, Fl_Callback* cb) {
  Fl_Button* b = new Fl_Button(x, y, w, h, label);
  b->labelsize(kTextSize);
  b->callback(cb);
  return b;
}

// A numeric field with its bounds, step and start value set in that order. A step of 0, as some
// callers pass, leaves FLTK to do no rounding of the value.
Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                            double value) {
  Fl_Value_Input* v = new Fl_Value_Input(x, y, w, h, label);
  v->labelsize(kTextSize);
  v->textsize(kTextSize);
  v->range(lo, hi);
  v->step(step);
  v->value(value);
  show_field_value(v);
  // A typed entry beyond the bounds is refused with an alert, never capped.
  refuse_unusable_entries(v);
  return v;
}

// A text field with the shared label and text size; it has no callback, so its text is only read
// when a command is carried out.
Fl_Input* input(int x, int y, int w, int h, const char* label) {
  Fl_Input* i = new Fl_Input(x, y, w, h, label);
  i->labelsize(kTextSize);
  i->textsize(kTextSize);
  return i;
}

// A raised box 2 pixels thick that is drawn as a line. No pointer is kept, and the enclosing
// window owns it.
void separator(int x, int y, int w, int h) { new Fl_Box(FL_UP_BOX, x, y, w, h, nullptr); }

// ---------------------------------------------------------- posting buttons

template <int Code>
void post(Fl_Widget* w, void*) {
  // One plain function per command code, so it fits Fl_Callback. It only posts the code and leaves
  // the dialog open, which is how the Apply buttons behave.
  owner(w)->menu_bar->SetCommand(Code);
}

// As post, but the dialog is also hidden after the code is posted, which is how OK and Cancel
// behave in most dialogs.
template <int Code>
void post_and_hide(Fl_Widget* w, void*) {
  owner(w)->menu_bar->SetCommand(Code);
  w->window()->hide();
}

// Closes the window without posting anything; the About dialog's OK uses it.
void hide_window(Fl_Widget* w, void*) { w->window()->hide(); }

// ---------------------------------------------------------- choosers

// A folder field's chooser: the chosen folder, ending with a separator,
// replaces the field's text; on cancel the field keeps its text as it is.
void choose_folder_into(Fl_Input* field, const char* title, int allow_new) {
  // The chooser opens at the folder already in the field. allow_new is passed through, and only
  // the output folder allows it.
  char* folder = choose_dir(title, field->value(), 0, allow_new);
  if (!folder) return;
  field->value(folder);
  // The chooser's string is owned here and freed with delete[] once the field has taken a copy.
  delete[] folder;
}

// Follows the same steps as choose_folder_into, but for the read-only executables field. Its
// button is left inactive by BuildFilesLocation and is never activated in this file.
void browse_exe(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  char* folder = choose_dir("Select executables files directory:", mw->files_exe_dir->value(), 0, 0);
  if (!folder) return;
  mw->files_exe_dir->value(folder);
  delete[] folder;
}
void browse_help(Fl_Widget* w, void*) {
  choose_folder_into(owner(w)->files_help_dir, "Select help files directory:", 0);
}
void browse_data(Fl_Widget* w, void*) {
  choose_folder_into(owner(w)->files_data_dir, "Select data files directory:", 0);
}
void browse_xml(Fl_Widget* w, void*) {
  choose_folder_into(owner(w)->files_xml_dir, "Select XML data files directory:", 0);
}
void browse_out(Fl_Widget* w, void*) {
  choose_folder_into(owner(w)->files_out_dir, "Select output files directory:", 1);
}

// While "Default help files directory" is ticked, the help folder field and its button are
// inactive. At build time the box starts ticked and both widgets start inactive, so the two states
// agree before the first toggle.
void default_help(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  if (mw->files_default_help->value()) {
    mw->files_help_dir->deactivate();
    mw->files_help_browse->deactivate();
  } else {
    mw->files_help_dir->activate();
    mw->files_help_browse->activate();
  }
}

void browse_record_file(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  // The chooser offers *.txt files and opens at the current name. If no file is chosen the field
  // is left unchanged.
  const char* file = choose_file("Select the output file name:", "*.txt", mw->record_file->value(), 0, 2);
  if (file) mw->record_file->value(file);
}

void browse_pdf_reader(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  // Programs carry no extension here: every file is offered.
  const char* file = choose_file("Select PDF reader application:", "*", mw->pdf_reader->value(), 0, 0);
  if (file) mw->pdf_reader->value(file);
}

// ---------------------------------------------------------- test flight

void disturbance_changed(Fl_Widget* w, void*) { owner(w)->ApplyDisturbanceType(); }
// Calls FillTestPreset, which does nothing unless the disturbance type is "standard test".
void standard_test_changed(Fl_Widget* w, void*) { owner(w)->FillTestPreset(); }

// Makes the three step toggles act as one choice. When a toggle goes down, the other two are
// released. Releasing the pressed toggle returns early and leaves none pressed.
void step_button(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  if (!static_cast<Fl_Button*>(w)->value()) return;
  for (Fl_Button* b : mw->test_step) {
    if (b != w) b->value(0);
  }
}

// Sets the pack's spacing to 1, the same value BuildTestFlight gives it.
void surface_pack(Fl_Widget* w, void*) { static_cast<Fl_Pack*>(w)->spacing(1); }

// One of the three step pictures, made once.
Fl_Image* step_picture(int i) {
  // Each picture is created on its first request and kept for the life of the program. i must be
  // 0, 1 or 2, and nothing checks it.
  static Fl_JPEG_Image* pictures[3] = {};
  static const char* const names[3] = {"Sample_ctrl_1mm.jpg", "Sample_ctrl_2mm.jpg", "Sample_ctrl_3mm.jpg"};
  static const unsigned char* const bytes[3] = {kStepJpeg1, kStepJpeg2, kStepJpeg3};
  // The image is decoded from the in-memory bytes, and the name serves only as the image's name.
  if (!pictures[i]) pictures[i] = new Fl_JPEG_Image(names[i], bytes[i]);
  return pictures[i];
}

// ---------------------------------------------------------- altitude

void on_altitude_ok(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  // The altitude is stored as a whole number, so 4000.7 becomes 4000. No command is posted: this
  // dialog does its own work.
  mw->saved_altitude = static_cast<int>(mw->altitude_input->value());
  w->window()->hide();
}

// Cancel, Escape and the close box: the field shows the saved altitude
// again (what was typed and not finished is already dropped).
void on_altitude_cancel(Fl_Widget* w, void*) {
  MainWindow* mw = owner(w);
  // Writes the stored altitude back into the field before hiding. Cancel, Escape and the close box
  // all take this path.
  mw->altitude_input->value(mw->saved_altitude);
  w->window()->hide();
}

}  // namespace

// Centres the dialog on the main window using integer division. For example, a main window at x
// 100 and 800 wide with a 300-wide dialog gives x = 100 + 400 - 150 = 350.
void MainWindow::ShowCentred(Fl_Window* d) {
  d->position(main_window->x() + main_window->w() / 2 - d->w() / 2,
              main_window->y() + main_window->h() / 2 - d->h() / 2);
  d->show();
}

void MainWindow::BuildFilesLocation() {
  files_window = dialog(944, 265, "Files location", this, true);
  files_exe_dir = new Fl_Output(185, 20, 625, 24, "Executable files directory: ");
  files_exe_dir->color(29);
  files_exe_dir->labelsize(kTextSize);
  files_exe_dir->textsize(kTextSize);
  files_exe_browse = button(822, 20, 88, 24, "Browse ...", browse_exe);
  // The executables folder cannot be changed from this dialog: both its field and its button are
  // read-only or inactive.
  files_exe_browse->deactivate();
  files_help_dir = input(184, 50, 625, 24, "Help files directory:");
  files_help_dir->deactivate();
  files_help_browse = button(822, 50, 88, 24, "Browse ...", browse_help);
  files_help_browse->deactivate();
  files_default_help = new Fl_Check_Button(182, 81, 20, 15, "Default help files directory");
  files_default_help->labelsize(kTextSize);
  files_default_help->down_box(FL_DOWN_BOX);
  files_default_help->align(FL_ALIGN_LEFT);
  // Starts ticked, which matches the inactive help field and button above. default_help keeps the
  // three in step after that.
  files_default_help->value(1);
  files_default_help->callback(default_help);
  files_data_dir = input(185, 109, 625, 24, "Plain text data files directory:");
  files_data_browse = button(822, 109, 88, 24, "Browse ...", browse_data);
  files_xml_dir = input(185, 139, 625, 24, "XML data files directory:");
  files_xml_browse = button(823, 139, 88, 24, "Browse ...", browse_xml);
  files_out_dir = input(185, 169, 625, 24, "Output files directory:");
  files_out_browse = button(822, 169, 88, 24, "Browse ...", browse_out);
  separator(44, 210, 873, 2);
  // None of these three buttons hides the window itself; each of them only posts its code.
  files_ok = button(183, 228, 80, 24, "O.K. (Apply)", post<CMD_FILES_APPLY>);
  files_save = button(428, 228, 80, 24, "Save", post<CMD_FILES_SAVE>);
  files_cancel = button(688, 228, 80, 24, "Cancel", post<CMD_FILES_CANCEL>);
  close_as_cancel(files_window, files_cancel);
  // The whole window is resizable, so the fields and buttons scale with it.
  files_window->resizable(files_window);
  Place(files_window, files_window);
  finish(files_window);
}

void MainWindow::BuildTestFlight() {
  test_window = dialog(728, 238, "Test flight options ...", this, true);
  test_standard = new Fl_Choice(18, 25, 152, 23, "Standard test type");
  test_standard->align(FL_ALIGN_TOP);
  test_standard->labelsize(kTextSize);
  test_standard->textsize(kTextSize);
  // Item order gives the indices 0 to 4 that FillTestPreset switches on.
  for (const char* t : {"phugoid", "short period", "Dutch roll", "roll", "spiral"}) test_standard->add(t);
  test_standard->value(0);
  test_standard->callback(standard_test_changed);
  test_standard->deactivate();
  test_disturbance = new Fl_Choice(208, 25, 164, 23, "Disturbance type");
  test_disturbance->align(FL_ALIGN_TOP);
  test_disturbance->labelsize(kTextSize);
  test_disturbance->textsize(kTextSize);
  // Item order gives the indices 0 to 4 that ApplyDisturbanceType maps to the control and state
  // groups.
  for (const char* t : {"no disturbance", "control", "state", "control and state", "standard test"}) {
    test_disturbance->add(t);
  }
  test_disturbance->value(0);
  // Each change of the selection runs the callback straight away, so the groups switch on and off
  // as the user picks.
  test_disturbance->when(FL_WHEN_CHANGED);
  test_disturbance->callback(disturbance_changed);
  test_on = new Fl_Light_Button(396, 25, 100, 23, "Test turned ON");
  test_on->labelsize(kTextSize - 2);

  // The control group starts inactive, and the state group does too, which matches the first
  // disturbance type, "no disturbance".
  test_control_group = new Fl_Group(18, 49, 488, 168);
  Fl_Box* control_type = new Fl_Box(26, 57, 86, 22, "Control type:");
  control_type->labelsize(kTextSize);
  control_type->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  const char* step_labels[3] = {"step function", "single step", "double step"};
  for (int i = 0; i < 3; ++i) {
    // The three toggles stack 46 pixels apart, at y 78, 124 and 170. Each shows its picture behind
    // the label.
    test_step[i] = new Fl_Button(24, 78 + 46 * i, 42, 42, step_labels[i]);
    test_step[i]->type(FL_TOGGLE_BUTTON);
    test_step[i]->labelsize(kTextSize);
    test_step[i]->align(FL_ALIGN_RIGHT | FL_ALIGN_IMAGE_BACKDROP);
    test_step[i]->image(step_picture(i));
    test_step[i]->callback(step_button);
  }
  test_step[1]->tooltip("single step function");
  test_step[2]->tooltip("double step function");
  Fl_Box* surfaces = new Fl_Box(154, 57, 152, 22, "Control surface selection:");
  surfaces->labelsize(kTextSize - 1);
  surfaces->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  test_surface_pack = new Fl_Pack(174, 81, 100, 73);
  test_surface_pack->callback(surface_pack);
  test_surface_pack->spacing(1);
  test_elevator = new Fl_Round_Button(176, 83, 96, 23, "Elevator");
  test_ailerons = new Fl_Round_Button(176, 107, 96, 23, "Ailerons");
  test_rudder = new Fl_Round_Button(176, 131, 96, 23, "Rudder");
  // Only one of the three surfaces can be chosen, because they are radio buttons inside the pack.
  // Elevator starts chosen.
  for (Fl_Round_Button* b : {test_elevator, test_ailerons, test_rudder}) {
    b->type(FL_RADIO_BUTTON);
    b->down_box(FL_ROUND_DOWN_BOX);
    b->labelsize(kTextSize);
  }
  test_elevator->value(1);
  test_surface_pack->end();
  test_start_time = value_input(436, 83, 46, 23, "Initial time [s]", 0, 100, 0.1, 0);
  test_step_time = value_input(436, 107, 46, 23, "time of step [s]", 0, 100, 0.1, 0);
  test_deflection = value_input(436, 131, 46, 23, "deflection value [deg]", -25, 25, 0.1, 0);
  test_control_group->end();
  test_control_group->deactivate();

  test_state_group = new Fl_Group(536, 26, 174, 204, "Initial state disturbances:");
  test_state_group->labelsize(kTextSize);
  test_state_group->align(FL_ALIGN_TOP);
  test_alpha = value_input(659, 31, 45, 24, "Angle of attack [deg]", -25, 25, 0.1, 0);
  test_beta = value_input(659, 56, 45, 24, "Sideslip angle [deg]", -25, 25, 0.1, 0);
  test_airspeed = value_input(659, 80, 45, 24, "Airspeed [%]", -50, 50, 0, 0);
  test_roll_rate = value_input(659, 104, 45, 24, "roll rate [deg/s]", -30, 30, 0.1, 0);
  test_pitch_rate = value_input(659, 128, 45, 24, "pitch rate [deg/s]", -30, 30, 0.1, 0);
  test_yaw_rate = value_input(659, 152, 45, 24, "yaw rate [deg/s]", -30, 30, 0.1, 0);
  test_roll = value_input(659, 176, 45, 24, "roll angle [deg]", -25, 25, 0.1, 0);
  test_pitch = value_input(659, 200, 45, 24, "pitch angle [deg]", -25, 25, 0.1, 0);
  test_state_group->end();
  test_state_group->deactivate();

  separator(182, 180, 326, 2);
  separator(524, 12, 2, 216);
  // OK posts the apply code and hides the dialog. Apply only posts the code. Cancel posts its own
  // code and hides the dialog.
  test_ok = button(216, 198, 72, 24, "OK", post_and_hide<CMD_TEST_FLIGHT_APPLY>);
  test_apply = button(312, 198, 72, 24, "Apply", post<CMD_TEST_FLIGHT_APPLY>);
  test_cancel = button(404, 198, 72, 24, "Cancel", post_and_hide<CMD_TEST_FLIGHT_CANCEL>);
  close_as_cancel(test_window, test_cancel);
  finish(test_window);
}

// Maps the disturbance type to the groups. Type 1 turns on control only, type 2 state only, and
// types 3 and 4 both. Type 0 also switches the test off. The standard test choice is made inactive
// first, so it stays active only for type 4, which also fills the preset at once.
void MainWindow::ApplyDisturbanceType() {
  test_standard->deactivate();
  const int type = test_disturbance->value();
  const bool control = type == 1 || type == 3 || type == 4;
  const bool state = type == 2 || type == 3 || type == 4;
  if (type == 0) test_on->value(0);
  if (control) test_control_group->activate();
  else test_control_group->deactivate();
  if (state) test_state_group->activate();
  else test_state_group->deactivate();
  if (type == 4) {
    test_standard->activate();
    FillTestPreset();
  }
}

void MainWindow::FillTestPreset() {
  // Works only while "standard test" is chosen, so choosing a preset under any other type leaves
  // the state fields as typed.
  if (test_disturbance->value() != 4) return;
  // Every state field is set to zero first, so each preset sets just one or two values. For
  // example, "roll" ends with a roll angle of -30 and a roll rate of 90, and every other field at
  // 0.
  for (Fl_Value_Input* v : {test_alpha, test_beta, test_airspeed, test_roll_rate, test_pitch_rate, test_yaw_rate,
                            test_roll, test_pitch}) {
    v->value(0);
  }
  switch (test_standard->value()) {
    case 0:  // phugoid
      test_airspeed->value(10);
      break;
    case 1:  // short period
      test_pitch_rate->value(30);
      break;
    case 2:  // Dutch roll
      test_beta->value(30);
      break;
    case 3:  // roll
      test_roll->value(-30);
      test_roll_rate->value(90);
      break;
    case 4:  // spiral
      test_roll->value(15);
      test_yaw_rate->value(15);
      break;
    default:
      break;
  }
}

void MainWindow::BuildRecording() {
  // The recording fields are only read and written by the main loop when it carries out the posted
  // codes. Here they get their start values: recording from 0 to 3600 seconds.
  record_window = dialog(722, 142, "Flight recording ...", this, true);
  record_file = input(112, 10, 516, 23, "Flight file name:");
  record_browse = button(636, 10, 75, 23, "Browse ...", browse_record_file);
  // No bounds of their own beyond being non-negative.
  record_start = value_input(154, 51, 42, 23, "start of recording [s]:", 0, 1e9, 0, 0);
  record_end = value_input(336, 51, 52, 23, "end of recording [s]:", 0, 1e9, 0, 3600);
  // Rows of the flight record: as many as its tables hold, whole rows.
  record_length =
      value_input(534, 51, 58, 23, "length of recording: ", 1, FLIGHT_RECORD::kCsvRows, 1, FLIGHT_RECORD::kDefaultRows);
  // The switch that turns recording on or off, read together with the other fields.
  record_on = new Fl_Light_Button(636, 51, 75, 23, "Recording");
  record_on->labelsize(kTextSize - 2);
  record_ok = button(232, 106, 72, 24, "OK", post_and_hide<CMD_RECORDING_APPLY>);
  record_apply = button(328, 106, 72, 24, "Apply", post<CMD_RECORDING_APPLY>);
  record_cancel = button(420, 106, 72, 24, "Cancel", post_and_hide<CMD_RECORDING_CANCEL>);
  close_as_cancel(record_window, record_cancel);
  finish(record_window);
}

void MainWindow::BuildMessage() {
  // A small modal window with one label, which shows "Analysing ..." unless something changes it.
  message_window = dialog(270, 50, "Message:", this, true);
  message_box = new Fl_Box(22, 10, 226, 32, "Analysing ...");
  message_box->labelsize(kTextSize);
  Place(message_window, message_box);
  finish(message_window);
}

void MainWindow::BuildAbout() {
  // This is the only dialog here that is not modal. It posts no command, and nothing calls
  // close_as_cancel on it.
  about_window = dialog(426, 467, "TARN - About ...", this, false);
  about_package = new Fl_Output(149, 41, 148, 42, "TARN package");
  about_package->box(FL_FLAT_BOX);
  about_package->labelfont(FL_HELVETICA_BOLD_ITALIC);
  about_package->textfont(FL_HELVETICA_BOLD_ITALIC);
  about_package->labelsize(17);
  about_package->textsize(17);
  about_package->align(FL_ALIGN_TOP_LEFT);
  // An empty framed box; nothing in this file puts a picture in it.
  about_picture_box = new Fl_Box(87, 84, 259, 154);
  about_picture_box->box(FL_THIN_DOWN_BOX);
  about_credits = new Fl_Multiline_Output(95, 275, 229, 63, "Credits:");
  about_credits->labelsize(kTextSize);
  about_credits->textsize(kTextSize);
  about_credits->align(FL_ALIGN_TOP_LEFT);
  about_compilation = new Fl_Multiline_Output(95, 360, 290, 20, "Compilation:");
  about_compilation->labelsize(kTextSize);
  about_compilation->textsize(kTextSize);
  about_compilation->align(FL_ALIGN_TOP_LEFT);
  // A return button, so the Enter key also closes the dialog.
  about_ok = new Fl_Return_Button(120, 399, 196, 46, "OK");
  about_ok->labelfont(FL_HELVETICA_BOLD);
  about_ok->labelsize(17);
  about_ok->callback(hide_window);
  Place(about_window, about_package);
  finish(about_window);
}

void MainWindow::BuildEnvelopeProgress() {
  // Two read-only numbers showing which altitude and airspeed are being computed. The dialog has
  // no buttons.
  envelope_progress_window = dialog(546, 82, "Envelope computing progress...", this, true);
  envelope_progress_altitude = new Fl_Value_Output(211, 24, 92, 25, "Computing for altitude");
  envelope_progress_airspeed = new Fl_Value_Output(388, 24, 92, 25, "airspeed:");
  for (Fl_Value_Output* v : {envelope_progress_altitude, envelope_progress_airspeed}) {
    v->labelsize(kTextSize);
    v->textsize(kTextSize);
  }
  Place(envelope_progress_window, envelope_progress_window);
  finish(envelope_progress_window);
}

void MainWindow::BuildProgress() {
  progress_window = dialog(453, 55, "Computation progress", this, true);
  // A bar with no range set here; whatever shows progress sets its values.
  progress_bar = new Fl_Progress(74, 16, 296, 24, "Compute");
  progress_bar->selection_color(15);
  progress_bar->labelsize(kTextSize);
  finish(progress_window);
}

void MainWindow::BuildJpeg() {
  jpeg_window = dialog(305, 260, "JPEG Parameters", this, true);
  new Fl_Box(FL_THIN_UP_BOX, 6, 5, 295, 215, nullptr);
  // This note is hidden at first. It covers the same area as the quality group, so it is meant to
  // be shown in place of the quality setting, not beside it.
  jpeg_note = new Fl_Box(6, 15, 269, 90,
                         "This JPEG image will be saved using the original compressed image data, so no image "
                         "degradation will occur.");
  jpeg_note->labelsize(kTextSize);
  jpeg_note->align(FL_ALIGN_WRAP | FL_ALIGN_INSIDE);
  jpeg_note->hide();
  Fl_Group* quality = new Fl_Group(80, 20, 195, 65, "Quality:  ");
  quality->labelfont(FL_HELVETICA_BOLD);
  quality->labelsize(kTextSize);
  quality->align(FL_ALIGN_LEFT);
  const struct {
    int x, y;
    const char* text;
  } marks[4] = {{115, 20, "low"}, {190, 20, "high"}, {115, 65, "small"}, {190, 65, "large"}};
  for (const auto& m : marks) {
    Fl_Box* b = new Fl_Box(m.x, m.y, 40, 20, m.text);
    b->labelsize(kTextSize);
  }
  // Whole-number quality from 1 to 100, starting at 80. The labels "low/high" and "small/large"
  // sit above and below its two ends.
  jpeg_quality = new Fl_Value_Slider(80, 40, 195, 25);
  jpeg_quality->type(FL_HOR_NICE_SLIDER);
  jpeg_quality->range(1, 100);
  jpeg_quality->step(1);
  jpeg_quality->value(80);
  jpeg_quality->textsize(kTextSize);
  quality->end();
  Fl_Group* options = new Fl_Group(75, 110, 217, 100, "Options:");
  options->labelfont(FL_HELVETICA_BOLD);
  options->labelsize(kTextSize);
  options->align(FL_ALIGN_LEFT);
  auto check = [](int x, int y, int w, int h, const char* label, int on) {
    Fl_Check_Button* b = new Fl_Check_Button(x, y, w, h, label);
    b->down_box(FL_DOWN_BOX);
    b->labelsize(kTextSize);
    b->value(on);
    return b;
  };
  jpeg_progressive = check(80, 110, 200, 25, "Progressive Display", 1);
  jpeg_optimise = check(80, 135, 200, 25, "Optimize for Size", 1);
  jpeg_comments = check(80, 160, 200, 25, "Include Comments", 0);
  // This option is created ticked off, hidden and inactive, so the user can neither see it nor
  // change it.
  jpeg_comments->hide();
  jpeg_comments->deactivate();
  jpeg_ask = check(80, 185, 212, 25, "Show this dialog box each time", 0);
  jpeg_ask->tooltip("Show JPEG parameters dialog box each time before saving the picture");
  options->end();
  // Enter triggers OK, which posts the apply code and hides the dialog.
  jpeg_ok = new Fl_Return_Button(175, 227, 90, 25, "OK");
  jpeg_ok->labelsize(kTextSize);
  jpeg_ok->callback(post_and_hide<CMD_JPEG_APPLY>);
  jpeg_cancel = button(45, 227, 90, 25, "Cancel", post_and_hide<CMD_JPEG_CANCEL>);
  close_as_cancel(jpeg_window, jpeg_cancel);
  finish(jpeg_window);
}

void MainWindow::BuildPdfReader() {
  // Built like the files dialog: the path field is read-only and changed only through Browse. OK,
  // Save and Cancel only post codes and do not hide the window.
  pdf_window = dialog(896, 110, "Default PDF reader", this, true);
  Fl_Group* frame = new Fl_Group(2, 2, 890, 53);
  frame->box(FL_THIN_UP_BOX);
  pdf_reader = new Fl_Output(171, 16, 614, 26, "Selected PDF reader: ");
  pdf_reader->color(29);
  pdf_reader->labelsize(kTextSize);
  pdf_reader->textsize(kTextSize);
  pdf_browse = button(790, 16, 88, 26, "Browse ...", browse_pdf_reader);
  frame->end();
  pdf_ok = button(112, 66, 180, 30, "O.K. (Apply)", post<CMD_PDF_READER_APPLY>);
  pdf_save = button(357, 66, 180, 30, "Save", post<CMD_PDF_READER_SAVE>);
  pdf_cancel = button(617, 66, 180, 30, "Cancel", post<CMD_PDF_READER_CANCEL>);
  close_as_cancel(pdf_window, pdf_cancel);
  pdf_window->resizable(pdf_window);
  Place(pdf_window, pdf_window);
  finish(pdf_window);
}

void MainWindow::BuildSaveResults() {
  save_window = dialog(265, 370, "Select results to save ...", this, true);
  // Two identical option blocks, one for each data set. They are read when the selection code is
  // carried out.
  save_set1 = new SaveOpt(24, 24, 216, 123, "1st data set");
  save_set2 = new SaveOpt(24, 171, 216, 123, "2nd data set");
  separator(14, 316, 236, 2);
  save_ok = button(16, 330, 72, 24, "OK", post_and_hide<CMD_SAVE_SELECTION_APPLY>);
  save_apply = button(96, 330, 72, 24, "Apply", post<CMD_SAVE_SELECTION_APPLY>);
  save_cancel = button(174, 330, 72, 24, "Cancel", post_and_hide<CMD_SAVE_SELECTION_CANCEL>);
  close_as_cancel(save_window, save_cancel);
  finish(save_window);
}

void MainWindow::BuildAltitude() {
  altitude_window = dialog(281, 111, "Altitude for range and performance", this, true);
  // Altitude from 0 to 20000 m, starting at 4000. Whole metres are what on_altitude_ok stores.
  altitude_input = value_input(144, 16, 62, 24, "Set altitude [m]: ", 0, 20000, 0, 4000);
  // Unlike the other dialogs, OK and Cancel here post no command. They copy the value to or from
  // saved_altitude themselves.
  altitude_ok = button(42, 60, 72, 24, "OK", on_altitude_ok);
  altitude_cancel = button(146, 60, 72, 24, "Cancel", on_altitude_cancel);
  close_as_cancel(altitude_window, altitude_cancel);
  altitude_window->resizable(altitude_window);
  Place(altitude_window, altitude_window);
  finish(altitude_window);
}
