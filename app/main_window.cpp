/*
 * Builds the main window frame and each dialog, then switches which tab group is visible. The
 * constructor builds the main window first, then each dialog, and fills the About contents last
 * because that step writes into widgets made by BuildAbout. Every tab group is created hidden on
 * the same rectangle, and ShowTab hides them all before showing one. The background picture is
 * decoded once per process, and closing the main window ends the process.
 */
#include "app/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Shared_Image.H>

#include <cstdlib>

#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_group.h"
#include "app/pictures/picture_bytes.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/menu_bar.h"
#include "panels/data_group.h"
#include "panels/fcs_groups.h"
#include "panels/lqr_group.h"
#include "panels/margin_group.h"
#include "panels/propulsion_group.h"
#include "panels/flight_results.h"
#include "panels/simulation_group.h"

namespace {

// The menu strip is 0 to 28. The tab area runs from 32 to 743 (32 + 711), and the status bar from
// 745 to 767, one pixel short of kMinH 768.
constexpr int kMenuBarH = 28;
constexpr int kStatusY = 745, kStatusH = 22;
constexpr int kTooltipSize = 12;

// A performance tab, whose widgets are laid out from the tab's own corner,
// moved with them onto the tab area, hidden.
template <class GROUP>
GROUP* placed(GROUP* tab) {
  // The group is the tab area's size, so this resize only shifts it and its children by (1, 32)
  // and does not scale them.
  tab->resize(MainWindow::kTabX, MainWindow::kTabY, MainWindow::kTabW, MainWindow::kTabH);
  tab->hide();
  return tab;
}

}  // namespace

// headless_ is set before any Build call because Place and SetAboutContents read it.
MainWindow::MainWindow(bool headless) : headless_(headless) {
  BuildMainWindow();
  BuildFilesLocation();
  BuildTestFlight();
  BuildRecording();
  BuildMessage();
  BuildAbout();
  BuildEnvelopeProgress();
  BuildProgress();
  BuildJpeg();
  BuildPdfReader();
  BuildSaveResults();
  BuildAltitude();
  SetAboutContents();
}

void MainWindow::BuildMainWindow() {
  main_window = new Fl_Double_Window(kWindowW, kWindowH, "Vireon: TARN - Quorvane");
  main_window->callback(OnMainWindow, this);
  // This user data is what the menu callbacks' owner() casts back to MainWindow, so it must be
  // this object.
  main_window->user_data(this);

  // Only the background box goes into tab_area. The tab groups are created after end(), so they
  // are direct children of main_window.
  tab_area = new Fl_Group(kTabX, kTabY, kTabW, kTabH);
  background = new Fl_Box(kTabX, kTabY, kTabW, kTabH);
  background->box(FL_THIN_DOWN_BOX);
  background->image(Background());
  background->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  tab_area->end();
  Place(main_window, background);

  Fl_Group* under_menu = new Fl_Group(0, 0, 1024, kMenuBarH);
  under_menu->end();

  menu_bar = new MENU_BAR(0, 0, 1024, kMenuBarH);
  menu_bar->box(FL_UP_BOX);
  menu_bar->labelsize(11);
  menu_bar->textsize(11);
  menu_bar->color(FL_BACKGROUND_COLOR);
  menu_bar->selection_color(15);
  // Called after menu_bar exists, because BuildMenu copies the tree into it and looks items up in
  // that copy.
  BuildMenu();

  // Both pointers name the same object: the Fl_Group one is used to hide and show the tab, the
  // typed one for the group's own members.
  stability_tab = stability_group = new StabilityGroup(kTabX, kTabY, kTabW, kTabH);
  stability_group->hide();
  simulation_tab = symul_group = new SymulGroup(kTabX, kTabY, kTabW, kTabH);
  simulation_tab->hide();
  // These three groups lay out their widgets from (0, 0), so placed() moves them onto the tab area
  // and hides them.
  envelope_tab = envelope_group = placed(new EnvelopeGroup(0, 0, kTabW, kTabH));
  turn_tab = turn_group = placed(new TurnGroup(0, 0, kTabW, kTabH));
  results_tab = results_group = new ResultsGroup(kTabX, kTabY, kTabW, kTabH);
  results_tab->hide();
  lqr_tab = lqr_group = new LQRgroup(kTabX, kTabY, kTabW, kTabH);
  lqr_group->hide();
  data_tab = data_group = new DataGroup(kTabX, kTabY, kTabW, kTabH);
  data_group->hide();
  propulsion_tab = propulsion_group = new PropulsionGroup(kTabX, kTabY, kTabW, kTabH);
  propulsion_group->hide();

  status_bar = new Fl_Tile(0, kStatusY, 1024, kStatusH, "Status Bar");
  status_bar->box(FL_DOWN_BOX);
  status_bar->labelsize(12);
  status_bar->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  status_bar->end();

  margins_tab = margin_group = new MarginGroup(kTabX, kTabY, kTabW, kTabH);
  margin_group->hide();
  pilot_tab = pilot_group = new PilotParamGroup(kTabX, kTabY, kTabW, kTabH);
  pilot_group->hide();
  sas_tab = sas_group = new SASParamGroup(kTabX, kTabY, kTabW, kTabH);
  sas_group->hide();
  fcs_tab = fcs_group = new CtrlParamGroup(kTabX, kTabY, kTabW, kTabH);
  fcs_group->hide();
  range_tab = range_group = placed(new RangeGroup(0, 0, kTabW, kTabH));

  // A maximum of 0, 0 means the window has no upper size limit.
  main_window->size_range(kMinW, kMinH, 0, 0);
  main_window->resizable(simulation_tab);
  main_window->end();

  // Same order as HideTabs, without the background box. Adding a tab means changing kTabCount,
  // this list and HideTabs together.
  Fl_Group* order[kTabCount] = {stability_tab, simulation_tab, envelope_tab, turn_tab, results_tab,
                                lqr_tab,       data_tab,       propulsion_tab, margins_tab, pilot_tab,
                                sas_tab,       fcs_tab,        range_tab};
  for (int i = 0; i < kTabCount; ++i) tabs_[i] = order[i];
}

