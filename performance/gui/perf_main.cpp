// Application object of the Performance program: construction, start-up,
// polling loop, command dispatch, data load, report header, help and the
// transfer of settings between dialogs and configuration.
#include "performance/gui/perf_main.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/file_choosers.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/platform/clock.h"
#include "foundation/platform/process.h"
#include "foundation/tarn_config.h"
#include "foundation/text_io_locale.h"
#include "performance/aero_characteristics.h"
#include "performance/gui/perf_charts_draw.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"

namespace {

constexpr int kLastCommand = 36;
constexpr const char* kLoadFailed = "Load data file failed";
// The heading of the report's aircraft block: perf.out keeps the file's
// own words; the results window shows them spelled correctly.
constexpr const char* kMainDataInFile = "\n\tAirplain main data\n";
constexpr const char* kMainDataOnScreen = "\n\tAirplane main data\n";
// The trim speed range without an operating envelope: the trim charts' note,
// and what the status line adds after a load.
constexpr const char* kTrimRangeNote = "Vmin / Vmax not computed: there is no operating envelope to read them from";
constexpr const char* kTrimRangeNotSet = "trim speed range not set (no operating envelope)";
constexpr const char* kEngineHint = "Engine factor:\nmin 0.08 , max 0.25\nTypical values: from 0.12 to 0.16\n";

void set_active(Fl_Menu_Item* item, bool on) {
  if (!item) return;
  if (on)
    item->activate();
  else
    item->deactivate();
}

void set_active(Fl_Widget* w, bool on) {
  if (on)
    w->activate();
  else
    w->deactivate();
}

// The name in the folder as set, one separator between them (an empty
// folder is the working folder), as TARN joins them.
std::string in_folder(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + '/' + name;
}

// The status line's text fits its box: on one line at the largest size
// from kStatusTextSize down to kLeastStatusTextSize that holds it, else on
// two lines at the least size, broken after the last blank or separator
// that leaves the first line full (a long path has no blank); what even two
// lines cannot hold ends in "..." and the tooltip shows the whole text.
constexpr int kStatusTextSize = 11;
constexpr int kLeastStatusTextSize = 8;
constexpr int kStatusMargin = 8;  // the frame and the space before the text [px]

// The longest start of text (from `from`) that is no wider than room with
// the current font, broken after a blank or '/' when one lies in its second
// half.
size_t fitting_line(const std::string& text, size_t from, double room) {
  size_t n = 0;
  while (from + n < text.size() && fl_width(text.c_str() + from, static_cast<int>(n + 1)) <= room) ++n;
  if (n == 0 || from + n >= text.size()) return n;
  const size_t cut = text.find_last_of(" /\\", from + n - 1);
  if (cut != std::string::npos && cut >= from + n / 2) return cut + 1 - from;
  return n;
}

std::string fit_status_text(Fl_Box* status, const std::string& text) {
  const double room = status->w() - kStatusMargin;
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  status->tooltip(nullptr);
  for (int size = kStatusTextSize; size >= kLeastStatusTextSize; --size) {
    fl_font(status->labelfont(), size);
    if (fl_width(text.c_str()) <= room) {
      status->labelsize(size);
      return text;
    }
  }
  // Two lines fill the box: its frame does not cut their descenders.
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  status->labelsize(kLeastStatusTextSize);
  fl_font(status->labelfont(), kLeastStatusTextSize);
  const size_t first = fitting_line(text, 0, room);
  std::string second = text.substr(first);
  if (fl_width(second.c_str()) > room) {
    const double dots = fl_width("...");
    second = second.substr(0, fitting_line(second, 0, room - dots)) + "...";
  }
  status->copy_tooltip(text.c_str());
  return text.substr(0, first) + "\n" + second;
}

void set_choice_entry_active(Fl_Choice* choice, int i, bool on) {
  if (i >= choice->size() - 1) return;
  const int flags = choice->mode(i);
  choice->mode(i, on ? flags & ~FL_MENU_INACTIVE : flags | FL_MENU_INACTIVE);
}

}  // namespace

// ------------------------------------------------------------ life

