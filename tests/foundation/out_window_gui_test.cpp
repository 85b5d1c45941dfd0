// The text console under a real display: drawing, menu and shortcut events,
// font steps, load and save through the scripted chooser, alerts.
#include "foundation/gui/out_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include "foundation/paths.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_gui_test::IMAGE;

namespace {

// A scripted chooser answer that picks path; the remaining fields keep their defaults.
CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// text() hands back a malloc'd copy, so it is freed once copied into the string.
std::string buffer_text(OUT_WINDOW& w) {
  char* t = w.text_buffer->text();
  std::string s = t;
  free(t);
  return s;
}

// A sample report of seven newline-ended lines, one of them empty, used as console content.
const char kReport[] =
    "XML data report\n"
    "===============\n"
    "Information  File: f16.xml\n"
    "Warning      root.Control.FCS.SAS.K_p: missing, default 0 used (line 41)\n"
    "Error        root.Aero.Set1.CZ: 12 values expected, 9 found (line 212)\n"
    "\n"
    "Errors: 1   Warnings: 1\n";

// A console in a fresh current folder below the temporary home, so the
// chooser's relative names are short and known.
class ConsoleTest : public tarn_gui_test::GuiTest {
 protected:
  // The base fixture runs first and may fail fatally without a display; returning then leaves out_
  // null and saved_cwd_ empty, which TearDown checks. dir_ is read back through getcwd after the
  // chdir so it has the same form as the paths the console works from.
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    dir_ = tarn_test::make_temp_dir("console");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    dir_ = cwd;
    out_ = new OUT_WINDOW;
  }
  // Hide before deleting, then pump events so the window's pending close is processed; the folder
  // is restored only if SetUp saved it.
  void TearDown() override {
    if (out_) {
      out_->Hide();
      delete out_;
    }
    tarn_gui_test::pump(2);
    if (!saved_cwd_.empty()) {
      ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
    }
  }
  // Wraps the assertion so a menu path that cannot be picked fails with its name.
  void pick(const char* path) { ASSERT_TRUE(tarn_gui_test::pick_menu(out_->menu_bar, path)) << path; }
  // Rows of the display that hold ink in the band of the first text line.
  int inked_rows(const IMAGE& image, int r, int g, int b) {
    // A row counts as inked when any pixel differs from the background by more than 60 in any
    // channel; the row scan stops at the first such pixel, so larger text gives a larger count.
    int rows = 0;
    for (int y = 0; y < image.h; ++y) {
      bool ink = false;
      for (int x = 0; x < image.w && !ink; ++x) {
        const unsigned char* p = image.at(x, y);
        ink = std::abs(p[0] - r) > 60 || std::abs(p[1] - g) > 60 || std::abs(p[2] - b) > 60;
      }
      rows += ink;
    }
    return rows;
  }

  std::string saved_cwd_, dir_;
  OUT_WINDOW* out_ = nullptr;
};

}  // namespace