// Twelve windows: the main one and eleven dialogs, each built by the constructor.
std::vector<Fl_Window*> MainWindow::Windows() const {
  return {main_window,   files_window,   test_window, record_window, message_window, about_window,
          envelope_progress_window, progress_window, jpeg_window, pdf_window, save_window, altitude_window};
}

void MainWindow::HideTabs() {
  stability_tab->hide();
  simulation_tab->hide();
  background->hide();
  envelope_tab->hide();
  turn_tab->hide();
  results_tab->hide();
  lqr_tab->hide();
  data_tab->hide();
  propulsion_tab->hide();
  margins_tab->hide();
  pilot_tab->hide();
  sas_tab->hide();
  fcs_tab->hide();
  range_tab->hide();
}

void MainWindow::ShowTab(Fl_Widget* tab) {
  HideTabs();
  tab->show();
  tab->redraw();
}

void MainWindow::Place(Fl_Window* window, Fl_Widget* hotspot) {
  if (!headless_) window->hotspot(hotspot);
}

void MainWindow::Show(int argc, char** argv) { main_window->show(argc, argv); }

void MainWindow::SetAboutContents() {
  fl_register_images();
  // Skipped when headless so that no display connection is opened.
  if (!headless_) Fl::visual(FL_RGB);
  // Made only on the first call, so calling again reuses the same image.
  if (!about_picture) about_picture = new Fl_RGB_Image(kAboutRgb, kAboutWidth, kAboutHeight, 3);
  about_picture_box->image(about_picture);
  about_credits->value("Flight dynamics of fixed-wing\naircraft: simulation, trim,\nstability and performance.");
  Fl_Tooltip::size(kTooltipSize);
}

Fl_Image* MainWindow::Background() {
  static Fl_PNG_Image* picture = nullptr;
  // The static is shared by every MainWindow, so the PNG is decoded once per process.
  if (!picture) picture = new Fl_PNG_Image("tarn_background.png", kBackgroundPng, kBackgroundPng_size);
  return picture;
}

void MainWindow::OnMainWindow(Fl_Widget*, void*) {
  // A window callback also runs when Escape is pressed; returning here keeps the program open.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  std::exit(0);
}