PERF_MAIN::PERF_MAIN(int argc, char** argv, int start_error_fd) {
  (void)argc;
  config = new ("TARN_config", 0) TARN_config;
  // The line below that says the diagnostics are not kept goes to the
  // stream the program was started with, not to the start's held text.
  config->AdoptStartErrorFd(start_error_fd);
  config->Locate(argv && argv[0] ? argv[0] : "", "Perform.err", nullptr);
  // Without its diagnostics file the program runs on; the terminal gets
  // one line instead of the diagnostics.
  if (!config->ErrorFileProblem().empty())
    config->SayOnStartStream("Performance: the diagnostics cannot be written to " + config->ErrorFileProblem() +
                             "; they are not kept");
  config->Read();

  ui = new PerfMainWindow;
  // Quick clicks on the polled buttons are kept for the next pass.
  button_latch::install();

  aero = new AERO_CHARACTERISTICS;
  power = new POWER_PLANT;
  perf = new PERFORMANCE_CALC;
  console = new OUT_WINDOW;
  // Its "Save as ..." is said as every other save.
  console->save_said = [this](bool saved, const std::string& file, const std::string& why) {
    ReportSave(saved, "The console's text", file, file + ": " + why);
  };

  iDataFileStat = 0;
  AeroDefaults();
  PowerDefaults();
  SetMessage(" ");
  for (int t = PerfMainWindow::TAB_CLIMB; t < PerfMainWindow::TAB_COUNT; ++t) ui->graph[t]->settings->hide();
}

PERF_MAIN::~PERF_MAIN() {
  button_latch::uninstall();
  ui->aero_window->hide();
  ui->main_window->hide();
  delete ui;
  ui = nullptr;
  delete aero;
  aero = nullptr;
  delete power;
  power = nullptr;
  delete perf;
  perf = nullptr;
  // The console and the configuration last: the configuration hands the
  // standard error stream back to where it pointed before the start.
  delete console;
  console = nullptr;
  delete config;
  config = nullptr;
}

void PERF_MAIN::SetMessage(const char* text) { copy_bounded(message, text, sizeof message); }

void PERF_MAIN::ReportSave(bool saved, const char* what, const std::string& target, const std::string& why) {
  sSaveNote = saved ? std::string() : say_failed_save("Performance", what, target, why);
}

void PERF_MAIN::SaveSettings() {
  std::string why;
  const bool saved = config->Write(&why);
  ReportSave(saved, "The settings", config->ini_path, why);
}

void PERF_MAIN::Start(int argc, char** argv) {
  aero->SetData(&data);
  power->SetData(&data);
  perf->SetData(&data);
  FillGraphChoices();
  char program[] = "Performance";
  char* one_argument[] = {argv && argc > 0 && argv[0] ? argv[0] : program, nullptr};
  ui->Show(1, one_argument);
  ui->ShowTab(PerfMainWindow::TAB_CHARACTERISTICS);
  ui->engine_hint->value(kEngineHint);
  ui->engine_hint->textsize(12);

  // The marks and dialogs from the configuration before a data file is
  // loaded: the load's idle refresh turns the marks back into the settings.
  ui->item_pdf_none->clear();
  ui->item_pdf_system->clear();
  ui->item_pdf_user->clear();
  if (config->iAppPDF == 0)
    ui->item_pdf_none->set();
  else if (config->iAppPDF == 2)
    ui->item_pdf_user->set();
  else
    ui->item_pdf_system->set();

  ui->pdf_reader->value(config->PDFapp);
  JpegOptionsToDialog();
  FilesLocationToDialog();

  if (argc == 3) {
    // An altitude that is not one number within the analysed altitudes is
    // refused in one line; the data file is loaded all the same.
    const std::string refusal = data.SetRangeAltitude(argv[2]);
    if (refusal.empty()) {
      std::fprintf(stderr, "Input range and endurance altitude: %f [m]\n", data.dAltRE);
    } else {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      modal_ui().Alert(refusal);
    }
    LoadData(argv[1]);
  } else if (argc == 2) {
    LoadData(argv[1]);
  }

  ui->menu->SetCommand(0);
}

void PERF_MAIN::Run() {
  while (Fl::check() && ui->main_window->shown()) {
    Pass();
    sleep_ms(kPassSleep_ms);
  }
}

void PERF_MAIN::Pass() {
  // Quick clicks since the last pass count as presses in this one.
  button_latch::next_pass();
  Dispatch();
  AeroPass();
  PowerPass();
  PerformancePass();
  // The pass's traces and messages go out together.
  flush_error_stream();
}

// ------------------------------------------------------------ dispatch