TEST_F(ConsoleTest, BuildsTheOutputWindowHidden) {
  EXPECT_STREQ(out_->window->label(), "Output");
  EXPECT_EQ(out_->window->w(), 560);
  EXPECT_EQ(out_->window->h(), 630);
  EXPECT_TRUE(out_->window->modal());
  // The comparison goes through the OUT_WIN_GUI base pointer, which stays correct even if that
  // base is not at offset zero in OUT_WINDOW.
  EXPECT_EQ(out_->window->user_data(), static_cast<void*>(static_cast<OUT_WIN_GUI*>(out_)));
  EXPECT_EQ(out_->menu_bar->parent(), out_->window);
  EXPECT_EQ(out_->text_display->y(), 20);
  // 610 is the 630 window height less the 20-pixel menu bar above the display.
  EXPECT_EQ(out_->text_display->h(), 610);
  EXPECT_EQ(out_->text_display->textfont(), FL_COURIER);
  EXPECT_EQ(out_->text_display->textsize(), 14);
  EXPECT_EQ(out_->text_display->buffer(), out_->text_buffer);
  EXPECT_STREQ(out_->file_pattern, "*");
  EXPECT_FALSE(out_->window->shown());
  const struct {
    const char* path;
    int shortcut;
  } items[] = {
      {"&File/Open", FL_CTRL + 'o'},           {"&File/Save as ...", FL_CTRL + FL_SHIFT + 's'},
      {"&File/Exit", 0},                       {"Edit/Font size/Enlarge", FL_CTRL + 'e'},
      {"Edit/Font size/Reduce", FL_CTRL + 'r'}, {"Edit/Font size/Default", FL_CTRL + 'd'},
  };
  // Each menu path must exist with its exact shortcut (Exit has none, 0) and a 12-point label.
  for (const auto& item : items) {
    const Fl_Menu_Item* found = out_->menu_bar->find_item(item.path);
    ASSERT_NE(found, nullptr) << item.path;
    EXPECT_EQ(found->shortcut(), item.shortcut) << item.path;
    EXPECT_EQ(found->labelsize(), 12) << item.path;
  }
}

TEST_F(ConsoleTest, ShowsTextWhereTheTextIs) {
  out_->Clear();
  out_->text_buffer->append(kReport);
  out_->SetTitle("XML data report");
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  IMAGE image = tarn_gui_test::read_widget(out_->text_display);
  ASSERT_EQ(image.w, 560);
  ASSERT_EQ(image.h, 610);
  uchar r, g, b;
  Fl::get_color(out_->text_display->color(), r, g, b);
  // Seven lines of 14-point text fill the top of the display; inside the
  // frame below them there is only background.
  IMAGE top = tarn_gui_test::read_window(out_->window, 10, 24, 400, 100);
  // Text sits near the top; this band of rows 300 to 600 must show no pixel differing from the
  // background by more than 60.
  IMAGE bottom = tarn_gui_test::read_window(out_->window, 10, 300, 400, 300);
  EXPECT_GT(tarn_gui_test::count_unlike(top, r, g, b, 60), 500);
  EXPECT_EQ(tarn_gui_test::count_unlike(bottom, r, g, b, 60), 0);
  // A screenshot is saved only when TARN_SCREENSHOT_DIR is set; otherwise the test is unchanged.
  if (const char* shots = std::getenv("TARN_SCREENSHOT_DIR")) {
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(out_->window),
                                        std::string(shots) + "/console_report.png"));
  }
}

TEST_F(ConsoleTest, ShortcutsAndMenuPicksStepTheFontSize) {
  out_->text_buffer->text("Mach 0.85");
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  uchar r, g, b;
  Fl::get_color(out_->text_display->color(), r, g, b);
  auto ink = [&] { return inked_rows(tarn_gui_test::read_window(out_->window, 10, 24, 300, 60), r, g, b); };
  const int ink14 = ink();

  const struct {
    int key, state;
    const char* menu;
    int size;
  } steps[] = {
      {'e', FL_CTRL, nullptr, 15}, {'r', FL_CTRL, nullptr, 14}, {0, 0, "Edit/Font size/Enlarge", 15},
      {0, 0, "Edit/Font size/Enlarge", 16}, {'e', FL_CTRL, nullptr, 17}, {0, 0, "Edit/Font size/Reduce", 16},
      {'d', FL_CTRL, nullptr, 14},         {'e', FL_CTRL, nullptr, 15}, {0, 0, "Edit/Font size/Default", 14},
  };
  // Ctrl+E and Enlarge add 1, Ctrl+R and Reduce take 1, Ctrl+D and Default return to 14; the table
  // steps 14, 15, 14, 15, 16, 17, 16, 14, 15, 14.
  for (const auto& s : steps) {
    if (s.menu)
      pick(s.menu);
    else
      EXPECT_TRUE(tarn_gui_test::send_key(out_->window, s.key, s.state)) << static_cast<char>(s.key);
    EXPECT_EQ(out_->current_font_size, s.size);
    EXPECT_EQ(out_->text_display->textsize(), s.size);
  }
  EXPECT_EQ(ink(), ink14) << "back to the default size draws the text as before";
  // Ten enlargements from 14 reach 24.
  for (int i = 0; i < 10; ++i) tarn_gui_test::send_key(out_->window, 'e', FL_CTRL);
  EXPECT_EQ(out_->current_font_size, 24);
  EXPECT_GT(ink(), ink14) << "larger text covers more rows";
  // Forty reductions from 24 would pass zero, but the size stops at 1.
  for (int i = 0; i < 40; ++i) out_->FontReduce();
  EXPECT_EQ(out_->current_font_size, 1) << "never below 1";
}

