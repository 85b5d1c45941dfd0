// Builder and callbacks of the Performance program's windows.
#include "performance/gui/perf_main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"

namespace {

// ------------------------------------------------------------ callbacks

void post(Fl_Widget* w, int code) {
  // Finds the PerfMainWindow through the widget's outermost window and hands the command code to
  // its menu bar. PERF_MAIN's pass later takes one code per pass from there and runs it inside
  // that pass. A widget that belongs to no PerfMainWindow, or a window whose menu is not built
  // yet, posts nothing.
  PerfMainWindow* ui = perf_window_of(w);
  if (ui && ui->menu) ui->menu->SetCommand(code);
}

// The code reaches FLTK callbacks as an integer stored in the void* user data. intptr_t carries it
// through the round trip, so code(5) put in the menu table arrives here as 5.
void post_cb(Fl_Widget* w, void* code) { post(w, static_cast<int>(reinterpret_cast<intptr_t>(code))); }

// Packs a command code into callback user data, the reverse of the casts in post_cb. The menu
// table and the dialog buttons use it for their codes.
void* code(int c) { return reinterpret_cast<void*>(static_cast<intptr_t>(c)); }

// Posts command 4, then hides the main window. Run's loop returns once the main window is hidden.
void exit_cb(Fl_Widget* w, void*) {
  post(w, 4);
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) ui->main_window->hide();
}

// Places the dialog over the main window with center_window, then shows it.
void show_centred(Fl_Window* window, PerfMainWindow* ui) {
  center_window(window, ui->main_window);
  window->show();
}

// Posts command 33 and shows the Files location window at once. The posted command runs in a later
// pass, not inside this callback.
void files_location_cb(Fl_Widget* w, void*) {
  post(w, 33);
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) show_centred(ui->files_window, ui);
}

// No command is posted on opening. The window's OK and Cancel buttons post 31 and 32.
void jpeg_parameters_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) show_centred(ui->jpeg_window, ui);
}

// Only shows the window. Its buttons post 26 (apply), 28 (save) and 27 (cancel).
void pdf_reader_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) show_centred(ui->pdf_window, ui);
}

// Returns quietly when the widget belongs to no PerfMainWindow.
void about_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (!ui) return;
  center_window(ui->about_window, ui->main_window);
  // Marks the picture box for redrawing, so the image attached in SetAboutContents is painted
  // again when the window shows.
  ui->picture->redraw();
  // The release text is set again each time the window is opened.
  ui->release->value("Performance - release 1.0");
  ui->about_window->show();
}

// Used by the About window's OK button. It only hides the button's window and posts nothing.
void hide_window_cb(Fl_Widget* w, void*) {
  if (w->window()) w->window()->hide();
}

// The JPEG OK and Cancel buttons close their dialog at once. The posted code (31 to take the
// options, 32 for cancel) is carried out by a later pass.
void post_and_hide_cb(Fl_Widget* w, void* c) {
  post_cb(w, c);
  if (w->window()) w->window()->hide();
}

void automatic_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (!ui) return;
  // When Automatic computation is checked, the lift-coefficient range, the approximation fields
  // and Use for calculation are greyed out; when unchecked, they become active. The builder starts
  // with the box checked and all three inactive, which matches this rule.
  const bool on = ui->automatic->value() != 0;
  // The casts give the initializer list a single element type, Fl_Widget*.
  for (Fl_Widget* dependent : {static_cast<Fl_Widget*>(ui->cl_range), static_cast<Fl_Widget*>(ui->approximation),
                               static_cast<Fl_Widget*>(ui->use_for_calculation)}) {
    if (on)
      dependent->deactivate();
    else
      dependent->activate();
  }
}

// The two ends of a range of the aero settings are put in order when an
// entry is committed (Enter, Tab, the focus leaving), never per keystroke:
// an end typed past the other swaps the pair, so the typed value is kept.
void range_end_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (!ui) return;
  // Both pairs are ordered whichever field fired, so one callback serves all four fields. For
  // example, typing Vmin 120 while Vmax is 100 leaves Vmin 100 and Vmax 120.
  order_range_pair(ui->vmin, ui->vmax);
  order_range_pair(ui->cl_from, ui->cl_to);
}