void PERF_MAIN::Dispatch() {
  const int c = ui->menu->GetCommand();
  if (c != 0) {
    RunCommand(c);
    ui->menu->SetCommand(0);
  }

  sStatus = message;
  if (!sSaveNote.empty()) sStatus += (sStatus.empty() || sStatus == " " ? std::string() : std::string(" | ")) + sSaveNote;
  sStatusShown = fit_status_text(ui->status, sStatus);
  ui->status->label(sStatusShown.c_str());
  ui->status->redraw_label();
  const bool loaded = iDataFileStat != 0;
  for (Fl_Menu_Item* item : {ui->item_aero, ui->item_power, ui->item_performance, ui->item_output,
                             ui->item_takeoff, ui->item_settings_aero, ui->item_settings_power,
                             ui->item_show_data, ui->item_show_results})
    set_active(item, loaded);
  set_active(ui->tabs, loaded);
  if (loaded) ui->main_window->redraw();

  const bool lift_curve = data.iAeroKind != PERF_DATA_BASE::AERO_MINIMUM;
  set_active(ui->item_lift, lift_curve);
  set_active(ui->item_trim_aoa, lift_curve);
  Fl_Choice* characteristics = ui->graph[PerfMainWindow::TAB_CHARACTERISTICS]->graph;
  set_choice_entry_active(characteristics, 0, lift_curve);
  set_choice_entry_active(characteristics, 5, lift_curve);

  if (ui->item_pdf_none->value())
    config->iAppPDF = 0;
  else if (ui->item_pdf_user->value())
    config->iAppPDF = 2;
  else
    config->iAppPDF = 1;

  PollGraphChoices();
}

void PERF_MAIN::SelectTabGraph(int t, int e) {
  ui->ShowTab(t);
  ui->graph[t]->graph->value(e);
}

void PERF_MAIN::RunCommand(int c) {
  if (c < 1 || c > kLastCommand) return;
  if (c >= 5 && c <= 11) {
    aero->type = c - 5;
    SelectTabGraph(PerfMainWindow::TAB_CHARACTERISTICS, c - 5);
    return;
  }
  if (c >= 12 && c <= 14) {
    power->type = c - 12;
    SelectTabGraph(PerfMainWindow::TAB_POWER, c - 12);
    return;
  }
  switch (c) {
    case 1:
      LoadData(nullptr);
      break;
    case 2:
      ShowDataFile();
      break;
    case 3:
      ShowResults();
      break;
    case 15:
    case 16:
      perf->SetChart(c - 15);
      SelectTabGraph(PerfMainWindow::TAB_CLIMB, c - 15);
      break;
    case 17:
    case 18:
      perf->SetChart(c == 17 ? 4 : 5);
      SelectTabGraph(PerfMainWindow::TAB_RANGE, c - 17);
      break;
    case 19:
    case 20:
      perf->SetChart(c == 19 ? 3 : 2);
      SelectTabGraph(PerfMainWindow::TAB_ENVELOPE, c - 19);
      break;
    case 21:
    case 22:
      perf->SetChart(c == 21 ? 6 : 7);
      SelectTabGraph(PerfMainWindow::TAB_TAKEOFF, c - 21);
      break;
    case 23:
      ShowAeroSettings();
      break;
    case 24:
      ShowPowerSettings();
      break;
    case 25:
      OpenHelp();
      break;
    case 26:
      copy_bounded(config->PDFapp, ui->pdf_reader->value(), sizeof config->PDFapp);
      ui->pdf_window->hide();
      break;
    case 27:
      ui->pdf_window->hide();
      ui->pdf_reader->value(config->PDFapp);
      break;
    case 28:
      copy_bounded(config->PDFapp, ui->pdf_reader->value(), sizeof config->PDFapp);
      SaveSettings();
      break;
    case 29:
      SaveSettings();
      break;
    case 30:
      SavePicture();
      break;
    case 31:
      JpegOptionsFromDialog();
      break;
    case 32:
      JpegOptionsToDialog();
      break;
    case 34:
      FilesLocationFromDialog();
      ui->files_window->hide();
      break;
    case 35:
      ui->files_window->hide();
      FilesLocationToDialog();
      break;
    case 36:
      FilesLocationFromDialog();
      SaveSettings();
      break;
    default:  // 4 (the entry hides the window itself) and 33 (it shows its window)
      break;
  }
}