TEST_F(ConsoleTest, ExitHidesAndShowBringsTheSameTextBack) {
  out_->text_buffer->text(kReport);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  // Exit only hides the window, leaving the buffer untouched for the next show.
  pick("&File/Exit");
  tarn_gui_test::pump(2);
  EXPECT_FALSE(out_->window->shown());
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  EXPECT_EQ(buffer_text(*out_), kReport);
}

TEST_F(ConsoleTest, ClickingTheFileMenuOpensItAndItsItemsPickByKeys) {
  out_->text_buffer->text("text");
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  bool menu_seen = false;
  // The callback runs while the click below is inside the menu's own loop, where Fl::grab() is the
  // popup; three Down keys reach Exit and Enter takes it. Without a popup the keys go to the main
  // window and menu_seen fails the test.
  tarn_gui_test::run_in_loop([&] {
    Fl_Window* popup = Fl::grab();
    menu_seen = popup && popup != out_->window;
    // Down to the third item, "Exit", and take it.
    for (int i = 0; i < 3; ++i) tarn_gui_test::send_key(popup ? popup : out_->window, FL_Down);
    tarn_gui_test::send_key(popup ? popup : out_->window, FL_Enter);
  });
  // Window coordinates (15, 10) lie on "File" in the 20-pixel menu bar.
  tarn_gui_test::click(out_->window, 15, 10);  // on "File"; returns when the menu closes
  tarn_gui_test::pump(2);
  EXPECT_TRUE(menu_seen);
  EXPECT_FALSE(out_->window->shown());
}

TEST_F(ConsoleTest, OpenAndSaveRoundTripThroughTheChooser) {
  const std::string lf = "line one\nline two\n\nlast line without end";
  // The file is written with CR LF line ends to check that loading turns them into LF.
  ASSERT_TRUE(tarn_test::write_file(dir_ + "/in.txt", tarn_test::to_crlf(lf)));
  ASSERT_TRUE(tarn_gui_test::show_and_wait(out_->window));
  auto& ui = tarn_test::ui();

  ui.chooser_answers.push_back(chosen(dir_ + "/in.txt"));
  ASSERT_TRUE(tarn_gui_test::send_key(out_->window, 'o', FL_CTRL));
  EXPECT_EQ(buffer_text(*out_), lf) << "CR LF ends show as LF";
  // The stored path is relative to the current folder, which is dir_.
  EXPECT_STREQ(out_->path, "in.txt");
  ASSERT_EQ(ui.chooser_requests.size(), 1u);
  EXPECT_EQ(ui.chooser_requests[0].title, "Open File ...");
  EXPECT_EQ(ui.chooser_requests[0].kind, CHOOSER_REQUEST::OPEN_FILE);
  EXPECT_EQ(ui.chooser_requests[0].filter, "*");
  // With no earlier file the open request starts in "./"; the later save request starts in the
  // loaded file's folder with its name preset.
  EXPECT_EQ(ui.chooser_requests[0].folder, "./");

  ui.chooser_answers.push_back(chosen(dir_ + "/out.txt"));
  ASSERT_TRUE(tarn_gui_test::send_key(out_->window, 's', FL_CTRL | FL_SHIFT));
  EXPECT_EQ(tarn_test::read_file(dir_ + "/out.txt"), lf);
  // Saving writes the buffer under the new name but keeps path on the loaded file.
  EXPECT_STREQ(out_->path, "in.txt") << "a save leaves the path alone";
  ASSERT_EQ(ui.chooser_requests.size(), 2u);
  EXPECT_EQ(ui.chooser_requests[1].title, "Save File As ...");
  EXPECT_EQ(ui.chooser_requests[1].kind, CHOOSER_REQUEST::SAVE_FILE_CONFIRM);
  EXPECT_EQ(ui.chooser_requests[1].folder, dir_ + "/");
  EXPECT_EQ(ui.chooser_requests[1].preset_file, "in.txt");

  // The saved file loads back to the same text.
  out_->Clear();
  ui.chooser_answers.push_back(chosen(dir_ + "/out.txt"));
  pick("&File/Open");
  EXPECT_EQ(buffer_text(*out_), lf);
  EXPECT_STREQ(out_->path, "out.txt");
  EXPECT_TRUE(ui.Of("alert").empty());
}

