// The toolkit gateway under a real display: message boxes show the text as
// it is and answer by the clicked button, reports open console windows, the
// native (GTK) chooser answers through the gateway and leaves LC_NUMERIC at
// "C", the text buffer's transcoding warning takes the gateway, and the
// buffered error stream is written out before a box waits on the user.
#include "foundation/gui/fltk_modal_ui.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include "foundation/gui/out_window.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_gui_test::GuiTest;

namespace {

// Installs the toolkit gateway for one test, then restores the recording one.
class GatewayTest : public GuiTest {
 protected:
  // If the base setup fails fatally, the gateway is not installed and TearDown puts back a null
  // previous_. Otherwise the toolkit gateway replaces the recording one, which is kept for
  // TearDown and for the transcoding test.
  void SetUp() override {
    GuiTest::SetUp();
    if (HasFatalFailure()) return;
    previous_ = set_modal_ui(&fltk_);
  }
  void TearDown() override {
    set_modal_ui(previous_);
    // Some tests switch LC_NUMERIC to another locale, so it is reset to "C" to keep number
    // formatting in later tests as the programs expect.
    std::setlocale(LC_NUMERIC, "C");
  }

  // Runs show() with act() scheduled inside the box's own loop; act gets the
  // box. When no box is there, the test fails and the loop is left.
  void WithBox(const std::function<void()>& show, const std::function<void(Fl_Window*)>& act) {
    // The callback is scheduled before show(), because show() does not return while its box waits.
    // Fl::modal() is the box inside that loop. Every act in this file clicks a button that closes
    // the box, which lets show() return.
    bool seen = false;
    tarn_gui_test::run_in_loop([&] {
      Fl_Window* box = Fl::modal();
      seen = box != nullptr;
      if (box) act(box);
    });
    show();
    EXPECT_TRUE(seen) << "no modal box was shown";
  }

  // Clicks the button labelled text in box (fails when there is none).
  static void ClickButton(Fl_Window* box, const char* text) {
    // ASSERT_NE in a void helper only returns from the helper. The failure is still recorded, but
    // the test goes on running.
    Fl_Widget* button = tarn_gui_test::find_by_label(box, text);
    ASSERT_NE(button, nullptr) << text;
    tarn_gui_test::click_widget(button);
  }

  // The shown window whose label is title, as the console object it belongs to.
  static OUT_WINDOW* ShownConsole(const std::string& title, int* count) {
    // Counts every shown window with this label so tests can check that a title maps to one
    // window. It returns the last one found. user_data holds an OUT_WIN_GUI pointer, and the
    // dynamic_cast gives null when that object is not an OUT_WINDOW.
    OUT_WINDOW* found = nullptr;
    *count = 0;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w->label() && title == w->label()) {
        ++*count;
        found = dynamic_cast<OUT_WINDOW*>(static_cast<OUT_WIN_GUI*>(w->user_data()));
      }
    return found;
  }

  // The gateway object lives as long as the fixture, so it outlives every box shown through it.
  FLTK_MODAL_UI fltk_;
  MODAL_UI* previous_ = nullptr;
};

std::string console_text(OUT_WINDOW* w) {
  // Fl_Text_Buffer::text() returns a malloc'd copy, which is copied into the string and then
  // freed.
  char* t = w->text_buffer->text();
  std::string s = t;
  free(t);
  return s;
}

}  // namespace

// The text holds "%s" and "%d". A box that passed it through a printf-style format would show a
// changed label, so the lookup for the exact text would fail.
TEST_F(GatewayTest, AlertAndMessageShowTheTextAsItIs) {
  const std::string text = "Can not open 100%s of /data/%d.cfg";  // never used as a format
  const struct {
    const char* kind;
    std::function<void()> show;
  } boxes[] = {
      {"alert", [&] { modal_ui().Alert(text); }},
      {"message", [&] { modal_ui().Message(text); }},
  };
  for (const auto& b : boxes) {
    bool text_shown = false;
    WithBox(b.show, [&](Fl_Window* box) {
      text_shown = tarn_gui_test::find_by_label(box, text) != nullptr;
      ClickButton(box, "Close");
    });
    EXPECT_TRUE(text_shown) << b.kind;
    EXPECT_EQ(Fl::modal(), nullptr) << b.kind << ": the box is gone";
  }
}