void PERF_MAIN::PollGraphChoices() {
  // First code of each tab's choice, in tab order; -1 marks the end of its codes.
  static const int kFirstCode[kTabCount] = {5, 12, 15, 19, 17, 21};
  static const int kEntries[kTabCount] = {7, 3, 2, 2, 2, 2};
  int posted = -1;
  for (int t = 0; t < kTabCount; ++t) {
    const int index = ui->graph[t]->graph->value();
    if (index == lastGraph[t]) continue;
    lastGraph[t] = index;
    if (index >= 0 && index < kEntries[t]) posted = kFirstCode[t] + index;
  }
  if (posted >= 0) ui->menu->SetCommand(posted);
}

void PERF_MAIN::FillGraphChoices() {
  static const char* const kCharacteristics[] = {
      "Lift coefficient", "Drag polar", "Lift to Drag ratio and Lift^3 to Drag^2 ratio",
      "Trim - Lift coefficient", "Trim - Drag coefficient", "Trim - Angle of Attack",
      "Trim - Lift to Drag ratio and Lift^3 to Drag^2 ratio"};
  static const char* const kPower[] = {"SFC", "Power ( or Thrust ) vs. Altitude",
                                       "Power ( or Thrust ) vs. Altitude and Velocity ( or Ma )"};
  static const char* const kPairs[4][2] = {{"Climb rate", "Climb angle"},
                                           {"Operating envelope", "Climb rate and angle"},
                                           {"Range", "Endurance"},
                                           {"Take-off", "Landing"}};
  // Entries are added literally: '/', '&' and '_' carry no menu meaning here.
  auto add = [](Fl_Choice* choice, const char* text) { choice->add(text, 0, nullptr, nullptr, 0); };
  Fl_Choice* c = ui->graph[PerfMainWindow::TAB_CHARACTERISTICS]->graph;
  for (const char* text : kCharacteristics) add(c, text);
  c->value(1);
  c = ui->graph[PerfMainWindow::TAB_POWER]->graph;
  for (const char* text : kPower) add(c, text);
  c->value(0);
  for (int k = 0; k < 4; ++k) {
    c = ui->graph[PerfMainWindow::TAB_CLIMB + k]->graph;
    add(c, kPairs[k][0]);
    add(c, kPairs[k][1]);
    c->value(0);
  }
}

// ------------------------------------------------------------ data

void PERF_MAIN::LoadData(const char* path) {
  std::string chosen;
  if (path) {
    chosen = path;
  } else {
    const char* answer = choose_file("Open data file..", "*.txt", config->PerfDATdir, 0, 0);
    // Cancel: the data, the tabs, the charts and the status line stay.
    if (!answer) return;
    chosen = answer;
  }
  if (chosen.empty() || chosen.size() >= sizeof dataFile) {
    // A name too long to be held is refused with that reason.
    const std::string text = chosen.empty() ? std::string(kLoadFailed)
                                            : std::string(kLoadFailed) + ": the file name is longer than " +
                                                  std::to_string(sizeof dataFile - 1) + " bytes";
    SetMessage(text.c_str());
    modal_ui().Alert(text.c_str());
    return;
  }

  // The file is read into an object of its own first: one that cannot be
  // loaded (missing, refused or unusable) leaves the data, the tabs and the
  // charts of the file loaded before, and says why, once.
  {
    std::unique_ptr<PERF_DATA> probe(new PERF_DATA());
    const int probed = probe->Read(chosen.c_str());
    if (probed != 0 || !probe->iUsable) {
      std::fprintf(stderr, "iDataFileStat=%d\n", iDataFileStat);
      const char* reason = probed == 0 ? probe->cLoadError : probe->cReadError;
      if (*reason) {
        const std::string text = std::string(kLoadFailed) + ": " + reason;
        SetMessage(text.c_str());
        std::fprintf(stderr, "%s\n", text.c_str());
        modal_ui().Alert(text.c_str());
      } else {
        SetMessage(kLoadFailed);
      }
      return;
    }
  }

  ClearCharts();
  ui->aero_window->hide();
  ui->power_window->hide();
  iDataFileStat = 0;
  copy_bounded(dataFile, chosen.c_str(), sizeof dataFile);
  // The console's data file or results are the earlier file's.
  console->text_buffer->text("");
  const int read = data.Read(dataFile);
  iDataFileStat = read == 0 && data.iUsable ? 1 : 0;
  std::fprintf(stderr, "iDataFileStat=%d\n", iDataFileStat);
  if (iDataFileStat == 0) {
    // The file changed between the two reads: the data are gone; say why.
    const char* reason = read == 0 ? data.cLoadError : data.cReadError;
    const std::string text = *reason ? std::string(kLoadFailed) + ": " + reason : std::string(kLoadFailed);
    SetMessage(text.c_str());
    if (*reason) modal_ui().Alert(text.c_str());
    return;
  }

  std::snprintf(message, sizeof message, "Current data file: \"%s\"", dataFile);
  data.Write(stderr);

  aero->AfterLoad();
  power->Compute();
  perf->Compute();
  SayComputation("");

  ui->aspect_ratio->value(data.dARe);
  ui->min_drag->value(data.dCD0);
  aero->rebuild = 1;

  ui->menu->SetCommand(6);
  Dispatch();
  ChoicesFromCharts();
  SayComputation(TrimSpeedRange().empty() ? "" : kTrimRangeNotSet);
}