void pdf_browse_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (!ui) return;
  // The chooser opens at the reader currently shown.
  const std::string start = ui->pdf_reader->value();
  const char* chosen = choose_file("Select PDF reader application:", "*", start.c_str(), 0, 0);
  // A null result, that is a cancelled chooser, leaves the field as it was.
  if (chosen) ui->pdf_reader->value(chosen);
}

// A folder chooser for one field: the chosen folder replaces the field's
// text; on cancel the field keeps its text as it is.
void browse_folder(Fl_Input_* field, const char* title, int save_mode) {
  // The start text is copied before the chooser runs, because the field's text may be replaced
  // afterwards.
  const std::string start = field->value();
  // save_mode is passed through unchanged: 0 for the executables folder, 1 for the data and output
  // folders.
  char* chosen = choose_dir(title, start.c_str(), 0, save_mode);
  if (!chosen) return;
  field->value(chosen);
  // The returned text belongs to the caller. It is freed with delete[] only after Fl_Input_::value
  // has copied it into the field.
  delete[] chosen;
}

// The executables field is an output-only field, and its Browse button is built inactive.
void exe_browse_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) browse_folder(ui->exe_dir, "Select executables files directory:", 0);
}

void data_browse_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) browse_folder(ui->data_dir, "Select data files directory:", 1);
}

void out_browse_cb(Fl_Widget* w, void*) {
  PerfMainWindow* ui = perf_window_of(w);
  if (ui) browse_folder(ui->out_dir, "Select output files directory:", 1);
}

// ------------------------------------------------------------ menu