// SetMessageFont sets the label font and size for both alerts and messages shown after it. The
// lambda leaves -1 when the label is not found, so a missing label fails the comparisons visibly.
TEST_F(GatewayTest, MessageFontIsTheFontOfTheBoxesThatFollow) {
  const std::string text = "Information: 0, Warning(s): 1, Error(s): 0";
  struct SHOWN {
    Fl_Font font = -1;
    Fl_Fontsize size = -1;
  };
  auto shown_font = [&](const std::function<void()>& show) {
    SHOWN seen;
    WithBox(show, [&](Fl_Window* box) {
      if (Fl_Widget* w = tarn_gui_test::find_by_label(box, text)) {
        seen.font = w->labelfont();
        seen.size = w->labelsize();
      }
      ClickButton(box, "Close");
    });
    return seen;
  };
  modal_ui().SetMessageFont(FL_COURIER, 14);
  for (const SHOWN& s : {shown_font([&] { modal_ui().Alert(text); }),
                         shown_font([&] { modal_ui().Message(text); })}) {
    EXPECT_EQ(s.font, FL_COURIER);
    EXPECT_EQ(s.size, 14);
  }
  // Restores the toolkit's starting font so that the boxes of later tests look as they normally
  // would.
  modal_ui().SetMessageFont(FL_HELVETICA, FL_NORMAL_SIZE);  // as the toolkit starts
  const SHOWN plain = shown_font([&] { modal_ui().Message(text); });
  EXPECT_EQ(plain.font, FL_HELVETICA);
}

// The programs hold their error stream in a buffer; whatever it holds is in
// the error file by the time a box waits on the user.
TEST_F(GatewayTest, BoxesShowOnlyAfterTheErrorStreamIsWrittenOut) {
  const std::string path = tarn_test::make_temp_dir("boxes") + "/TARN.err";
  const auto size_of = [&] {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1L;
  };
  const struct {
    const char* kind;
    std::function<void()> show;
    const char* button;
  } boxes[] = {
      {"alert", [] { modal_ui().Alert("Load data file failed"); }, "Close"},
      {"message", [] { modal_ui().Message("Stability analysis finished !"); }, "Close"},
      {"choice", [] { modal_ui().Choice("Create the folder?", "No", "Yes", nullptr); }, "No"},
  };
  // stderr is flushed before its descriptor is duplicated, so that output already pending goes to
  // the real stream and not into the test file.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, STDERR_FILENO);
  close(fd);
  // The buffer is static because the stream uses it until setvbuf below switches stderr back to
  // unbuffered. Full buffering keeps each fputs out of the file until something flushes it.
  static char buffer[4096];
  std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
  std::string written;
  long held[3] = {}, shown[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string line = std::string("MEMFUN: object (unknown) before the ") + boxes[i].kind + "\n";
    std::fputs(line.c_str(), stderr);
    written += line;
    // held is the file size before the box, and shown is the size while the box waits.
    held[i] = size_of();
    WithBox(boxes[i].show, [&](Fl_Window* box) {
      shown[i] = size_of();
      ClickButton(box, boxes[i].button);
    });
  }
  std::fflush(stderr);
  // Flushes whatever is still buffered into the file, then makes stderr unbuffered again (the
  // standard default) before the original descriptor is restored.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // Each line is the 36-character prefix, the kind and a line feed. The expected sizes are alert 0
  // then 42, message 42 then 86, and choice 86 then 129. Each box must therefore flush the line
  // written just before it.
  long before = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(held[i], before) << boxes[i].kind << ": the line is held until a box shows";
    before += static_cast<long>(std::string("MEMFUN: object (unknown) before the ").size() +
                                std::string(boxes[i].kind).size() + 1);
    EXPECT_EQ(shown[i], before) << boxes[i].kind;
  }
  EXPECT_EQ(tarn_test::read_file(path), written);
}