void PERF_MAIN::SayComputation(const char* trim) {
  if (!perf->cStatus[0] && !*trim) {
    std::snprintf(message, sizeof message, "Current data file: \"%s\"", dataFile);
    return;
  }
  // A stage left undone: the status line says which, first, so that a
  // long path cannot push the reason out of sight.
  const std::string reasons = std::string(perf->cStatus) + (perf->cStatus[0] && *trim ? "; " : "") + trim;
  const std::string text = reasons + " - current data file: \"" + dataFile + "\"";
  SetMessage(text.c_str());
}

void PERF_MAIN::ChoicesFromCharts() {
  // The entry of each tab's "Graph:" choice for the chart its object draws
  // now (a load sets the power plant's back to SFC).
  const int entry[kTabCount] = {aero->type,
                                power->type,
                                perf->climbChart,
                                perf->envelopeChart == 3 ? 0 : 1,
                                perf->rangeChart - 4,
                                perf->takeOffChart - 6};
  for (int t = 0; t < kTabCount; ++t) {
    Fl_Choice* choice = ui->graph[t]->graph;
    if (entry[t] < 0 || entry[t] >= choice->size() - 1) continue;
    choice->value(entry[t]);
    // Set here, not chosen: nothing is posted for it.
    lastGraph[t] = entry[t];
  }
}

std::string PERF_MAIN::TrimSpeedRange() {
  // Without a finished climb stage there is no envelope to read: the speed
  // range stays as it is, and the trim charts say why.
  if (!perf->climbValid || perf->nAltitudes < 1) {
    aero->sTrimRangeNote = kTrimRangeNote;
    return std::string(kTrimRangeNote) + ": " +
           (perf->cClimbFailure[0] ? perf->cClimbFailure : "the climb stage was not computed");
  }
  aero->sTrimRangeNote.clear();
  double H = ui->trim_altitude->value();
  if (H > data.dCeiling) {
    char text[120];
    std::snprintf(text, sizeof text, "Altitude should be less than %6.2f [m]", data.dCeiling);
    modal_ui().Alert(text);
    ui->trim_altitude->value(0);
    H = 0;
  }
  const int n = perf->nAltitudes;
  ui->vmin->value(interp_1d(perf->dAlt.data(), perf->dVVmin.data(), n, H, 1, 1));
  ui->vmax->value(interp_1d(perf->dAlt.data(), perf->dVW0.data(), n, H, 1, 1));
  return "";
}

void PERF_MAIN::ClearCharts() {
  for (int t = 0; t < kTabCount; ++t) {
    if (!ui->tab[t]->visible()) continue;
    Plot2D* chart = ui->graph[t]->chart;
    chart->BeginFrame(7);
    chart->redraw();
  }
}

// ------------------------------------------------------------ console

bool PERF_MAIN::LoadIntoConsole(const char* path) {
  Fl_Text_Buffer* buffer = console->text_buffer;
  buffer->select(0, buffer->length());
  buffer->remove_selection();
  errno = 0;
  if (buffer->insertfile(path, 0, kConsoleReadBuffer) != 0) {
    const int error = errno;
    char text[kDataFileSize + 200];
    std::snprintf(text, sizeof text, "Error reading from file '%s':\n%s.", path,
                  std::strerror(error ? error : EIO));
    modal_ui().Alert(text);
    return false;
  }
  return true;
}

void PERF_MAIN::ShowDataFile() {
  if (!LoadIntoConsole(dataFile)) return;
  copy_bounded(console->path, config->PerfDATdir, sizeof console->path);
  console->Show();
}

