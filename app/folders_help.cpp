// Three services of the application object: the first passes offer to
// create a missing data folder (filled with the sample aircraft that come
// with the program) or output folder; the help documents open in a PDF
// reader; the chart of the shown tab is saved as a picture.
#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/folder_copy.h"
#include "app/main_window.h"
#include "app/program_starts.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"
#include "foundation/platform/process.h"
#include "foundation/tarn_config.h"
#include "panels/data_group.h"
#include "panels/flight_results.h"
#include "panels/grid_view.h"
#include "panels/propulsion_group.h"
#include "panels/simulation_group.h"

namespace {

// The sample folder beside the program.
constexpr char kSampleFolder[] = "data";

constexpr const char* kHelpDocuments[] = {"TARN_Help.pdf",        "TARN_user_manual.pdf", "TARN_theory.pdf",
                                          "TARN_definitions.pdf", "TARN_data.pdf",        "TARN_messages.pdf",
                                          "TARN_output.pdf"};
constexpr int kHelpDocumentCount = sizeof kHelpDocuments / sizeof kHelpDocuments[0];

enum { ANSWER_NO = 0, ANSWER_YES = 1 };

// "<text>ERRNO=<error><tail>".
std::string with_errno(const char* text, int error, const char* tail) {
  return text + std::to_string(error) + tail;
}

// The first OpenGL window inside a group that is on screen (the chart of a
// tab that has a single one).
Fl_Gl_Window* first_shown_gl_window(Fl_Group* group) {
  if (!group) return nullptr;
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (!child->visible_r()) continue;
    if (Fl_Gl_Window* gl = dynamic_cast<Fl_Gl_Window*>(child)) return gl;
    if (Fl_Group* inner = child->as_group()) {
      if (Fl_Gl_Window* gl = first_shown_gl_window(inner)) return gl;
    }
  }
  return nullptr;
}

Fl_Gl_Window* chart_of(GRAPH2D_CLASS* panel) { return panel ? panel->chart : nullptr; }

}  // namespace

// ------------------------------------------------------------ folders

void TARN_MAIN::CheckDirectories() {
  MODAL_UI& ui = modal_ui();
  if (iDataDirOk == 0) {
    const std::string question = std::string("The data directory: ") + pConfig->DATdir +
                                 " doesn't exist\nDo you want to create it and copy sample files?";
    if (ui.Choice(question, "No", "Yes", nullptr) == ANSWER_YES) {
      const int error = ensure_dir(pConfig->DATdir);
      if (error != 0) {
        iDataDirOk = -1;
        ui.Alert(with_errno("The data directory creation failed - ERRNO=", error, " !"));
      } else {
        slash_to_backslash(pConfig->TARNdir);
        slash_to_backslash(pConfig->DATdir);
        const std::string source = std::string(pConfig->TARNdir) + kSampleFolder;
        std::fprintf(stderr, "copy = \"%s\" \"%s\"\n", source.c_str(), pConfig->DATdir);
        // The copy is complete before the user hears of it, and the data
        // load later in this pass finds the samples.
        const FOLDER_COPY_RESULT copy = copy_folder_tree(source, pConfig->DATdir);
        if (copy.error == 0) {
          iDataDirOk = 1;
          ui.Alert("The data directory was created successfully !");
        } else {
          iDataDirOk = -1;
          ui.Alert(with_errno("Copying the sample data failed - ERRNO=", copy.error, " (") +
                   std::strerror(copy.error) + ") at " + copy.path + " !");
        }
      }
    } else {
      ui.Alert("Use option: Options->Files location ... to define data directory !");
      iDataDirOk = -1;
    }
  }
  if (iOutDirOk == 0) {
    const std::string question =
        std::string("The output directory: ") + pConfig->OUTdir + " doesn't exist - do you want to create it?";
    if (ui.Choice(question, "No", "Yes", nullptr) == ANSWER_YES) {
      const int error = ensure_dir(pConfig->OUTdir);
      if (error != 0) {
        iOutDirOk = -1;
        ui.Alert(with_errno("The output directory creation failed - ERRNO=", error, " !"));
      } else {
        iOutDirOk = 1;
        ui.Alert("The output directory was created successfully !");
      }
    } else {
      ui.Alert("Use option: Options->Files location ... to define output directory !");
      iOutDirOk = -1;
      sDeclinedOutDir = pConfig->OUTdir;
    }
  }
}