// Choice answers 0, 1 or 2 for its first, second or third button.
TEST_F(GatewayTest, ChoiceAnswersTheIndexOfTheClickedButton) {
  const char* labels[] = {"No", "Yes", "Cancel"};
  for (int i = 0; i < 3; ++i) {
    int answer = -1;
    bool question_shown = false;
    WithBox([&] { answer = modal_ui().Choice("Overwrite f16.xml?", labels[0], labels[1], labels[2]); },
            [&](Fl_Window* box) {
              question_shown = tarn_gui_test::find_by_label(box, "Overwrite f16.xml?") != nullptr;
              ClickButton(box, labels[i]);
            });
    EXPECT_TRUE(question_shown);
    EXPECT_EQ(answer, i) << labels[i];
  }
}

// A folder question with a long path in one line (the output folder's
// question at the first start): each kind of box stays on the screen, and
// the broken lines still hold every word in order.
TEST_F(GatewayTest, ABoxWithALongPathInOneLineFitsOnTheScreen) {
  // The path has 12 long components and no spaces near them. The 300 'x' run cannot be broken at a
  // space at all, yet the message box must still break it and fit on the screen.
  std::string path = "/home";
  for (int i = 0; i < 12; ++i) path += "/a-rather-long-folder-name-" + std::to_string(i);
  const std::string question = "The output directory: " + path + "/ doesn't exist - do you want to create it?";
  const std::string unbroken = "Copying the sample data failed at " + std::string(300, 'x') + " !";
  // Removing spaces and line feeds lets the comparison check only that every character survives,
  // in order, wherever the lines were broken.
  auto no_space = [](std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; }), s.end());
    return s;
  };
  const struct {
    const char* kind;
    std::string text;
    std::function<void(const std::string&)> show;
    const char* close;
  } boxes[] = {
      {"question", question, [](const std::string& t) { modal_ui().Choice(t, "No", "Yes", nullptr); }, "No"},
      {"alert", question, [](const std::string& t) { modal_ui().Alert(t); }, "Close"},
      {"message", unbroken, [](const std::string& t) { modal_ui().Message(t); }, "Close"},
  };
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  for (const auto& b : boxes) {
    int x = -1, w = 0;
    std::string shown;
    WithBox([&] { b.show(b.text); },
            [&](Fl_Window* box) {
              x = box->x();
              w = box->w();
              for (int i = 0; i < box->children(); ++i) {
                const char* l = box->child(i)->label();
                // The buttons' labels contain neither word, so shown ends up as the label of the
                // text itself.
                if (l && std::string(l).find("failed") != std::string::npos) shown = l;
                if (l && std::string(l).find("directory") != std::string::npos) shown = l;
              }
              ClickButton(box, b.close);
            });
    EXPECT_GE(x, sx) << b.kind;
    EXPECT_LE(x + w, sx + sw) << b.kind << ": a box " << w << " wide on a screen " << sw << " wide";
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 0) << b.kind << ": the line is broken";
    EXPECT_EQ(no_space(shown), no_space(b.text)) << b.kind;
  }
}