void PERF_MAIN::ShowResults() {
  const std::string out = in_folder(config->PerfOUTdir, "perf.out");
  const char* path = out.c_str();
  // The output folder of a fresh installation does not exist yet.
  ensure_dir(config->PerfOUTdir);
  // The report is shown only when all of it was written.
  const std::string why = platform_write_whole(path, [this](FILE* f) {
    WriteReportHeader(f);
    perf->WriteReport(f);
  });
  ReportSave(why.empty(), "The results report", path, std::string(path) + ": " + why);
  if (!why.empty()) return;
  if (!LoadIntoConsole(path)) return;
  Fl_Text_Buffer* shown = console->text_buffer;
  int heading = 0;
  if (shown->search_forward(0, kMainDataInFile, &heading, 1))
    shown->replace(heading, heading + static_cast<int>(std::strlen(kMainDataInFile)), kMainDataOnScreen);
  copy_bounded(console->path, config->PerfOUTdir, sizeof console->path);
  console->Show();
}

void PERF_MAIN::WriteReportHeader(FILE* f) {
  const C_NUMERIC_SCOPE numbers_with_point;
  std::fprintf(f, "\tPerformance - Results\n");
  std::fprintf(f, "\nData file: %s\n", dataFile);
  std::fprintf(f, "%s\n", kMainDataInFile);
  std::fprintf(f, "Reference area              [sq.m] | %7.2f\n", data.dSref);
  std::fprintf(f, "Max take-off weight           [kg] | %7.2f\n", data.dMTOW);
  if (data.iPlantType == PERF_DATA_BASE::PLANT_PROPELLER) {
    std::fprintf(f, "Power plant type               [-] |   PRO\n");
    std::fprintf(f, "Max power                     [kW] | %7.2f\n", data.dPmax);
  } else {
    std::fprintf(f, "Power plant type               [-] |   JET\n");
    std::fprintf(f, "Max power                     [kN] | %7.2f\n", data.dPmax);
  }
}

// ------------------------------------------------------------ help

void PERF_MAIN::OpenHelp() {
  if (config->iAppPDF == 0) {
    modal_ui().Message("No PDF viewer - Help not available !!!");
    return;
  }
  char document[kConfigPathSize + 32];
  std::snprintf(document, sizeof document, "%sPERF_manual.pdf", config->HelpDir);
  slash_to_backslash(document);
  const std::string reader = config->iAppPDF == 1 ? associated_program(document) : std::string(config->PDFapp);
  const char* args[] = {document};
  const int res = reader.empty() ? 0 : run_program_args(reader.c_str(), 1, args, 0, 0, 0, nullptr);
  char command[2 * kConfigPathSize + 64];
  build_command_line(command, sizeof command, reader.c_str(), 1, args);
  std::fprintf(stderr, " Res = %d\n", res);
  std::fprintf(stderr, " Command: %s\n", command);
}

// ------------------------------------------------------------ settings windows

// The aero settings are read from the window every pass: its fields are
// the values in use (closing the window finishes an entry being typed).
void PERF_MAIN::ShowAeroSettings() { ui->aero_window->show(); }

// Opened again, the window shows the settings the power plant uses (those
// of the last "Default", "Apply" or "OK"), whatever was left in it when it
// was closed by Escape or its close box.
void PERF_MAIN::ShowPowerSettings() {
  if (!ui->power_window->shown()) PowerSettingsToDialog();
  ui->propeller->deactivate();
  ui->jet->deactivate();
  if (data.iPlantType == PERF_DATA_BASE::PLANT_PROPELLER)
    ui->propeller->activate();
  else
    ui->jet->activate();
  ui->power_window->show();
}

void PERF_MAIN::AeroDefaults() {
  aero->Kf = 10;
  aero->Ef = 200;
  ui->kf->value(10);
  ui->ef->value(aero->Ef);
  ui->vmin->value(30);
  ui->vmax->value(100);
  ui->automatic->value(1);
  ui->cl_from->value(-0.5);
  ui->cl_to->value(1.5);
  ui->use_for_calculation->value(0);
  ui->min_drag->value(data.dCD0);
  ui->aspect_ratio->value(data.dARe);
  ui->cl_range->deactivate();
  ui->approximation->deactivate();
  ui->use_for_calculation->deactivate();
}

void PERF_MAIN::PowerDefaults() {
  ui->engine_factor->value(0.2);
  ui->bypass_a->value(1);
  ui->bypass_b->value(1);
  ui->axial->value(1);
  ui->bypass->value(0);
  ui->power_window->redraw();
  ApplyPowerSettings();
}

