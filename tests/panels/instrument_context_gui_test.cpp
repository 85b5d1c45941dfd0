// The two instruments of the simulation tab side by side, each with its own
// OpenGL context: the displays' per-pass calls only store state (no context
// is made current, none is switched), the pictures appear through each
// window's own draw(), and a window hidden and shown again (a new context)
// presents its picture again.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/gui/picture_export.h"
#include "foundation/units.h"
#include "panels/art_horizon.h"
#include "panels/grid_view.h"
#include "tests/support/gui_harness.h"

namespace {

using tarn_gui_test::IMAGE;

bool is_sky(const unsigned char* p) { return p[0] < 30 && std::abs(p[1] - 51) < 20 && p[2] > 200; }
bool is_ground(const unsigned char* p) { return p[0] < 30 && std::abs(p[1] - 153) < 20 && p[2] < 30; }
// Reads and clears the error flags of the window's context.
GLenum first_error(Fl_Gl_Window* window) {
  window->make_current();
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

bool is_grey(const unsigned char* p, int level) {
  return std::abs(p[0] - level) < 6 && std::abs(p[1] - level) < 6 && std::abs(p[2] - level) < 6;
}

class InstrumentContexts : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(500, 200, "instruments"));
    horizon = new ART_HORIZON(10, 10, 150, 150);
    horizon->end();
    grid = new GRID_DRAW(170, 10, 300, 160, "Grid Box");
    grid->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }

  // What the window shows on the screen.
  static IMAGE Screen(Fl_Window* w) { return tarn_gui_test::read_widget(w); }
  // The displays' calls of one pass.
  void Pass(double roll, double pitch) {
    horizon->SetAttitude(roll, pitch, 1, 0.0, 0.0);
    horizon->Clear();
    horizon->DrawHorizon();
    horizon->redraw();
    grid->view->dRoll = roll * units::kRadToDeg;
    grid->Refresh();
  }

  std::unique_ptr<Fl_Window> window;
  ART_HORIZON* horizon = nullptr;
  GRID_DRAW* grid = nullptr;
};

TEST_F(InstrumentContexts, PerPassCallsStoreStateAndEachWindowDrawsInItsOwnDraw) {
  // Both windows have drawn once: each has a context of its own.
  ASSERT_NE(horizon->context(), nullptr);
  ASSERT_NE(grid->context(), nullptr);
  ASSERT_NE(horizon->context(), grid->context());

  // With the grid view's context current, a pass of the displays leaves it
  // current: the horizon neither draws nor switches contexts outside draw(),
  // it only asks the toolkit for a redraw.
  ASSERT_TRUE(grid->MakePictureCurrent());
  const GLXContext before = glXGetCurrentContext();
  ASSERT_EQ(static_cast<void*>(before), grid->context());
  Pass(0.0, 0.0);
  EXPECT_EQ(glXGetCurrentContext(), before);
  EXPECT_NE(horizon->damage(), 0);
  EXPECT_NE(grid->damage(), 0);

  // The toolkit's draw shows it: sky above, ground below the centre.
  Fl::flush();
  const IMAGE shown = Screen(horizon);
  ASSERT_EQ(shown.w, 150);
  EXPECT_TRUE(is_sky(shown.at(110, 60)));
  EXPECT_TRUE(is_ground(shown.at(110, 90)));
  // The grid view shows its background (no grid set).
  const IMAGE view = Screen(grid);
  ASSERT_EQ(view.w, 300);
  EXPECT_TRUE(is_grey(view.at(150, 80), 84));
}

TEST_F(InstrumentContexts, PassesReadingsAndRedrawsLeaveNoOpenGLError) {
  // The first picture with the pitch labels makes the toolkit's font lists
  // (the driver reports an error there on its own account).
  Pass(0.0, 0.0);
  Fl::flush();
  first_error(horizon);
  first_error(grid);
  // Passes of the displays, pictures read back between them (as picture
  // saving does), and the toolkit's redraws: the state each window's
  // context is left in suits the toolkit's next draw of that window.
  for (int i = 0; i < 3; ++i) {
    Pass(0.1 * i, 0.05 * i);
    Fl::flush();
    ASSERT_TRUE(horizon->MakePictureCurrent());
    ASSERT_TRUE(grid->MakePictureCurrent());
  }
  Pass(0.3, 0.1);
  Fl::flush();
  EXPECT_EQ(first_error(horizon), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(first_error(grid), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(InstrumentContexts, AWindowShownAgainPresentsItsPictureFromANewContext) {
  Pass(0.0, 0.0);
  Fl::flush();
  // Hidden (the toolkit destroys the contexts) and shown again.
  horizon->hide();
  grid->hide();
  EXPECT_EQ(horizon->context(), nullptr);
  EXPECT_EQ(grid->context(), nullptr);
  horizon->show();
  grid->show();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  // A pitch of +90 degrees: sky only inside the dial.
  Pass(0.0, 3.14159265358979323846 / 2);
  Fl::flush();
  const IMAGE shown = Screen(horizon);
  ASSERT_EQ(shown.w, 150);
  EXPECT_TRUE(is_sky(shown.at(75, 60)));
  EXPECT_TRUE(is_sky(shown.at(75, 100)));
  ASSERT_TRUE(horizon->MakePictureCurrent());
  int w = 0, h = 0;
  unsigned char* rows = read_gl_pixels(&w, &h);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(w, 150);
  // Below the middle of the dial it is sky in the picture too.
  const unsigned char* middle = rows + 100 * rgb_row_length(w) + 3 * 75;
  EXPECT_TRUE(is_sky(middle));
  std::free(rows);
  const IMAGE view = Screen(grid);
  ASSERT_EQ(view.w, 300);
  EXPECT_TRUE(is_grey(view.at(150, 80), 84));
}

}  // namespace
