// "Save current picture as ..." under a real display: each chart tab of the
// main window shown in turn, its chart written as JPEG, PNG or BMP by the
// name's extension; the JPEG dialog's nested loop and whose values the
// picture takes; tabs without a chart write nothing; the question before a
// file is replaced names the file the picture goes into, and a failed save
// names that file on the status bar.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Slider.H>
#include <dirent.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_group.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/plot2d.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/data_group.h"
#include "panels/flight_results.h"
#include "panels/grid_view.h"
#include "panels/margin_group.h"
#include "panels/propulsion_group.h"
#include "panels/simulation_group.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

uint32_t big_endian32(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// What the segments of a JPEG file say before its scan.
struct JPEG_FACTS {
  bool valid = false;
  bool baseline = false;     // SOF0
  bool progressive = false;  // SOF2
  int width = 0, height = 0;
  std::vector<int> first_table;  // the first quantisation table (64 values)
};

JPEG_FACTS jpeg_facts(const std::string& b) {
  JPEG_FACTS f;
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return f;
  size_t p = 2;
  while (p + 4 <= b.size() && static_cast<unsigned char>(b[p]) == 0xFF) {
    const int marker = static_cast<unsigned char>(b[p + 1]);
    const size_t length = (static_cast<unsigned char>(b[p + 2]) << 8) | static_cast<unsigned char>(b[p + 3]);
    if (p + 2 + length > b.size()) return f;
    const size_t body = p + 4;
    if (marker == 0xDB && f.first_table.empty() && (static_cast<unsigned char>(b[body]) >> 4) == 0) {
      for (int i = 0; i < 64; ++i) f.first_table.push_back(static_cast<unsigned char>(b[body + 1 + i]));
    }
    if (marker == 0xC0 || marker == 0xC2) {
      (marker == 0xC0 ? f.baseline : f.progressive) = true;
      f.height = (static_cast<unsigned char>(b[body + 1]) << 8) | static_cast<unsigned char>(b[body + 2]);
      f.width = (static_cast<unsigned char>(b[body + 3]) << 8) | static_cast<unsigned char>(b[body + 4]);
    }
    if (marker == 0xDA) {
      f.valid = true;
      break;
    }
    p += 2 + length;
  }
  return f;
}

// The first entry of the IJG luminance table (16) scaled for a quality, as
// libjpeg scales its standard tables (baseline: 1..255).
int scaled_first_entry(int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  int value = (16 * scale + 50) / 100;
  if (value < 1) value = 1;
  if (value > 255) value = 255;
  return value;
}

class SavePictureTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"Sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    out_ = tarn_test::make_temp_dir("pictures");
    copy_bounded(config().OUTdir, (out_ + "/").c_str(), sizeof config().OUTdir);
    tarn_test::ui().Clear();
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  TARN_config& config() { return *app().pConfig; }
  // A few passes and event rounds, so the shown tab's chart is drawn.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      app().Pass();
      tarn_gui_test::pump(3);
    }
  }
  // One "Save current picture as ..." with the chooser answering `name`.
  void SaveAs(const std::string& name) {
    tarn_test::ui().chooser_answers.push_back(chosen(out_ + "/" + name));
    app().PostCommand(CMD_SAVE_PICTURE);
    app().Pass();
  }
  std::unique_ptr<APP_RUN> app_;
  std::string out_;
};

struct TAB_CASE {
  const char* name;
  Fl_Group* MainWindow::*tab;
  std::function<Fl_Gl_Window*(MainWindow&)> chart;
  bool curves;  // the chart shows curves (the others are still empty)
};

struct MEAN_COLOUR {
  double r = 0, g = 0, b = 0;
};

MEAN_COLOUR mean_of(const tarn_gui_test::IMAGE& image) {
  MEAN_COLOUR m;
  const double n = static_cast<double>(image.w) * image.h;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    m.r += image.rgb[i] / n;
    m.g += image.rgb[i + 1] / n;
    m.b += image.rgb[i + 2] / n;
  }
  return m;
}