void PERF_MAIN::ApplyPowerSettings() {
  data.dEngineFactor = ui->engine_factor->value();
  data.dBypassRatio = ui->axial->value() ? 0.0 : ui->bypass_a->value() / ui->bypass_b->value();
  dBypassTerms[0] = ui->bypass_a->value();
  dBypassTerms[1] = ui->bypass_b->value();
}

void PERF_MAIN::PowerSettingsToDialog() {
  drop_unfinished_entries(ui->power_window);
  ui->engine_factor->value(data.dEngineFactor);
  const bool axial = data.dBypassRatio == 0.0;
  ui->axial->value(axial ? 1 : 0);
  ui->bypass->value(axial ? 0 : 1);
  ui->bypass_a->value(dBypassTerms[0]);
  ui->bypass_b->value(dBypassTerms[1]);
  if (axial)
    ui->bypass_ratio->deactivate();
  else
    ui->bypass_ratio->activate();
  ui->power_window->redraw();
}

void PERF_MAIN::FilesLocationFromDialog() {
  take_folder_setting(config->TARNdir, sizeof config->TARNdir, ui->exe_dir->value(), "The program folder");
  take_folder_setting(config->PerfDATdir, sizeof config->PerfDATdir, ui->data_dir->value(), "The data folder");
  take_folder_setting(config->PerfOUTdir, sizeof config->PerfOUTdir, ui->out_dir->value(), "The output folder");
  copy_bounded(config->HelpDir, in_folder(config->TARNdir, "Help/").c_str(), sizeof config->HelpDir);
}

void PERF_MAIN::FilesLocationToDialog() {
  ui->exe_dir->value(config->TARNdir);
  ui->data_dir->value(config->PerfDATdir);
  ui->out_dir->value(config->PerfOUTdir);
}

// ------------------------------------------------------------ pictures

void PERF_MAIN::SavePicture() {
  const int t = ui->VisibleTab();
  if (t < 0) return;
  Plot2D* chart = ui->graph[t]->chart;
  // The typed name keeps its extension, so a ".png" or ".bmp" name chooses
  // that format; any other name becomes a JPEG. The question before a file
  // is replaced is about that file.
  const std::string name = choose_picture_file(config->OUTdir, PICTURE_JPEG);
  if (name.empty()) return;

  if (config->JpegAskEachTime) {
    center_window(ui->jpeg_window, ui->main_window);
    ui->jpeg_window->show();
    while (ui->jpeg_window->shown() && Fl::first_window()) Fl::wait(0.05);
    config->JpegOptions.quality = static_cast<int>(ui->quality->value());
    config->JpegOptions.progressive = ui->progressive->value();
    config->JpegOptions.optimise = ui->optimise->value();
  }
  // A picture that cannot be written is shown to the user by the writer;
  // the status line keeps the note.
  std::string why;
  if (save_gl_picture(name.c_str(), chart, config->JpegOptions, PICTURE_JPEG, &why) == 0)
    sSaveNote.clear();
  else
    sSaveNote = "Not saved: " + (why.empty() ? name : why);
}

void PERF_MAIN::JpegOptionsFromDialog() {
  config->JpegOptions.quality = static_cast<int>(ui->quality->value());
  config->JpegOptions.progressive = ui->progressive->value();
  config->JpegOptions.optimise = ui->optimise->value();
  config->JpegAskEachTime = ui->ask_each_time->value();
}

void PERF_MAIN::JpegOptionsToDialog() {
  ui->quality->value(config->JpegOptions.quality);
  ui->progressive->value(config->JpegOptions.progressive);
  ui->optimise->value(config->JpegOptions.optimise);
  ui->ask_each_time->value(config->JpegAskEachTime);
}

// ------------------------------------------------------------ per-pass handlers

void PERF_MAIN::ComputeAll() {
  aero->ComputeKE();
  aero->ScaleKE();
  aero->type = 1;
  power->Compute();
  perf->Compute();
  // The speed range is the user's to ask for again; the trim charts say
  // when there is no envelope to set it from.
  aero->sTrimRangeNote = perf->climbValid ? "" : kTrimRangeNote;
  SayComputation(perf->climbValid ? "" : kTrimRangeNotSet);
}

