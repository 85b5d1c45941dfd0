// The chart widget's OpenGL context across its owners' drawing (outside the
// paint request), the toolkit's redraws, read-backs and a hide and show: no
// OpenGL error is left in the context, and a chart shown again (a new
// context) draws and presents its picture.
#include "foundation/gui/wykres.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <cstdlib>
#include <memory>

#include "foundation/gui/picture_export.h"
#include "tests/support/gui_harness.h"

namespace {

// Reads and clears the error flags of the chart's context.
GLenum first_error(WYKRES* chart) {
  chart->make_current();
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

class ChartContext : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(340, 260, "chart"));
    chart = new WYKRES(10, 10, 320, 240);
    chart->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  // An owner's drawing: a frame cleared to palette colour 12 (red), axes,
  // a curve; then the redraw request.
  void Draw() {
    chart->BeginFrame(12);
    chart->DrawAxes(0, 0, 1, 1, 10, 10, "x", "y", "", "", 0, 0, 3, 3, 0, 0);
    const double x[2] = {0, 10}, y[2] = {0, 10};
    chart->DrawCurve(2, x, y, 1, 0, 0, 1.0f);
    chart->redraw();
  }
  // The colour of the picture's top left corner (outside the plot area).
  bool CornerIsRed() {
    if (!chart->MakeCurrentTarget()) return false;
    int w = 0, h = 0;
    unsigned char* rows = read_gl_pixels(&w, &h);
    if (!rows) return false;
    const unsigned char* p = rows + 2 * rgb_row_length(w) + 3 * 2;
    const bool red = p[0] > 200 && p[1] < 40 && p[2] < 40;
    std::free(rows);
    return red;
  }

  std::unique_ptr<Fl_Window> window;
  WYKRES* chart = nullptr;
};

TEST_F(ChartContext, DrawingRedrawsAndReadingLeaveNoOpenGLError) {
  Draw();
  Fl::flush();
  first_error(chart);
  for (int i = 0; i < 3; ++i) {
    Draw();
    Fl::flush();
    EXPECT_TRUE(CornerIsRed());
  }
  Draw();
  Fl::flush();
  EXPECT_EQ(first_error(chart), static_cast<GLenum>(GL_NO_ERROR));
  // The window presents the picture.
  const tarn_gui_test::IMAGE shown = tarn_gui_test::read_widget(chart);
  ASSERT_EQ(shown.w, 320);
  const unsigned char* p = shown.at(2, 2);
  EXPECT_TRUE(p[0] > 200 && p[1] < 40 && p[2] < 40);
}

TEST_F(ChartContext, AChartShownAgainDrawsIntoANewPicture) {
  Draw();
  Fl::flush();
  chart->hide();
  EXPECT_EQ(chart->context(), nullptr);
  chart->show();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  Draw();
  Fl::flush();
  EXPECT_TRUE(CornerIsRed());
  const tarn_gui_test::IMAGE shown = tarn_gui_test::read_widget(chart);
  ASSERT_EQ(shown.w, 320);
  const unsigned char* p = shown.at(2, 2);
  EXPECT_TRUE(p[0] > 200 && p[1] < 40 && p[2] < 40);
}

}  // namespace