// Posting entries carry their code as user data.
Fl_Menu_Item kMenu[] = {
    {"File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Load data...", FL_CTRL + 'o', post_cb, code(1), 0, 0, 0, 0, 0},
    {"Show data file", FL_CTRL + 'd', post_cb, code(2), FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Exit", FL_ALT + 'x', exit_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Aero", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Main graphs", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Lift coefficient", 0, post_cb, code(5), 0, 0, 0, 0, 0},
    {"Drag polar", 0, post_cb, code(6), 0, 0, 0, 0, 0},
    {"CL/CD and CL^3/CD^2", 0, post_cb, code(7), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Trim graphs", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Lift coefficient", 0, post_cb, code(8), 0, 0, 0, 0, 0},
    {"Drag coefficient", 0, post_cb, code(9), 0, 0, 0, 0, 0},
    {"Angle of Attack", 0, post_cb, code(10), 0, 0, 0, 0, 0},
    {"CL/CD and CL^3/CD^2", 0, post_cb, code(11), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Power", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"SFC", 0, post_cb, code(12), 0, 0, 0, 0, 0},
    {"P(H)", 0, post_cb, code(13), 0, 0, 0, 0, 0},
    {"P(V,H)", 0, post_cb, code(14), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Performance", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Climb", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Climb rate", 0, post_cb, code(15), 0, 0, 0, 0, 0},
    {"Climb angle", 0, post_cb, code(16), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Operating envelope", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Operating Envelope", 0, post_cb, code(19), 0, 0, 0, 0, 0},
    {"Climb rate and angle", 0, post_cb, code(20), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Range and  Endurance", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Range", 0, post_cb, code(17), 0, 0, 0, 0, 0},
    {"Endurance", 0, post_cb, code(18), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Take-off and Landing", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Take-off", 0, post_cb, code(21), 0, 0, 0, 0, 0},
    {"Landing", 0, post_cb, code(22), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Settings", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"Aero", 0, post_cb, code(23), FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Power", 0, post_cb, code(24), FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Files location ...", 0, files_location_cb, nullptr, 0, 0, 0, 0, 0},
    {"JPEG parameters ...", 0, jpeg_parameters_cb, nullptr, FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"Save Options", FL_CTRL + 's', post_cb, code(29), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Output", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Show results", FL_CTRL + 'r', post_cb, code(3), FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"Save current picture as ...", FL_CTRL + FL_SHIFT + 's', post_cb, code(30), 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Help", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"User guide", FL_F + 1, post_cb, code(25), 0, 0, 0, 0, 0},
    {"PDF reader selection", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"No PDF application", 0, nullptr, nullptr, FL_MENU_RADIO | FL_MENU_VALUE, 0, 0, 0, 0},
    {"System default application", 0, nullptr, nullptr, FL_MENU_RADIO, 0, 0, 0, 0},
    {"User selected", 0, nullptr, nullptr, FL_MENU_RADIO | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"PDF reader ...", 0, pdf_reader_cb, nullptr, 0, 0, 0, 0, 0},
    {"About ...", 0, about_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

// The order here fixes the tab index used by tab[], graph[], VisibleTab and ShowTab. The names
// follow the top-level menus apart from the first tab, "Characteristics", which matches the Aero
// menu.
const char* const kTabNames[PerfMainWindow::TAB_COUNT] = {
    "Characteristics", "Power plant", "Climb", "Operating envelope", "Range and  Endurance",
    "Take-off and Landing"};

// Every number field of the settings windows takes a typed entry only when
// it is finished and is wholly a number within [lo, hi]; anything else is
// refused with an alert and the field keeps its value (refuse_unusable_entries).
// The bounds are what the field's hint and the model that reads it allow.
Fl_Value_Input* value_input(int x, int y, int w, int h, const char* label, double lo, double hi, double step,
                            double initial) {
  // Bounds and step are set before the initial value, and the refusal of bad entries is added
  // last, to the finished field. Example: Kf is built with lo 1, hi 999, step 1 and initial 23, so
  // a typed 0 or 1000 is refused and 23 stays.
  Fl_Value_Input* v = new Fl_Value_Input(x, y, w, h, label);
  v->bounds(lo, hi);
  v->step(step);
  v->value(initial);
  show_field_value(v);
  v->labelsize(12);
  v->textsize(12);
  refuse_unusable_entries(v);
  return v;
}

// Lower ends of the aero settings that the model divides by: the least
// positive value each field's step shows. A drag coefficient and an aspect
// ratio of 0 make the approximated polar's lift-to-drag ratio and induced
// drag infinite; a trim speed of 0 makes the trimmed lift coefficient
// (2 W / (rho V^2 S)) infinite.
constexpr double kLeastMinimumDrag = 0.001;
// Equal to the aspect-ratio field's step of 0.01.
constexpr double kLeastAspectRatio = 0.01;
// Equal to the speed fields' step of 0.1 m/s, and used as the lower bound of both Vmin and Vmax.
constexpr double kLeastTrimSpeed_m_s = 0.1;

// The new group is left open, since an FLTK group begins itself when constructed. Widgets created
// next go inside it until end() is called. Callers that drop the pointer close it with
// Fl_Group::current()->end().
Fl_Group* framed_group(int x, int y, int w, int h, const char* label) {
  Fl_Group* g = new Fl_Group(x, y, w, h, label);
  g->box(FL_ENGRAVED_FRAME);
  g->labelsize(12);
  g->align(FL_ALIGN_TOP_LEFT);
  return g;
}

// A picture computed once: sky over ground with a climbing flight path.
constexpr int kPictureW = 259;
constexpr int kPictureH = 154;

// The vector is static and filled only on the first call; later calls return the same buffer. Its
// data is handed to an Fl_RGB_Image, which by default does not copy the pixels, so the buffer must
// outlive the image.
std::vector<unsigned char>& about_pixels() {
  static std::vector<unsigned char> pixels;
  if (!pixels.empty()) return pixels;
  // The buffer holds 259 × 154 × 3 = 119658 bytes: RGB, rows from top to bottom.
  pixels.resize(static_cast<size_t>(kPictureW) * kPictureH * 3);
  for (int y = 0; y < kPictureH; ++y) {
    for (int x = 0; x < kPictureW; ++x) {
      unsigned char* p = &pixels[3 * (static_cast<size_t>(y) * kPictureW + x)];
      // Rows 121 to 153 are ground.
      const bool ground = y > 120;
      // The path is a parabola starting at row 120 on the left edge. At x = 100 it is at row 100.
      // It leaves the top of the picture near x = 245, where 120 − 0.002·245² is about 0.
      const double path_y = 120.0 - 0.002 * x * x;
      // A pixel counts as on the path within 1.5 rows of the curve, which gives a line about three
      // pixels thick where the curve is shallow.
      const bool on_path = std::fabs(y - path_y) < 1.5;
      // The path is tested first, so it is painted over both ground and sky.
      if (on_path) {
        p[0] = 200, p[1] = 30, p[2] = 30;
      } else if (ground) {
        p[0] = 70, p[1] = 120, p[2] = 50;
      } else {
        // The sky shades downward, from (90, 140, 230) at row 0 to (150, 180, 230) at row 120.
        p[0] = static_cast<unsigned char>(90 + y / 2);
        p[1] = static_cast<unsigned char>(140 + y / 3);
        p[2] = 230;
      }
    }
  }
  return pixels;
}

// Icon: a small white arrow on blue.
constexpr int kIconSize = 32;
// Built once into a static buffer, for the same reason as the About picture: Fl_RGB_Image keeps a
// pointer to the pixels. The buffer holds 32 × 32 × 3 = 3072 bytes.
std::vector<unsigned char>& icon_pixels() {
  static std::vector<unsigned char> pixels;
  if (!pixels.empty()) return pixels;
  pixels.resize(kIconSize * kIconSize * 3);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      unsigned char* p = &pixels[3 * (y * kIconSize + x)];
      // The arrow is a band along the anti-diagonal where x + y lies in 30..34 and x lies in
      // 7..25. For example, (16, 16) is white, and at x = 7 the band covers rows 23 to 27.
      const bool arrow = std::abs(x + y - kIconSize) < 3 && x > 6 && x < 26;
      p[0] = arrow ? 255 : 30;
      p[1] = arrow ? 255 : 70;
      p[2] = arrow ? 255 : 160;
    }
  return pixels;
}

}  // namespace

// Every window built here stores this PerfMainWindow as its user_data: the main window and all six
// dialogs. A widget in any of them therefore reaches the same object. A null widget, or a top
// window with no user_data, gives null.
PerfMainWindow* perf_window_of(Fl_Widget* widget) {
  if (!widget) return nullptr;
  // A window passed in directly, such as from a close callback, is the starting point itself.
  Fl_Window* top = widget->as_window() ? widget->as_window() : widget->window();
  while (top && top->window()) top = top->window();
  return top ? static_cast<PerfMainWindow*>(top->user_data()) : nullptr;
}

// ------------------------------------------------------------ GRAPH_GUI

GRAPH_GUI::GRAPH_GUI(int x, int y, int w, int h, const char* label) : Fl_Group(x, y, w, h, label) {
  // The children are laid out on a 750 × 550 frame, and Place then resizes content to the real
  // rectangle. Because the chart's frame is content's resizable, the chart takes the extra room.
  // The bar's controls are scaled and moved along with it.
  content = new Fl_Group(0, 0, 750, 550);
  {
    Fl_Group* frame = new Fl_Group(2, 32, 746, 516);
    frame->box(FL_THIN_DOWN_BOX);
    chart = new Plot2D(7, 37, 736, 508);
    frame->resizable(chart);
    frame->end();
    content->resizable(frame);
    Fl_Group* bar = new Fl_Group(2, 0, 796, 30);
    settings = new Fl_Button(656, 3, 90, 25, "Settings");
    settings->box(FL_THIN_UP_BOX);
    settings->labelsize(12);
    // Like the settings dialogs' buttons, this button is carried out by the loop's pass rather
    // than by its own callback.
    settings->callback(button_latch::keyboard_cb);
    graph = new Fl_Choice(42, 3, 440, 25, "Graph:");
    graph->labelsize(12);
    graph->textsize(12);
    bar->end();
  }
  content->end();
  end();
  resizable(this);
  Place(x, y, w, h);
}

GRAPH_GUI::~GRAPH_GUI() = default;

// Only content is moved and resized. The group itself keeps the rectangle it was given.
void GRAPH_GUI::Place(int X, int Y, int W, int H) { content->resize(X, Y, W, H); }

// ------------------------------------------------------------ builder

PerfMainWindow::PerfMainWindow() {
  // The order is required. BuildMain creates the menu bar that FindMenuItems searches, and
  // SetAboutContents fills widgets that BuildAbout creates.
  BuildMain();
  BuildAeroSettings();
  BuildPowerSettings();
  BuildPdfReader();
  BuildAbout();
  BuildJpeg();
  BuildFilesLocation();
  SetAboutContents();
}

PerfMainWindow::~PerfMainWindow() {
  // Each window is hidden and then deleted, and deleting a window deletes its children. The main
  // window goes last.
  for (Fl_Window* w : {static_cast<Fl_Window*>(files_window), static_cast<Fl_Window*>(jpeg_window),
                       static_cast<Fl_Window*>(about_window), static_cast<Fl_Window*>(pdf_window),
                       static_cast<Fl_Window*>(power_window), static_cast<Fl_Window*>(aero_window),
                       static_cast<Fl_Window*>(main_window)}) {
    if (!w) continue;
    w->hide();
    delete w;
  }
  // The images are deleted only after the windows that display them. Their pixel buffers are
  // static and are not freed here.
  delete about_image;
  delete icon_image;
}

void PerfMainWindow::BuildMain() {
  main_window = new Fl_Double_Window(800, 600, "Performance");
  // This is what lets perf_window_of find this object from any widget in the main window.
  main_window->user_data(this);
  content = new Fl_Group(0, 0, 807, 600);
  content->box(FL_ENGRAVED_FRAME);
  separator = new Fl_Box(0, 21, 799, 2);
  separator->box(FL_ENGRAVED_BOX);
  status = new Fl_Box(3, 578, 796, 20, "Message");
  status->box(FL_THIN_DOWN_BOX);
  status->labelsize(11);
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  menu = new MENU_BAR(0, 0, 800, 22);
  menu->textsize(12);
  // The menu bar keeps its own copy of kMenu. The item pointers found in FindMenuItems refer to
  // that copy, so changing their flags leaves kMenu untouched.
  menu->copy(kMenu);
  tabs = new Fl_Tabs(3, 23, 804, 553);
  for (int t = 0; t < TAB_COUNT; ++t) {
    tab[t] = new Fl_Group(5, 43, 792, 532, kTabNames[t]);
    tab[t]->labelsize(12);
    graph[t] = new GRAPH_GUI(9, 50, 788, 523);
    tab[t]->resizable(graph[t]);
    tab[t]->end();
    // All tabs but the first start hidden, so Fl_Tabs shows exactly one tab. The next steps select
    // tab 0.
    if (t > 0) tab[t]->hide();
  }
  tabs->end();
  tabs->value(tab[0]);
  content->resizable(tabs);
  content->end();
  main_window->resizable(content);
  main_window->end();
  FindMenuItems();
  // The icon uses the static pixel buffer, which outlives this image.
  icon_image = new Fl_RGB_Image(icon_pixels().data(), kIconSize, kIconSize, 3);
  main_window->icon(icon_image);
}

void PerfMainWindow::FindMenuItems() {
  // Items are found by their menu path. find_item gives null for a path that does not match, so
  // renaming a label in kMenu also requires changing the path here.
  auto find = [this](const char* path) {
    // find_item returns a const item of the menu bar's own (copied) array.
    return const_cast<Fl_Menu_Item*>(menu->find_item(path));
  };
  // A path without "/" matches only the top-level "Aero" menu, not "Settings/Aero".
  item_aero = find("Aero");
  item_power = find("Power");
  item_performance = find("Performance");
  item_output = find("Output");
  item_takeoff = find("Performance/Take-off and Landing");
  item_settings_aero = find("Settings/Aero");
  item_settings_power = find("Settings/Power");
  item_show_data = find("File/Show data file");
  item_show_results = find("Output/Show results");
  item_lift = find("Aero/Main graphs/Lift coefficient");
  item_trim_aoa = find("Aero/Trim graphs/Angle of Attack");
  item_pdf_none = find("Help/PDF reader selection/No PDF application");
  item_pdf_system = find("Help/PDF reader selection/System default application");
  item_pdf_user = find("Help/PDF reader selection/User selected");
}

void PerfMainWindow::BuildAeroSettings() {
  aero_window = new Fl_Double_Window(535, 290, "Aero Settings");
  aero_window->user_data(this);
  {
    framed_group(10, 25, 160, 80, "K & E factors");
    kf = value_input(60, 35, 90, 25, "Kf:", 1, 999, 1, 23);
    ef = value_input(60, 70, 90, 25, "Ef:", 1, 999, 1, 203);
    // Closes the K & E factors group, whose pointer was not kept.
    Fl_Group::current()->end();
  }
  {
    framed_group(180, 25, 345, 175, "Drag polar parameters");
    automatic = new Fl_Check_Button(190, 32, 180, 25, "Automatic computation");
    automatic->labelsize(12);
    automatic->value(1);
    automatic->callback(automatic_cb);
    use_for_calculation = new Fl_Light_Button(380, 32, 135, 25, "Use for calculation");
    use_for_calculation->labelsize(12);
    use_for_calculation->selection_color(FL_GREEN);
    use_for_calculation->value(0);
    // The button is built both hidden and inactive. automatic_cb still toggles its active state.
    use_for_calculation->deactivate();
    use_for_calculation->hide();
    cl_range = framed_group(190, 78, 325, 40, "Lift coefficient range");
    cl_from = value_input(235, 85, 90, 25, "from", -1.5, 0, 0.01, -0.5);
    cl_to = value_input(375, 85, 90, 25, "to", 0, 2.5, 0.01, 1.5);
    // cl_range's pointer is kept, so it is closed through that pointer and then made inactive, to
    // match Automatic computation starting checked.
    cl_range->end();
    cl_range->deactivate();
    approximation = framed_group(190, 138, 325, 57, "Drag polar approximation:");
    min_drag = value_input(400, 141, 100, 24, "Minimum drag:               ", kLeastMinimumDrag, 2, 0.001, 0.002);
    aspect_ratio =
        value_input(400, 168, 100, 24, "Effective aspect ratio:    ", kLeastAspectRatio, 100, 0.01, 11);
    approximation->end();
    approximation->deactivate();
    Fl_Group::current()->end();
  }
  {
    framed_group(10, 125, 160, 155, "Trim parameters");
    // Velocity range is nested inside Trim parameters. The first current()->end() below closes
    // Velocity range and the second closes Trim parameters, so trim_altitude sits directly in the
    // outer group.
    framed_group(15, 145, 150, 95, "Velocity range");
    vmin = value_input(60, 150, 95, 24, "Vmin", kLeastTrimSpeed_m_s, 1000, 0.1, 30);
    vmax = value_input(60, 178, 95, 24, "Vmax", kLeastTrimSpeed_m_s, 1000, 0.1, 100);
    // All four range ends share range_end_cb, which orders both pairs.
    for (Fl_Value_Input* end : {cl_from, cl_to, vmin, vmax}) end->callback(range_end_cb);
    compute_vmin_vmax = new Fl_Button(20, 208, 140, 25, "Compute Vmin / Vmax");
    compute_vmin_vmax->labelsize(12);
    // Compute Vmin / Vmax starts inactive.
    compute_vmin_vmax->deactivate();
    Fl_Group::current()->end();
    trim_altitude = value_input(15, 254, 150, 24, "Altitude [m]:                ", 0, 100000, 0.5, 0);
    trim_altitude->align(FL_ALIGN_TOP_LEFT);
    Fl_Group::current()->end();
  }
  aero_default = new Fl_Button(200, 240, 120, 35, "Default");
  aero_ok = new Fl_Return_Button(380, 240, 130, 35, "OK");
  aero_ok->labelfont(FL_BOLD);
  aero_ok->labelsize(16);
  // The loop's pass carries these buttons out (OK takes the fields, then
  // closes the window); the keyboard works them as the mouse does.
  for (Fl_Button* b : {aero_default, compute_vmin_vmax, static_cast<Fl_Button*>(aero_ok)})
    b->callback(button_latch::keyboard_cb);
  aero_window->end();
}

void PerfMainWindow::BuildPowerSettings() {
  power_window = new Fl_Double_Window(260, 290, "Power Plant Settings");
  power_window->user_data(this);
  propeller = framed_group(5, 20, 250, 110, "Propeller");
  engine_factor = value_input(172, 27, 73, 24, "Engine factor:                   ", 0.08, 0.25, 0.01, 0.12);
  engine_hint = new Fl_Multiline_Output(12, 56, 236, 68);
  engine_hint->textsize(12);
  propeller->end();
  jet = framed_group(5, 150, 250, 95, "Jet");
  // Radio buttons are exclusive within their parent group. This group holds only the two jet
  // kinds, so the by-pass ratio fields, in their own group, never join the radio set.
  jet_kind = new Fl_Group(10, 155, 240, 50);
  axial = new Fl_Round_Button(15, 157, 200, 22, "Axial flow turbo jet");
  axial->type(FL_RADIO_BUTTON);
  axial->labelsize(12);
  axial->value(1);
  bypass = new Fl_Round_Button(15, 180, 200, 22, "By-pass turbo jet");
  bypass->type(FL_RADIO_BUTTON);
  bypass->labelsize(12);
  jet_kind->end();
  bypass_ratio = new Fl_Group(10, 210, 240, 30);
  // The two fields are the terms a : b of the by-pass ratio, with default 2 : 1. PERF_MAIN
  // remembers both terms, because the model keeps only a / b.
  bypass_a = value_input(122, 213, 50, 24, "By-pass ratio:       ", 0.1, 99, 0.1, 2);
  bypass_b = value_input(192, 213, 52, 24, ": ", 0.1, 99, 0.1, 1);
  bypass_b->labelfont(FL_BOLD);
  bypass_b->labelsize(16);
  bypass_b->tooltip("Second term of the by-pass ratio");
  bypass_ratio->end();
  jet->end();
  power_default = new Fl_Button(5, 255, 75, 30, "Default");
  power_apply = new Fl_Button(90, 255, 75, 30, "Apply");
  power_ok = new Fl_Return_Button(175, 255, 80, 30, "OK");
  power_ok->labelfont(FL_BOLD);
  power_ok->labelsize(16);
  // The loop's pass carries these buttons out (OK applies, then closes the
  // window); the keyboard works them as the mouse does.
  for (Fl_Button* b : {power_default, power_apply, static_cast<Fl_Button*>(power_ok)})
    b->callback(button_latch::keyboard_cb);
  // Escape and the close box leave the settings in use: what was typed and
  // not finished is dropped, quietly.
  close_as_cancel(power_window, nullptr);
  power_window->end();
}

void PerfMainWindow::BuildPdfReader() {
  pdf_window = new Fl_Double_Window(896, 110, "Default PDF reader");
  pdf_window->user_data(this);
  // Modal: while the window is shown, it takes the program's input.
  pdf_window->set_modal();
  // An output field, so the reader path changes only through Browse.
  pdf_reader = new Fl_Output(171, 16, 614, 26, "Selected PDF reader: ");
  pdf_reader->textsize(12);
  pdf_browse = new Fl_Button(795, 16, 90, 26, "Browse ...");
  pdf_browse->callback(pdf_browse_cb);
  pdf_ok = new Fl_Button(420, 65, 130, 30, "O.K. (Apply)");
  pdf_ok->callback(post_cb, code(26));
  pdf_save = new Fl_Button(565, 65, 100, 30, "Save");
  pdf_save->callback(post_cb, code(28));
  pdf_cancel = new Fl_Button(680, 65, 100, 30, "Cancel");
  pdf_cancel->callback(post_cb, code(27));
  // Escape and the close box cancel, so the window opened again shows the
  // reader in use.
  close_as_cancel(pdf_window, pdf_cancel);
  // Widening the window widens the path field.
  pdf_window->resizable(pdf_reader);
  pdf_window->end();
}

void PerfMainWindow::BuildAbout() {
  about_window = new Fl_Double_Window(426, 441, "Performance - About ...");
  about_window->user_data(this);
  release = new Fl_Output(20, 40, 386, 28, "Performance");
  release->labelfont(FL_BOLD_ITALIC);
  release->labelsize(17);
  release->align(FL_ALIGN_TOP);
  picture = new Fl_Box(87, 84, 259, 154);
  credits = new Fl_Multiline_Output(20, 250, 386, 95);
  credits->textsize(12);
  about_ok = new Fl_Return_Button(120, 359, 196, 46, "OK");
  about_ok->labelfont(FL_BOLD);
  about_ok->labelsize(17);
  about_ok->callback(hide_window_cb);
  about_window->end();
}

void PerfMainWindow::BuildJpeg() {
  jpeg_window = new Fl_Double_Window(305, 260, "JPEG Parameters");
  jpeg_window->user_data(this);
  jpeg_window->set_modal();
  new Fl_Box(80, 10, 40, 18, "low");
  new Fl_Box(250, 10, 40, 18, "high");
  quality = new Fl_Value_Slider(80, 30, 210, 25, "Quality:  ");
  quality->type(FL_HOR_NICE_SLIDER);
  quality->align(FL_ALIGN_LEFT);
  // Quality runs from 1 to 100 in whole steps, starting at 80.
  quality->bounds(1, 100);
  quality->step(1);
  quality->value(80);
  new Fl_Box(80, 57, 40, 18, "small");
  new Fl_Box(250, 57, 40, 18, "large");
  jpeg_options = framed_group(10, 100, 285, 110, "Options:");
  progressive = new Fl_Check_Button(20, 105, 250, 24, "Progressive Display");
  progressive->value(1);
  optimise = new Fl_Check_Button(20, 130, 250, 24, "Optimize for Size");
  optimise->value(1);
  comments = new Fl_Check_Button(20, 155, 250, 24, "Include Comments");
  // Include Comments is built both inactive and hidden.
  comments->deactivate();
  comments->hide();
  ask_each_time = new Fl_Check_Button(20, 180, 260, 24, "Show this dialog box each time");
  ask_each_time->tooltip("Show JPEG parameters dialog box each time before saving the picture");
  jpeg_options->end();
  jpeg_ok = new Fl_Return_Button(40, 220, 100, 30, "OK");
  jpeg_ok->callback(post_and_hide_cb, code(31));
  jpeg_cancel = new Fl_Button(165, 220, 100, 30, "Cancel");
  jpeg_cancel->callback(post_and_hide_cb, code(32));
  close_as_cancel(jpeg_window, jpeg_cancel);
  jpeg_window->end();
}

void PerfMainWindow::BuildFilesLocation() {
  files_window = new Fl_Double_Window(944, 204, "Files location");
  files_window->user_data(this);
  files_window->set_modal();
  // The executables folder is shown but not editable, and its Browse button starts inactive. The
  // data and output folders can be typed or browsed.
  exe_dir = new Fl_Output(200, 20, 620, 26, "Executable files directory: ");
  exe_browse = new Fl_Button(830, 20, 100, 26, "Browse ...");
  exe_browse->callback(exe_browse_cb);
  exe_browse->deactivate();
  data_dir = new Fl_Input(200, 60, 620, 26, "Data files directory:");
  data_browse = new Fl_Button(830, 60, 100, 26, "Browse ...");
  data_browse->callback(data_browse_cb);
  out_dir = new Fl_Input(200, 100, 620, 26, "Output files directory:");
  out_browse = new Fl_Button(830, 100, 100, 26, "Browse ...");
  out_browse->callback(out_browse_cb);
  files_ok = new Fl_Button(470, 155, 140, 32, "O.K. (Apply)");
  // The three buttons post 34 (apply), 36 (save) and 35 (cancel). Escape and the close box act as
  // Cancel.
  files_ok->callback(post_cb, code(34));
  files_save = new Fl_Button(625, 155, 140, 32, "Save");
  files_save->callback(post_cb, code(36));
  files_cancel = new Fl_Button(780, 155, 140, 32, "Cancel");
  files_cancel->callback(post_cb, code(35));
  close_as_cancel(files_window, files_cancel);
  files_window->resizable(data_dir);
  files_window->end();
}

void PerfMainWindow::SetAboutContents() {
  fl_register_images();
  // The image is built only once, even if this method runs again, and it always shows the same
  // static pixels.
  if (!about_image) about_image = new Fl_RGB_Image(about_pixels().data(), kPictureW, kPictureH, 3);
  picture->image(about_image);
  credits->value(
      "Performance computes the point performance of a fixed-wing\n"
      "aircraft from the performance data file written by TARN:\n"
      "drag polar and trim, power plant, climb, ceiling, operating\n"
      "envelope, range, endurance, take-off and landing.");
  // This sets the tooltip text size for the whole program, not only for this window.
  Fl_Tooltip::size(12);
}

// Passes the command line to FLTK's show, which reads FLTK's own standard window options from it.
void PerfMainWindow::Show(int argc, char** argv) { main_window->show(argc, argv); }
void PerfMainWindow::show() { main_window->show(); }
void PerfMainWindow::hide() { main_window->hide(); }

// Returns −1 when the value of the tabs group is none of the six tabs.
int PerfMainWindow::VisibleTab() const {
  Fl_Widget* v = tabs->value();
  for (int t = 0; t < TAB_COUNT; ++t)
    if (tab[t] == v) return t;
  return -1;
}

void PerfMainWindow::ShowTab(int t) {
  // An index outside 0..TAB_COUNT−1 is ignored and the visible tab stays as it is.
  if (t < 0 || t >= TAB_COUNT) return;
  tabs->value(tab[t]);
}