// Two titles give two console windows. Reporting again under a hidden window's title shows that
// same window again, with its text replaced rather than appended. The count must stay 1, which
// shows no second window was made.
TEST_F(GatewayTest, AReportOpensAConsoleWindowReusedForTheSameTitle) {
  modal_ui().Report("Stability report", "Short period: stable\n");
  modal_ui().Report("XML data report", "Warning      missing field\n");
  tarn_gui_test::pump(3);
  int count = 0;
  OUT_WINDOW* stability = ShownConsole("Stability report", &count);
  ASSERT_NE(stability, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(console_text(stability), "Short period: stable\n");
  OUT_WINDOW* xml = ShownConsole("XML data report", &count);
  ASSERT_NE(xml, nullptr);
  EXPECT_NE(xml, stability);

  stability->Hide();
  modal_ui().Report("Stability report", "Phugoid: unstable\n");
  tarn_gui_test::pump(3);
  EXPECT_EQ(ShownConsole("Stability report", &count), stability);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(console_text(stability), "Phugoid: unstable\n") << "the new report replaces the old text";
  xml->Hide();
  stability->Hide();
}

TEST_F(GatewayTest, NativeChooserAnswersAndLeavesTheNumericLocaleAtC) {
  // The test needs the GTK chooser. The locale falls back to "C.UTF-8" when "de_DE.UTF-8" is
  // missing, so the check that it is reset to "C" still means something.
  ASSERT_TRUE(tarn_gui_test::gtk_chooser_available());
  const std::string dir = tarn_test::make_temp_dir("native");
  const bool have_comma_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  const char* other = have_comma_locale ? "de_DE.UTF-8" : "C.UTF-8";

  CHOOSER_REQUEST save;
  save.kind = CHOOSER_REQUEST::SAVE_FILE;
  save.title = "Save File As ...";
  save.folder = dir + "/";
  save.preset_file = "old.txt";
  save.filter = "*.txt";
  {
    // This answerer accepts with "report.txt", and the other below (false) cancels. Seen() reports
    // what the dialog showed; its folder has no trailing slash, although the request's has one.
    tarn_gui_test::GTK_CHOOSER_ANSWERER answerer(true, "report.txt");
    std::setlocale(LC_NUMERIC, other);  // as a dialog library may leave it
    CHOOSER_ANSWER answer = modal_ui().Chooser(save);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    auto seen = answerer.Seen();
    ASSERT_TRUE(seen.answered);
    EXPECT_EQ(seen.title, "Save File As ...");
    EXPECT_EQ(seen.folder, dir);
    EXPECT_EQ(answer.outcome, CHOOSER_ANSWER::CHOSEN);
    EXPECT_EQ(answer.path, dir + "/report.txt");
    EXPECT_EQ(answer.filter_index, 0);
  }

  CHOOSER_REQUEST open;
  open.kind = CHOOSER_REQUEST::OPEN_FILE;
  open.title = "Open File ...";
  open.folder = dir + "/";
  open.filter_index = 0;
  {
    tarn_gui_test::GTK_CHOOSER_ANSWERER answerer(false);
    std::setlocale(LC_NUMERIC, other);
    CHOOSER_ANSWER answer = modal_ui().Chooser(open);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    ASSERT_TRUE(answerer.Seen().answered);
    EXPECT_EQ(answerer.Seen().title, "Open File ...");
    EXPECT_EQ(answer.outcome, CHOOSER_ANSWER::CANCELLED);
    EXPECT_TRUE(answer.path.empty());
  }
}

// The byte \xe4 alone is not valid UTF-8, so loadfile transcodes the file and raises the buffer's
// warning. route_text_buffer_warnings sends that warning through whichever gateway is installed.
TEST_F(GatewayTest, TheTranscodingWarningGoesThroughTheGateway) {
  const std::string dir = tarn_test::make_temp_dir("transcode");
  ASSERT_TRUE(tarn_test::write_file(dir + "/latin1.txt", "Gew\xe4hlt\n"));
  Fl_Text_Buffer buffer;
  route_text_buffer_warnings(&buffer);

  // Through the recording gateway: recorded, no box.
  set_modal_ui(previous_);
  ASSERT_EQ(buffer.loadfile((dir + "/latin1.txt").c_str()), 0);
  auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, Fl_Text_Buffer::file_encoding_warning_message);

  // Through the toolkit gateway: the gateway's alert box.
  set_modal_ui(&fltk_);
  bool warning_shown = false;
  WithBox([&] { buffer.loadfile((dir + "/latin1.txt").c_str()); },
          [&](Fl_Window* box) {
            warning_shown = tarn_gui_test::find_by_label(box, Fl_Text_Buffer::file_encoding_warning_message);
            ClickButton(box, "Close");
          });
  EXPECT_TRUE(warning_shown);
  // The recorder still holds only its one alert, so the second warning went to the toolkit box and
  // not to the recorder.
  EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u);
}