// Mean of a 24-bit bitmap's pixels (blue, green, red; rows padded to 4).
MEAN_COLOUR mean_of(const DIB_INFO& info, const unsigned char* pixels) {
  MEAN_COLOUR m;
  const int w = info.header.biWidth, h = std::abs(info.header.biHeight);
  const size_t row = (3 * static_cast<size_t>(w) + 3) / 4 * 4;
  const double n = static_cast<double>(w) * h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = pixels + y * row + 3 * x;
      m.b += p[0] / n;
      m.g += p[1] / n;
      m.r += p[2] / n;
    }
  }
  return m;
}

TEST_F(SavePictureTest, EachChartTabWritesItsChartInTheFormatOfTheExtension) {
  const TAB_CASE tabs[] = {
      {"simulation", &MainWindow::simulation_tab, [](MainWindow& w) { return w.symul_group->gridView; }, false},
      {"data", &MainWindow::data_tab, [](MainWindow& w) { return w.data_group->graph->chart; }, true},
      {"results", &MainWindow::results_tab, [](MainWindow& w) { return w.results_group->graph->chart; }, false},
      {"thrust", &MainWindow::propulsion_tab, [](MainWindow& w) { return w.propulsion_group->graph->chart; },
       true},
      {"stability", &MainWindow::stability_tab, [](MainWindow& w) -> Fl_Gl_Window* { return w.stability_group->chart; },
       false},
      {"margins", &MainWindow::margins_tab, [](MainWindow& w) { return w.margin_group->graph->chart; }, true},
      {"envelope", &MainWindow::envelope_tab, [](MainWindow& w) { return w.envelope_group->graph->chart; }, false},
      {"turn", &MainWindow::turn_tab, [](MainWindow& w) { return w.turn_group->graph->chart; }, false},
      {"range", &MainWindow::range_tab, [](MainWindow& w) { return w.range_group->graph->chart; }, false},
  };
  for (const TAB_CASE& t : tabs) {
    SCOPED_TRACE(t.name);
    win().ShowTab(win().*(t.tab));
    PropulsionGroup& propulsion = *win().propulsion_group;
    propulsion.show_button->value(std::string(t.name) == "thrust");
    propulsion.show_button->do_callback();
    Settle();
    Fl_Gl_Window* chart = t.chart(win());
    ASSERT_TRUE(chart->visible_r());
    ASSERT_EQ(app().ShownChart(), chart);
    const std::string stem = std::string(t.name) + "_chart";

    tarn_test::ui().Clear();
    SaveAs(stem + ".jpg");
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    const CHOOSER_REQUEST& request = tarn_test::ui().chooser_requests[0];
    // The chooser asks nothing: the question, when there is one, is about
    // the file the picture goes into.
    EXPECT_EQ(request.kind, CHOOSER_REQUEST::SAVE_FILE);
    EXPECT_EQ(request.title, "Select/Enter bitmap file name:");
    EXPECT_EQ(request.filter, "JPEG (*.JPG)\t*.jpg");
    EXPECT_EQ(request.folder, out_ + "/");
    const JPEG_FACTS jpeg = jpeg_facts(tarn_test::read_file(out_ + "/" + stem + ".jpg"));
    EXPECT_TRUE(jpeg.valid);
    EXPECT_EQ(jpeg.width, chart->w());
    EXPECT_EQ(jpeg.height, chart->h());

    SaveAs(stem + ".png");
    const std::string png = tarn_test::read_file(out_ + "/" + stem + ".png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(big_endian32(png, 16), static_cast<uint32_t>(chart->w()));
    EXPECT_EQ(big_endian32(png, 20), static_cast<uint32_t>(chart->h()));

    SaveAs(stem + ".bmp");
    DIB_INFO info;
    unsigned char* pixels = read_bmp((out_ + "/" + stem + ".bmp").c_str(), &info);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(tarn_test::read_file(out_ + "/" + stem + ".bmp").substr(0, 2), "BM");
    EXPECT_EQ(info.header.biWidth, chart->w());
    EXPECT_EQ(std::abs(info.header.biHeight), chart->h());
    // The picture is what the chart shows on the screen.
    const MEAN_COLOUR saved = mean_of(info, pixels);
    const MEAN_COLOUR screen = mean_of(tarn_gui_test::read_widget(chart));
    EXPECT_NEAR(saved.r, screen.r, 6.0);
    EXPECT_NEAR(saved.g, screen.g, 6.0);
    EXPECT_NEAR(saved.b, screen.b, 6.0);
    if (t.curves) {
      // Curves on the chart's background: more than one colour.
      const size_t row = (3 * static_cast<size_t>(info.header.biWidth) + 3) / 4 * 4;
      bool varied = false;
      for (int y = 0; y < std::abs(info.header.biHeight) && !varied; ++y) {
        const unsigned char* line = pixels + y * row;
        for (int x = 1; x < info.header.biWidth && !varied; ++x) {
          varied = line[3 * x] != line[0] || line[3 * x + 1] != line[1] || line[3 * x + 2] != line[2];
        }
      }
      EXPECT_TRUE(varied);
    }
    free(pixels);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  }
}

TEST_F(SavePictureTest, TabsWithoutAChartWriteNothing) {
  struct CASE {
    const char* what;
    Fl_Group* MainWindow::*tab;
    int show_thrust;
  } cases[] = {
      {"LQR tab, thrust chart off", &MainWindow::lqr_tab, 0},
      // The thrust chart behind another tab has no picture on screen.
      {"LQR tab, thrust chart on", &MainWindow::lqr_tab, 1},
      {"pilot tab", &MainWindow::pilot_tab, 0},
      {"background", nullptr, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tab) win().ShowTab(win().*(c.tab));
    else win().ShowTab(win().background);
    win().propulsion_group->show_button->value(c.show_thrust);
    win().propulsion_group->show_button->do_callback();
    Settle();
    tarn_test::ui().Clear();
    EXPECT_EQ(app().ShownChart(), nullptr);
    SaveAs("none.jpg");
    EXPECT_TRUE(tarn_test::ui().chooser_requests.empty());
    EXPECT_TRUE(files_in(out_).empty());
    tarn_test::ui().chooser_answers.clear();
  }
}

// r.txt, r.dat and r are saved as r.jpg (the naming rule): with r.jpg
// there, the question names r.jpg; declined, r.jpg keeps every byte and no
// other file is written; answered "Replace", r.jpg becomes the picture.
// r.png is another file: no question.
TEST_F(SavePictureTest, TheQuestionNamesTheFileThePictureGoesInto) {
  win().ShowTab(win().data_tab);
  Settle();
  const std::string mine = "not a picture, kept\n";
  const std::string target = out_ + "/r.jpg";
  for (const char* typed : {"r.txt", "r.dat", "r"}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(tarn_test::write_file(target, mine));
    tarn_test::ui().Clear();
    tarn_test::ui().choice_answers.push_back(0);  // "Cancel"
    SaveAs(typed);
    const auto asked = tarn_test::ui().Of("choice");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, target + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(tarn_test::read_file(target), mine);
    EXPECT_EQ(files_in(out_), std::vector<std::string>{"r.jpg"});

    tarn_test::ui().Clear();
    tarn_test::ui().choice_answers.push_back(1);  // "Replace"
    SaveAs(typed);
    EXPECT_EQ(tarn_test::ui().Of("choice").size(), 1u);
    EXPECT_TRUE(jpeg_facts(tarn_test::read_file(target)).valid);
    EXPECT_EQ(files_in(out_), std::vector<std::string>{"r.jpg"});
  }
  tarn_test::ui().Clear();
  SaveAs("r.png");
  EXPECT_TRUE(tarn_test::ui().Of("choice").empty());
  EXPECT_EQ(tarn_test::read_file(out_ + "/r.png").substr(1, 3), "PNG");
}

// A picture that cannot be saved names its own file on the status bar, not
// the file of an earlier failed save.
TEST_F(SavePictureTest, AFailedSaveNamesItsOwnFileOnTheStatusBar) {
  win().ShowTab(win().data_tab);
  Settle();
  const std::string missing = out_ + "/gone";
  for (const char* typed : {"ro.png", "ro.txt"}) {
    SCOPED_TRACE(typed);
    tarn_test::ui().Clear();
    SaveAs(std::string("gone/") + typed);
    const std::string file = missing + (std::string(typed) == "ro.png" ? "/ro.png" : "/ro.jpg");
    EXPECT_EQ(app().sSaveNote, "Not saved: " + file + ": No such file or directory");
    ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
    EXPECT_NE(tarn_test::ui().Of("alert")[0].text.find(file), std::string::npos);
    app().ShowStatusBar();
    EXPECT_NE(std::string(win().status_bar->label()).find(file), std::string::npos) << win().status_bar->label();
  }
  // A picture saved clears the note.
  SaveAs("ro.jpg");
  EXPECT_EQ(app().sSaveNote, "");
}

TEST_F(SavePictureTest, ACancelledChooserWritesNothing) {
  win().ShowTab(win().data_tab);
  Settle();
  app().PostCommand(CMD_SAVE_PICTURE);
  app().Pass();
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_TRUE(files_in(out_).empty());
}

TEST_F(SavePictureTest, TheJpegDialogsValuesServeThePictureButAreNotStored) {
  win().ShowTab(win().data_tab);
  Settle();
  config().JpegOptions = JPEG_OPTIONS{80, 1, 1};

  // Without the dialog the configuration's options are used.
  config().JpegAskEachTime = 0;
  SaveAs("configured.jpg");
  const JPEG_FACTS configured = jpeg_facts(tarn_test::read_file(out_ + "/configured.jpg"));
  ASSERT_TRUE(configured.valid);
  ASSERT_EQ(configured.first_table.size(), 64u);
  EXPECT_EQ(configured.first_table[0], scaled_first_entry(80));
  EXPECT_TRUE(configured.progressive);

  // With it, the program waits in the dialog; the test answers from inside
  // that loop: best quality, not progressive, "OK".
  config().JpegAskEachTime = 1;
  bool answered = false, centred = false;
  std::function<void()> answer;
  answer = [&] {
    MainWindow& w = win();
    if (!w.jpeg_window->shown()) {
      tarn_gui_test::run_in_loop(answer);
      return;
    }
    centred = w.jpeg_window->x() == w.main_window->x() + w.main_window->w() / 2 - w.jpeg_window->w() / 2;
    w.jpeg_quality->value(100);
    w.jpeg_progressive->value(0);
    w.jpeg_ok->do_callback();
    answered = true;
  };
  tarn_gui_test::run_in_loop(answer);
  SaveAs("asked.jpg");
  EXPECT_TRUE(answered);
  EXPECT_TRUE(centred);
  EXPECT_FALSE(win().jpeg_window->shown());
  const JPEG_FACTS asked = jpeg_facts(tarn_test::read_file(out_ + "/asked.jpg"));
  ASSERT_TRUE(asked.valid);
  ASSERT_EQ(asked.first_table.size(), 64u);
  for (int v : asked.first_table) EXPECT_EQ(v, scaled_first_entry(100));
  EXPECT_TRUE(asked.baseline);
  EXPECT_FALSE(asked.progressive);
  // The dialog's own "OK" code was dropped with the pass's pending code:
  // the configuration keeps its options, the dialog its values.
  EXPECT_EQ(app().PendingCommand(), -1);
  EXPECT_EQ(config().JpegOptions.quality, 80);
  EXPECT_EQ(config().JpegOptions.progressive, 1);
  EXPECT_EQ(win().jpeg_quality->value(), 100);
}

}  // namespace