// With no scripted answers the recorder cancels both choosers, so text, path and filter index all
// stay, yet both requests are recorded.
TEST_F(ConsoleTest, CancelledChoosersChangeNothing) {
  out_->text_buffer->text("kept");
  copy_bounded(out_->path, "old.txt", sizeof out_->path);
  out_->filter_index = 1;
  pick("&File/Open");      // the recording gateway cancels
  pick("&File/Save as ...");
  EXPECT_EQ(buffer_text(*out_), "kept");
  EXPECT_STREQ(out_->path, "old.txt");
  EXPECT_EQ(out_->filter_index, 1);
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 2u);
}

TEST_F(ConsoleTest, PatternAndFilterIndexFeedTheNextChooser) {
  ASSERT_TRUE(tarn_test::write_file(dir_ + "/a.txt", "alpha\n"));
  auto& ui = tarn_test::ui();
  CHOOSER_ANSWER answer = chosen(dir_ + "/a.txt");
  answer.filter_index = 1;
  ui.chooser_answers.push_back(answer);
  // The pattern goes to the chooser as its filter, and the answer's filter_index 1 is kept for
  // later.
  out_->OpenWithPattern("Text\t*.txt\nAll\t*");
  ASSERT_EQ(ui.chooser_requests.size(), 1u);
  EXPECT_EQ(ui.chooser_requests[0].filter, "Text\t*.txt\nAll\t*");
  EXPECT_EQ(out_->filter_index, 1);
  EXPECT_STREQ(out_->path, "a.txt");
  // Clear empties the buffer and resets the pattern to "*" but keeps the path and the filter
  // index, which the next Open sends back with the path as preset file.
  out_->Clear();
  EXPECT_STREQ(out_->file_pattern, "*");
  EXPECT_STREQ(out_->path, "a.txt") << "Clear keeps the path";
  EXPECT_EQ(out_->text_buffer->length(), 0);
  out_->Open();
  ASSERT_EQ(ui.chooser_requests.size(), 2u);
  EXPECT_EQ(ui.chooser_requests[1].filter_index, 1);
  EXPECT_EQ(ui.chooser_requests[1].preset_file, "a.txt");
}

TEST_F(ConsoleTest, AMissingFileRaisesTheReadAlertAndLeavesTheWindowEmpty) {
  out_->text_buffer->text("earlier text");
  tarn_test::ui().chooser_answers.push_back(chosen(dir_ + "/missing.txt"));
  pick("&File/Open");
  // The earlier text is gone even though the read failed.
  EXPECT_EQ(out_->text_buffer->length(), 0);
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  // The file as the chooser gave it, not made relative to the current folder.
  EXPECT_EQ(alerts[0].text, "Error reading from file '" + dir_ + "/missing.txt':\nNo such file or directory.");
  // The relative name is stored even though loading failed.
  EXPECT_STREQ(out_->path, "missing.txt");
}

