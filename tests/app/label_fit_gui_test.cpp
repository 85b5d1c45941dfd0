// Every label of every window of TARN at the default font, measured with
// the toolkit (fl_measure), fits where the toolkit draws it: a label inside
// its widget fits the widget, a label outside stays in its window and off
// the widgets beside it. The main window is 1024 x 768; each tab is saved
// as a screenshot ($TARN_SCREENSHOT_DIR, else the test home).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Valuator.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// Last: the toolkit's drawing header brings in Xlib's macros.
#include <FL/fl_draw.H>

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

struct RECT {
  int x = 0, y = 0, w = 0, h = 0;
  bool Meets(const RECT& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

RECT rect_of(const Fl_Widget* w) { return RECT{w->x(), w->y(), w->w(), w->h()}; }

// Position of a widget in its window (groups that are not windows share
// their window's coordinates).
bool is_window(const Fl_Widget* w) { return const_cast<Fl_Widget*>(w)->as_window() != nullptr; }

std::string path_of(const Fl_Widget* w) {
  std::string p;
  for (const Fl_Widget* v = w; v; v = v->parent()) {
    const char* l = v->label();
    p = std::string(l && *l ? l : "?") + (p.empty() ? "" : " / " + p);
    if (is_window(v)) break;
  }
  return p;
}

// Room a toggle's indicator takes left of its label.
int indicator_room(const Fl_Widget* w) {
  if (dynamic_cast<const Fl_Light_Button*>(w)) return w->labelsize() + 4;
  return 0;
}

class LABELS {
 public:
  std::vector<std::string> failures;
  std::vector<std::string> all;  // every label text seen

  void Fail(const std::string& f) {
    for (const std::string& seen : failures)
      if (seen == f) return;
    failures.push_back(f);
  }

  void Walk(Fl_Group* g, const Fl_Window* window) {
    for (int i = 0; i < g->children(); ++i) {
      Fl_Widget* w = g->child(i);
      Check(w, g, window);
      if (Fl_Group* sub = w->as_group()) {
        if (w->as_gl_window()) continue;
        Walk(sub, sub->as_window() ? sub->as_window() : window);
      }
    }
  }

 private:
  void Check(Fl_Widget* w, Fl_Group* parent, const Fl_Window* window) {
    const char* text = w->label();
    if (!text || !*text || !w->visible_r()) return;
    all.push_back(text);
    if (w->labeltype() == FL_NO_LABEL || text[0] == '@') return;
    // Labels of the menus and tab strips are the toolkit's to lay out.
    if (dynamic_cast<Fl_Menu_Bar*>(w) || dynamic_cast<Fl_Tabs*>(parent)) return;
    fl_font(w->labelfont(), w->labelsize());
    int lw = 0, lh = 0;
    fl_measure(text, lw, lh, 1);
    const Fl_Align a = w->align();
    const bool inside = (a & FL_ALIGN_INSIDE) || (a & 15) == 0;
    const bool subwindow = is_window(w) && w->parent();
    // A window draws its own label nowhere; a subwindow's label is drawn by
    // its parent only outside.
    if (is_window(w) && (!w->parent() || inside)) return;
    const std::string where = path_of(w) + " \"" + text + "\"";
    if (inside && !subwindow) {
      if (a & FL_ALIGN_WRAP) return;
      const int room = w->w() - 2 * Fl::box_dx(w->box()) - indicator_room(w);
      if (lw > room) Fail(where + ": " + std::to_string(lw) + " wide in " + std::to_string(room));
      if (lh > w->h() + 2 && !w->as_group())
        Fail(where + ": " + std::to_string(lh) + " high in " + std::to_string(w->h()));
      return;
    }
    // Outside: where the parent draws it.
    RECT r;
    const int gap = 3;
    if (a & FL_ALIGN_TOP) {
      r = RECT{(a & FL_ALIGN_LEFT) ? w->x() : (a & FL_ALIGN_RIGHT) ? w->x() + w->w() - lw : w->x() + (w->w() - lw) / 2,
               w->y() - lh, lw, lh};
    } else if (a & FL_ALIGN_BOTTOM) {
      r = RECT{(a & FL_ALIGN_LEFT) ? w->x() : (a & FL_ALIGN_RIGHT) ? w->x() + w->w() - lw : w->x() + (w->w() - lw) / 2,
               w->y() + w->h(), lw, lh};
    } else if (a & FL_ALIGN_LEFT) {
      r = RECT{w->x() - gap - lw, w->y() + (w->h() - lh) / 2, lw, lh};
    } else {
      r = RECT{w->x() + w->w() + gap, w->y() + (w->h() - lh) / 2, lw, lh};
    }
    const RECT win{0, 0, window->w(), window->h()};
    if (r.x < 0 || r.y < 0 || r.x + r.w > win.w || r.y + r.h > win.h) {
      Fail(where + ": runs out of its window");
      return;
    }
    // Inside the frame of the group that holds it.
    if (!is_window(parent) && parent->box() != FL_NO_BOX) {
      const RECT g = rect_of(parent);
      if (r.x < g.x || r.x + r.w > g.x + g.w || r.y + 3 < g.y || r.y + r.h - 3 > g.y + g.h) {
        Fail(where + ": runs over the frame of \"" + (parent->label() ? parent->label() : "(no label)") + "\"");
        return;
      }
    }
    // Off the widgets beside it (shown at the same time: its siblings).
    for (int i = 0; i < parent->children(); ++i) {
      Fl_Widget* o = parent->child(i);
      if (o == w || !o->visible() || !w->visible()) continue;
      if (o->as_group() && !o->as_window() && o->box() == FL_NO_BOX && o->label() == nullptr) continue;
      RECT orect = rect_of(o);
      // A dial's box is its circle's square: text in its corner is clear.
      if (dynamic_cast<Fl_Dial*>(o)) continue;
      // A sibling that holds the whole widget is a backdrop drawn behind it.
      const RECT wr = rect_of(w), orr = rect_of(o);
      if (orr.x <= wr.x && orr.y <= wr.y && orr.x + orr.w >= wr.x + wr.w && orr.y + orr.h >= wr.y + wr.h) continue;
      // Slack: a pixel across, and the leading above and below the glyphs.
      RECT shrunk{r.x + 1, r.y + 3, r.w - 2, r.h - 6};
      if (shrunk.Meets(orect)) {
        Fail(where + ": overlaps \"" + (o->label() ? o->label() : "(no label)") + "\"");
        break;
      }
    }
  }
};

std::string shot_dir() {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  return dir ? std::string(dir) : tarn_test::home();
}

class LabelsFit : public tarn_gui_test::GuiTest {};

TEST_F(LabelsFit, EveryLabelOfEveryWindowFitsAtTheDefaultFont) {
  APP_RUN app({"F-16 sample", kF16});
  app.Passes(1);
  MainWindow& mw = *app->pMainWindow;
  mw.main_window->resize(0, 0, 1024, 768);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(mw.main_window));
  std::vector<Fl_Window*> windows = mw.Windows();
  for (Fl_Window* w : {app->pSetupWindow ? app->pSetupWindow->window : nullptr,
                       app->pEnvWindow ? app->pEnvWindow->window : nullptr,
                       app->pControlWindow ? app->pControlWindow->window : nullptr,
                       app->pSimResults ? app->pSimResults->window : nullptr,
                       app->pCheckDataWindow ? app->pCheckDataWindow->window : nullptr,
                       app->pInterpWindow ? app->pInterpWindow->window : nullptr}) {
    windows.push_back(w);
  }
  // Each window measured as it is drawn: shown (packs lay out their
  // children when drawn), each tab of the main window in turn.
  LABELS labels;
  int walked = 0;
  for (size_t i = 1; i < windows.size(); ++i) {
    Fl_Window* w = windows[i];
    if (!w) continue;
    ++walked;
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w));
    tarn_gui_test::pump(3);
    labels.Walk(w, w);
    if (i >= mw.Windows().size()) {
      const tarn_gui_test::IMAGE image = tarn_gui_test::read_window(w);
      EXPECT_TRUE(tarn_gui_test::save_png(image, shot_dir() + "/window_" + std::to_string(i) + ".png"));
    }
    w->hide();
    tarn_gui_test::pump(2);
  }
  const char* names[MainWindow::kTabCount] = {"stability", "simulation", "envelope", "turn",  "results",
                                              "lqr",       "data",       "propulsion", "margins", "pilot",
                                              "sas",       "fcs",        "range"};
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    mw.ShowTab(mw.Tabs()[i]);
    mw.main_window->redraw();
    tarn_gui_test::pump(10);
    ++walked;
    labels.Walk(mw.main_window, mw.main_window);
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_window(mw.main_window);
    EXPECT_EQ(image.w, 1024);
    EXPECT_TRUE(tarn_gui_test::save_png(image, shot_dir() + "/tab_" + names[i] + ".png")) << names[i];
  }
  EXPECT_GE(walked, 25);
  EXPECT_GT(labels.all.size(), 500u);
  for (const std::string& f : labels.failures) ADD_FAILURE() << f;
}

}  // namespace