// ------------------------------------------------------------ help

void TARN_MAIN::ShowHelp(int document) {
  if (pConfig->iAppPDF == 0) {
    modal_ui().Alert("No PDF viewer - Help not available !!!");
    return;
  }
  if (document < 0 || document >= kHelpDocumentCount) document = 0;
  std::string path = path_in_folder(pConfig->HelpDir, kHelpDocuments[document]);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A missing document is named, with the folder it was looked for in.
  if (!file_exists(path.c_str())) {
    modal_ui().Alert(std::string("Help document ") + kHelpDocuments[document] + " not found in " +
                     pConfig->HelpDir + " !");
    return;
  }
  const std::string reader = pConfig->iAppPDF == 1 ? associated_program(path.c_str()) : pConfig->PDFapp;
  const std::vector<std::string> args = {path};
  const int result = start_program(reader, args);
  std::fprintf(stderr, " Res = %d\n", result);
  std::fprintf(stderr, " Command: %s\n", command_text(reader, args).c_str());
}

// ------------------------------------------------------------ pictures

Fl_Gl_Window* TARN_MAIN::ShownChart() {
  MainWindow& w = *pMainWindow;
  // Tabs in the order they are asked; the first one shown decides.
  if (w.stability_tab->visible()) return first_shown_gl_window(w.stability_tab);
  if (w.margins_tab->visible()) return first_shown_gl_window(w.margins_tab);
  if (w.simulation_tab->visible()) return w.symul_group->gridView;
  if (w.data_tab->visible()) return chart_of(w.data_group->graph);
  if (w.results_tab->visible()) return chart_of(w.results_group->graph);
  // The thrust chart counts only while it is on screen: "Show thrust" on
  // and the propulsion tab in front (a chart behind another tab has no
  // picture to read).
  if (w.propulsion_group->graph && w.propulsion_group->graph->visible_r()) return chart_of(w.propulsion_group->graph);
  if (w.envelope_tab->visible()) return first_shown_gl_window(w.envelope_tab);
  if (w.turn_tab->visible()) return first_shown_gl_window(w.turn_tab);
  if (w.range_tab->visible()) return first_shown_gl_window(w.range_tab);
  return nullptr;
}

void TARN_MAIN::SavePicture() {
  Fl_Gl_Window* chart = ShownChart();
  if (!chart) return;

  // The typed name keeps its extension: ".png" or ".bmp" chooses that
  // format, anything else gives a JPEG; the question before a file is
  // replaced is about that file.
  const std::string file = choose_picture_file(pConfig->OUTdir, PICTURE_JPEG);
  if (file.empty()) return;

  // The dialog's values serve this picture only; the configuration keeps
  // its own until the dialog's own buttons are carried out.
  JPEG_OPTIONS options = pConfig->JpegOptions;
  if (pConfig->JpegAskEachTime) {
    MainWindow& w = *pMainWindow;
    center_window(w.jpeg_window, w.main_window);
    w.jpeg_window->show();
    while (w.jpeg_window->shown() && Fl::first_window()) Fl::wait(0.05);
    options.quality = static_cast<int>(w.jpeg_quality->value());
    options.progressive = w.jpeg_progressive->value();
    options.optimise = w.jpeg_optimise->value();
  }
  // A picture that cannot be written is shown to the user by the writer;
  // the status bar keeps the note.
  std::string why;
  if (save_gl_picture(file.c_str(), chart, options, PICTURE_JPEG, &why) == 0)
    sSaveNote.clear();
  else
    sSaveNote = "Not saved: " + (why.empty() ? file : why);
}