// A save into a missing folder alerts with the full chosen path and leaves buffer and path as they
// were.
TEST_F(ConsoleTest, AnUnwritableTargetRaisesTheWriteAlert) {
  out_->text_buffer->text("report");
  copy_bounded(out_->path, "keep.txt", sizeof out_->path);
  tarn_test::ui().chooser_answers.push_back(chosen(dir_ + "/no_such_folder/out.txt"));
  pick("&File/Save as ...");
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text,
            "Error writing to file '" + dir_ + "/no_such_folder/out.txt':\nNo such file or directory.");
  EXPECT_EQ(buffer_text(*out_), "report");
  EXPECT_STREQ(out_->path, "keep.txt");

  // An absolute path elsewhere, typed as such, is named as typed, never as
  // "../..." from the current folder.
  const std::string elsewhere = tarn_test::make_temp_dir("console_elsewhere") + "/no_such_folder/p.txt";
  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(chosen(elsewhere));
  pick("&File/Save as ...");
  alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "Error writing to file '" + elsewhere + "':\nNo such file or directory.");
  EXPECT_EQ(alerts[0].text.find(".."), std::string::npos);
}

TEST_F(ConsoleTest, ATranscodedFileIsAnnouncedThroughTheGateway) {
  // Bytes that are not valid UTF-8 make the toolkit's buffer transcode the file; its warning
  // message reaches the gateway as the single alert.
  ASSERT_TRUE(tarn_test::write_file(dir_ + "/latin1.txt", "Gr\xf6\xdf" "e\n"));
  out_->LoadFile("latin1.txt");
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, Fl_Text_Buffer::file_encoding_warning_message);
  EXPECT_EQ(buffer_text(*out_), "Gr\xc3\xb6\xc3\x9f" "e\n");
}

TEST_F(ConsoleTest, AChosenNameTooLongForThePathFieldIsNotStored) {
  std::string rel;
  std::string folder = dir_;
  // Three nested 90-character folders give a relative name of 3 × 91 + 5 = 278 characters for
  // f.txt, which the path field cannot hold.
  for (int i = 0; i < 3; ++i) {
    std::string part(90, static_cast<char>('a' + i));
    folder += "/" + part;
    rel += part + "/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  }
  ASSERT_TRUE(tarn_test::write_file(folder + "/f.txt", "deep\n"));
  copy_bounded(out_->path, "short.txt", sizeof out_->path);
  tarn_test::ui().chooser_answers.push_back(chosen(folder + "/f.txt"));
  pick("&File/Open");
  // The file still loads; only the stored path keeps its earlier value.
  EXPECT_EQ(buffer_text(*out_), "deep\n");
  EXPECT_STREQ(out_->path, "short.txt");
}

// No fixture here, so the display is checked directly; the bare OUT_WIN_GUI has no buffer, so
// every menu command but Exit leaves the window shown and asks no chooser.
TEST(ConsoleBase, APlainWindowIgnoresEveryCommandButExit) {
  ASSERT_TRUE(tarn_gui_test::display_ready());
  OUT_WIN_GUI* plain = new OUT_WIN_GUI;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(plain->window));
  for (const char* path : {"&File/Open", "&File/Save as ...", "Edit/Font size/Enlarge", "Edit/Font size/Reduce",
                           "Edit/Font size/Default"}) {
    ASSERT_TRUE(tarn_gui_test::pick_menu(plain->menu_bar, path));
    EXPECT_TRUE(plain->window->shown()) << path;
  }
  EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());
  EXPECT_EQ(plain->text_display->buffer(), nullptr);
  ASSERT_TRUE(tarn_gui_test::pick_menu(plain->menu_bar, "&File/Exit"));
  EXPECT_FALSE(plain->window->shown());
  delete plain;
}