void PERF_MAIN::BuildApproxPolar() {
  if (!ui->main_window->shown()) ui->aero_window->hide();
  if (aero->rebuild != 1 && !ui->aero_window->shown()) return;
  aero->rebuild = 0;
  double cl_min, cl_max, cd0, are;
  if (ui->automatic->value()) {
    const int n = data.dPolarCL ? data.NAero : 0;
    cl_min = n > 0 ? data.dPolarCL[0] : 0;
    cl_max = n > 0 ? data.dPolarCL[n - 1] : 0;
    are = data.dARe;
    cd0 = data.dCD0;
  } else {
    cl_min = ui->cl_from->value();
    cl_max = ui->cl_to->value();
    cd0 = ui->min_drag->value();
    are = ui->aspect_ratio->value();
  }
  aero->BuildApproxPolar(cl_min, cl_max, cd0, are);
}

void PERF_MAIN::AeroPass() {
  if (!ui->main_window->shown()) ui->aero_window->hide();
  if (button_latch::take(ui->aero_default)) AeroDefaults();
  // OK takes what the window shows (the approximated polar is rebuilt from
  // its fields below), then closes it.
  if (button_latch::take(ui->aero_ok)) {
    aero->rebuild = 1;
    ui->aero_window->hide();
  }
  GRAPH_GUI* tab = ui->graph[PerfMainWindow::TAB_CHARACTERISTICS];
  if (button_latch::take(tab->settings)) ShowAeroSettings();
  if (ui->use_for_calculation->value()) {
    data.nPolar = AERO_CHARACTERISTICS::kApproxPoints;
    data.dViewCL = aero->CLapprox;
    data.dViewCD = aero->CDapprox;
  } else {
    data.nPolar = data.dPolarCL ? data.NAero : 0;
    data.dViewCL = data.dPolarCL;
    data.dViewCD = data.dPolarCD;
  }
  if (ui->use_for_calculation->changed()) {
    // Recomputed once per change of the switch.
    ui->use_for_calculation->clear_changed();
    if (iDataFileStat) ComputeAll();
  }
  aero->Kf = static_cast<int>(ui->kf->value());
  aero->Ef = static_cast<int>(ui->ef->value());
  data.dVminTrim = ui->vmin->value();
  data.dVmaxTrim = ui->vmax->value();
  aero->Htrim = ui->trim_altitude->value();
  if (!iDataFileStat) {
    ClearCharts();
    return;
  }
  BuildApproxPolar();
  ui->compute_vmin_vmax->activate();
  if (button_latch::take(ui->compute_vmin_vmax)) {
    // Pressed for nothing, the button says why.
    const std::string why = TrimSpeedRange();
    if (!why.empty()) modal_ui().Alert(why);
  }
  if (ui->VisibleTab() == PerfMainWindow::TAB_CHARACTERISTICS) aero->Draw(tab->chart);
}

void PERF_MAIN::PowerPass() {
  if (!ui->main_window->shown()) ui->power_window->hide();
  if (!iDataFileStat) {
    ClearCharts();
    return;
  }
  GRAPH_GUI* tab = ui->graph[PerfMainWindow::TAB_POWER];
  if (ui->VisibleTab() == PerfMainWindow::TAB_POWER) power->Draw(tab->chart);
  if (button_latch::take(tab->settings)) ShowPowerSettings();
  if (button_latch::take(ui->power_default)) PowerDefaults();
  if (button_latch::take(ui->power_apply)) ApplyPowerSettings();
  // OK applies, then closes the window.
  if (button_latch::take(ui->power_ok)) {
    ApplyPowerSettings();
    ui->power_window->hide();
  }
  if (ui->bypass->value())
    ui->bypass_ratio->activate();
  else
    ui->bypass_ratio->deactivate();
}

void PERF_MAIN::PerformancePass() {
  if (!iDataFileStat) {
    ClearCharts();
    return;
  }
  switch (ui->VisibleTab()) {
    case PerfMainWindow::TAB_CLIMB:
      if (perf->climbValid) perf->DrawClimb(ui->graph[PerfMainWindow::TAB_CLIMB]->chart);
      break;
    case PerfMainWindow::TAB_ENVELOPE:
      if (perf->climbValid) perf->DrawEnvelope(ui->graph[PerfMainWindow::TAB_ENVELOPE]->chart);
      break;
    case PerfMainWindow::TAB_RANGE:
      if (perf->rangeValid) perf->DrawRange(ui->graph[PerfMainWindow::TAB_RANGE]->chart);
      break;
    case PerfMainWindow::TAB_TAKEOFF:
      if (perf->takeOffValid) perf->DrawTakeOffLanding(ui->graph[PerfMainWindow::TAB_TAKEOFF]->chart);
      break;
    default:
      break;
  }
}
