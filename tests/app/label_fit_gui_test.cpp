// Every tab and window of TARN and Performance, with each sample aircraft,
// lays its widgets out so that nothing overprints: for every pair of visible
// widgets, no label box (placed where the toolkit draws it, measured with
// the toolkit's own text measure) meets another widget or another label, no
// label runs out of its window, out of the frame that holds it or out of the
// widget it is drawn in, and every item of every choice fits the choice's
// text area, and every number field shows its whole number. The tabs are
// walked as a person opens them (the program's passes run while each is
// shown, so choices filled at a tab's first refresh are filled), with the
// configuration a first start writes (its predefined airfield in the setup
// window). Each tab and window is saved as a screenshot
// ($TARN_SCREENSHOT_DIR, else the test home).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// Last: the toolkit's drawing header brings in Xlib's macros.
#include <FL/fl_draw.H>

using tarn_app_test::APP_RUN;

namespace {

struct RECT {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  // Rectangles that only touch do not meet.
  bool Meets(const RECT& o) const {
    return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  bool Holds(const RECT& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
  std::string Text() const {
    return "(" + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h) + ")";
  }
};

bool is_window(const Fl_Widget* w) { return const_cast<Fl_Widget*>(w)->as_window() != nullptr; }
bool is_group(const Fl_Widget* w) { return const_cast<Fl_Widget*>(w)->as_group() != nullptr; }

// The label box of a text drawn by fl_draw into the box (X, Y, W, H) with
// the alignment a, lw x lh measured.
RECT place(int X, int Y, int W, int H, Fl_Align a, int lw, int lh) {
  RECT r{X, Y, lw, lh};
  if (a & FL_ALIGN_LEFT)
    r.x = X;
  else if (a & FL_ALIGN_RIGHT)
    r.x = X + W - lw;
  else
    r.x = X + (W - lw) / 2;
  if (a & FL_ALIGN_TOP)
    r.y = Y;
  else if (a & FL_ALIGN_BOTTOM)
    r.y = Y + H - lh;
  else
    r.y = Y + (H - lh) / 2;
  return r;
}

// One visible widget as it is drawn, in its window's coordinates.
struct DRAWN {
  const Fl_Widget* widget = nullptr;
  const Fl_Widget* window = nullptr;  // the window whose pixels it paints
  RECT window_area;                   // that window, in the same coordinates
  RECT area;                          // what it paints itself (empty: nothing)
  RECT inner;                         // a frame's inside (containers only)
  bool container = false;             // a group or box other widgets may lie on
  RECT label;                         // its label (empty: none)
  bool label_inside = false;
  RECT label_room;                    // where an inside label must stay
  std::string name;
};

std::string name_of(const Fl_Widget* w) {
  const char* l = w->label();
  std::string own = l && *l ? std::string("\"") + l + "\"" : std::string("(") + typeid(*w).name() + ")";
  const Fl_Widget* p = w->parent();
  while (p && !(p->label() && *p->label()) && !is_window(p)) p = p->parent();
  if (p && !is_window(p)) own = std::string("\"") + p->label() + "\" / " + own;
  return own;
}

class LAYOUT {
 public:
  std::vector<std::string> failures;
  int widgets = 0, labels = 0, choices = 0, numbers = 0;

  // Collects the visible widgets of a shown window and checks them.
  void Check(Fl_Window* window, const std::string& view) {
    view_ = view;
    drawn_.clear();
    Collect(window, 0, 0, window, RECT{0, 0, window->w(), window->h()});
    widgets += static_cast<int>(drawn_.size());
    for (const DRAWN& d : drawn_) {
      if (!d.label.Empty()) ++labels;
      CheckAlone(d);
    }
    for (size_t i = 0; i < drawn_.size(); ++i)
      for (size_t j = 0; j < drawn_.size(); ++j)
        if (i != j) CheckPair(drawn_[i], drawn_[j], i < j);
  }

 private:
  std::string view_;
  std::vector<DRAWN> drawn_;

  void Fail(const std::string& f) {
    const std::string text = view_ + ": " + f;
    if (std::find(failures.begin(), failures.end(), text) == failures.end()) failures.push_back(text);
  }

  static bool Ancestor(const Fl_Widget* a, const Fl_Widget* of) {
    for (const Fl_Widget* p = of->parent(); p; p = p->parent())
      if (p == a) return true;
    return false;
  }

  // (ox, oy): the position of the window that holds g's children, in the
  // top window's coordinates.
  void Collect(Fl_Group* g, int ox, int oy, const Fl_Widget* window, const RECT& window_area) {
    for (int i = 0; i < g->children(); ++i) {
      Fl_Widget* w = g->child(i);
      if (!w->visible()) continue;
      Add(w, g, ox, oy, window, window_area);
      Fl_Group* sub = w->as_group();
      if (!sub || w->as_gl_window()) continue;
      // A subwindow's children are placed in its own coordinates.
      if (w->as_window())
        Collect(sub, ox + w->x(), oy + w->y(), w, RECT{ox + w->x(), oy + w->y(), w->w(), w->h()});
      else
        Collect(sub, ox, oy, window, window_area);
    }
  }

  void Add(Fl_Widget* w, Fl_Group* parent, int ox, int oy, const Fl_Widget* window, const RECT& window_area) {
    DRAWN d;
    d.widget = w;
    d.window = window;
    d.window_area = window_area;
    d.name = name_of(w);
    const RECT rect{ox + w->x(), oy + w->y(), w->w(), w->h()};
    const int bx = Fl::box_dx(w->box()), by = Fl::box_dy(w->box());
    const bool sub = is_window(w);
    if (sub || dynamic_cast<Fl_Menu_Bar*>(w)) {
      d.area = rect;
    } else if (dynamic_cast<Fl_Light_Button*>(w) && w->box() == FL_NO_BOX) {
      // A check or round button without a box paints only its indicator.
      const int W = w->labelsize();
      d.area = RECT{rect.x + bx + 2, rect.y + (rect.h - W) / 2, W, W};
    } else if (is_group(w) || dynamic_cast<Fl_Box*>(w)) {
      // Groups and plain boxes: a frame other widgets may lie on.
      d.container = true;
      if (w->box() != FL_NO_BOX) {
        d.area = rect;
        d.inner = RECT{rect.x + bx, rect.y + by, rect.w - Fl::box_dw(w->box()), rect.h - Fl::box_dh(w->box())};
      }
    } else {
      d.area = rect;
    }
    PlaceLabel(w, parent, rect, ox, &d);
    drawn_.push_back(d);
    if (Fl_Choice* c = dynamic_cast<Fl_Choice*>(w)) CheckChoice(c, d);
    if (Fl_Value_Input* v = dynamic_cast<Fl_Value_Input*>(w))
      CheckNumber(v->input.value(), v->textfont(), v->textsize(), w, 4, d);
    if (Fl_Value_Output* v = dynamic_cast<Fl_Value_Output*>(w)) {
      char text[128];
      v->format(text);
      CheckNumber(text, v->textfont(), v->textsize(), w, 0, d);
    }
    if (Fl_Input_* in = dynamic_cast<Fl_Input_*>(w)) {
      if (in->input_type() == FL_MULTILINE_INPUT) CheckLines(in, d);
    }
  }

  // A multi-line text box shows each of its lines whole: the lines one
  // font height apart inside the box's frame, each as wide as it fits.
  void CheckLines(Fl_Input_* in, const DRAWN& d) {
    const std::string text = in->value() ? in->value() : "";
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (lines.empty()) return;
    fl_font(in->textfont(), in->textsize());
    const int tall = static_cast<int>(lines.size()) * fl_height();
    const int room = in->h() - Fl::box_dh(in->box());
    if (tall > room)
      Fail(d.name + ": its " + std::to_string(lines.size()) + " lines " + std::to_string(tall) + " tall in " +
           std::to_string(room));
    for (const std::string& line : lines) {
      const int wide = static_cast<int>(fl_width(line.c_str()) + 0.5);
      const int across = in->w() - Fl::box_dw(in->box()) - 4;
      if (wide > across)
        Fail(d.name + ": its line \"" + line + "\" " + std::to_string(wide) + " wide in " + std::to_string(across));
    }
  }

  // A number field shows its text from the left of its box; an input keeps
  // a margin after the text, and text wider than that scrolls the first
  // characters out of sight (a "-30.0" reads "30.0").
  void CheckNumber(const char* text, Fl_Font font, int size, const Fl_Widget* w, int margin, const DRAWN& d) {
    ++numbers;
    if (!text || !*text) return;
    fl_font(font, size);
    const int tw = static_cast<int>(fl_width(text) + 0.5);
    const int room = w->w() - Fl::box_dw(w->box()) - margin;
    if (tw > room)
      Fail(d.name + ": its number \"" + text + "\" " + std::to_string(tw) + " wide in " + std::to_string(room));
  }

  void PlaceLabel(Fl_Widget* w, Fl_Group* parent, const RECT& rect, int ox, DRAWN* d) {
    const char* text = w->label();
    if (!text || !*text || w->labeltype() == FL_NO_LABEL) return;
    // Items of a menu bar and the labels of a tab strip are the toolkit's
    // to lay out.
    if (dynamic_cast<Fl_Menu_Bar*>(w) || dynamic_cast<Fl_Tabs*>(parent)) return;
    const Fl_Align a = w->align();
    const bool inside = (a & FL_ALIGN_INSIDE) || (a & 15) == 0;
    // A window's label is its title; a subwindow's is drawn by its parent,
    // and only outside.
    if (is_window(w) && (!w->parent() || inside)) return;
    int lw = 0, lh = 0;
    if (a & FL_ALIGN_WRAP) lw = inside ? rect.w - Fl::box_dw(w->box()) : rect.w;
    fl_font(w->labelfont(), w->labelsize());
    // A picture of a label is drawn in its widget: the text is measured.
    if (w->image())
      fl_measure(text, lw, lh, 1);
    else
      w->measure_label(lw, lh);
    if (lw <= 0 || lh <= 0) return;
    // The measured height is whole lines, leading included; the letters
    // keep within the font's size, centred in the line.
    fl_font(w->labelfont(), w->labelsize());
    const int leading = std::max(0, (fl_height() - w->labelsize()) / 2);
    d->label_inside = inside;
    if (inside) {
      int X = rect.x + Fl::box_dx(w->box()), Y = rect.y + Fl::box_dy(w->box());
      int W = rect.w - Fl::box_dw(w->box()), H = rect.h - Fl::box_dh(w->box());
      if (dynamic_cast<Fl_Light_Button*>(w)) {
        // The label follows the indicator (or the light).
        const int bx = Fl::box_dx(w->box());
        const int lx = static_cast<Fl_Light_Button*>(w)->down_box() ? bx + 2 + w->labelsize() + 2
                                                                    : bx + 2 + w->labelsize() / 2 + 1 + 2;
        X = rect.x + lx;
        Y = rect.y;
        W = rect.w - lx - bx;
        H = rect.h;
      } else {
        if (dynamic_cast<Fl_Return_Button*>(w)) W -= std::min(rect.h, rect.w / 3);
        if (W > 11 && (a & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
          X += 3;
          W -= 6;
        }
      }
      d->label_room = RECT{X, Y, W, H};
      d->label = ink(place(X, Y, W, H, a, lw, lh), leading);
      return;
    }
    // Outside: the box the parent hands to the text, as the toolkit makes it.
    const int wx = is_window(parent) ? ox : ox + parent->x();
    const int pw = parent->w();
    const int pos = a & 15;
    int X = rect.x, Y = rect.y, W = rect.w, H = rect.h;
    Fl_Align da = a;
    if (pos == FL_ALIGN_LEFT_TOP || pos == FL_ALIGN_LEFT_BOTTOM) {
      da = (a & ~15) | (pos == FL_ALIGN_LEFT_TOP ? FL_ALIGN_TOP_RIGHT : FL_ALIGN_BOTTOM_RIGHT);
      X = wx;
      W = rect.x - X - 3;
    } else if (pos == FL_ALIGN_RIGHT_TOP || pos == FL_ALIGN_RIGHT_BOTTOM) {
      da = (a & ~15) | (pos == FL_ALIGN_RIGHT_TOP ? FL_ALIGN_TOP_LEFT : FL_ALIGN_BOTTOM_LEFT);
      X = rect.x + rect.w + 3;
      W = wx + pw - X;
    } else if (a & FL_ALIGN_TOP) {
      da = a ^ (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
      H = lh;
      Y = rect.y - lh;
    } else if (a & FL_ALIGN_BOTTOM) {
      da = a ^ (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
      Y = rect.y + rect.h;
      H = lh;
    } else if (a & FL_ALIGN_LEFT) {
      da = a ^ (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
      X = wx;
      W = rect.x - X - 3;
    } else {
      da = a ^ (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
      X = rect.x + rect.w + 3;
      W = wx + pw - X;
    }
    d->label = ink(place(X, Y, W, H, da, lw, lh), leading);
  }

  static RECT ink(RECT r, int leading) { return RECT{r.x, r.y + leading, r.w, r.h - 2 * leading}; }

  void CheckChoice(Fl_Choice* c, const DRAWN& d) {
    ++choices;
    // The text area: left of the arrow button, inside the down box.
    const int dx = Fl::box_dx(FL_DOWN_BOX), dy = Fl::box_dy(FL_DOWN_BOX);
    const int H = c->h() - 2 * dy;
    const int arrow = H > 20 ? 20 : H;
    const int room = c->w() - arrow - 2 * dx - 3;
    const Fl_Menu_Item* items = c->menu();
    const int n = items ? items->size() - 1 : 0;
    for (int i = 0; i < n; ++i) {
      const Fl_Menu_Item& m = items[i];
      // Hidden items too: a choice that hides some for one selection shows
      // them for another.
      if (!m.label()) continue;
      // A '/' taken for a submenu cuts the text where it stands.
      if (m.submenu()) Fail(d.name + ": item \"" + m.label() + "\" is cut at a '/'");
      const int size = m.labelsize() ? m.labelsize() : c->textsize();
      const Fl_Font font = (m.labelsize() || m.labelfont()) ? m.labelfont() : c->textfont();
      fl_font(font, size);
      int tw = 0, th = 0;
      fl_measure(m.label(), tw, th, 1);
      if (tw > room)
        Fail(d.name + ": item \"" + m.label() + "\" " + std::to_string(tw) + " wide in " + std::to_string(room));
    }
  }

  void CheckAlone(const DRAWN& d) {
    if (d.label.Empty()) return;
    const std::string what = d.name + " label " + d.label.Text();
    if (!d.window_area.Holds(d.label)) Fail(what + " runs out of its window");
    if (d.label_inside && !d.label_room.Holds(d.label))
      Fail(what + " is wider or higher than its widget's " + d.label_room.Text());
    // Inside every frame that holds the widget.
    for (const DRAWN& o : drawn_) {
      if (!o.container || o.inner.Empty() || !Ancestor(o.widget, d.widget) || o.window != d.window) continue;
      if (!o.inner.Holds(d.label)) Fail(what + " runs over the frame of " + o.name + " " + o.inner.Text());
    }
  }

  // A dial paints a circle inscribed in its box; a label may lie on its
  // face, wholly inside the circle.
  static bool CrossesCircle(const RECT& r, const RECT& box) {
    const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0, radius = std::min(box.w, box.h) / 2.0;
    const auto inside = [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius; };
    const double nx = std::max<double>(r.x, std::min<double>(cx, r.x + r.w));
    const double ny = std::max<double>(r.y, std::min<double>(cy, r.y + r.h));
    const bool meets = inside(nx, ny);
    const bool within = inside(r.x, r.y) && inside(r.x + r.w, r.y) && inside(r.x, r.y + r.h) &&
                        inside(r.x + r.w, r.y + r.h);
    return meets && !within;
  }

  void CheckPair(const DRAWN& a, const DRAWN& b, bool first_of_pair) {
    if (a.label.Empty()) return;
    // A label is clipped to its window: it meets only what paints there.
    if (a.window != b.window) return;
    const std::string what = a.name + " label " + a.label.Text();
    // The label against what the other widget paints.
    // A label inside a widget that paints its own box lies on that box.
    const bool on_own_box = a.label_inside && a.widget->box() != FL_NO_BOX && !is_group(a.widget);
    if (!on_own_box && !b.area.Empty() && !Ancestor(b.widget, a.widget) && a.label.Meets(b.area) &&
        (!dynamic_cast<const Fl_Dial*>(b.widget) || CrossesCircle(a.label, b.area))) {
      const bool on_backdrop = b.container && !b.inner.Empty() && b.inner.Holds(a.label);
      if (!on_backdrop) Fail(what + " meets " + b.name + " " + b.area.Text());
    }
    // The two labels against each other (each pair once).
    if (first_of_pair && a.label.Meets(b.label))
      Fail(what + " meets the label of " + b.name + " " + b.label.Text());
  }
};

std::string shot_dir() {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  return dir ? std::string(dir) : tarn_test::home();
}

void shoot(Fl_Window* w, const std::string& name) {
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_window(w);
  EXPECT_TRUE(tarn_gui_test::save_png(image, shot_dir() + "/" + name + ".png")) << name;
}

// One program with one sample: its windows and, for a window with tabs,
// a way to show each tab.
struct VIEW {
  std::string name;
  Fl_Window* window = nullptr;
  std::function<void()> show_tab;  // empty: the window as it is
};

// Shows each view, walks it and saves its picture.
void walk(const std::vector<VIEW>& views, const std::string& prefix, LAYOUT* layout) {
  Fl_Window* shown = nullptr;
  for (const VIEW& v : views) {
    ASSERT_NE(v.window, nullptr) << v.name;
    if (shown && shown != v.window) {
      shown->hide();
      tarn_gui_test::pump(2);
    }
    if (shown != v.window) {
      ASSERT_TRUE(tarn_gui_test::show_and_wait(v.window)) << v.name;
      shown = v.window;
    }
    if (v.show_tab) v.show_tab();
    v.window->redraw();
    tarn_gui_test::pump(10);
    layout->Check(v.window, prefix + " " + v.name);
    shoot(v.window, prefix + "_" + v.name);
  }
  if (shown && views.size() > 1) shown->hide();
  tarn_gui_test::pump(2);
}

struct PROGRAM_SAMPLE {
  const char* program;  // "TARN" or "Performance"
  const char* sample;   // file name part of the pictures
  const char* path;     // below the source folder
};

const PROGRAM_SAMPLE kRuns[] = {
    {"TARN", "f16", "/data/f16/"},
    {"TARN", "light", "/data/light/"},
    {"Performance", "f16", "/data/perf/f16.txt"},
    {"Performance", "light", "/data/perf/light.txt"},
};

// The configuration a first start of "make run" writes (scripts/run.sh),
// as the test's own.
void write_first_start_configuration() {
  const std::string script = tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/scripts/run.sh");
  const std::string head = "<<'INI'\n";
  const size_t from = script.find(head);
  ASSERT_NE(from, std::string::npos);
  const size_t to = script.find("\nINI\n", from);
  ASSERT_NE(to, std::string::npos);
  const std::string ini = script.substr(from + head.size(), to + 1 - from - head.size());
  ASSERT_NE(ini.find("Airports:"), std::string::npos);
  tarn_app_test::make_project_folders(tarn_test::home());
  mkdir((tarn_test::home() + "/.tarn").c_str(), 0700);
  ASSERT_TRUE(tarn_test::write_file(tarn_app_test::user_file("tarn.ini"), ini));
}

void check_tarn(const PROGRAM_SAMPLE& run, LAYOUT* layout) {
  ASSERT_NO_FATAL_FAILURE(write_first_start_configuration());
  APP_RUN app({std::string(run.sample) + " sample", std::string(TARN_SOURCE_DIR) + run.path});
  app.Passes(1);
  MainWindow& mw = *app->pMainWindow;
  mw.main_window->resize(0, 0, MainWindow::kMinW, MainWindow::kMinH);
  const char* names[MainWindow::kTabCount] = {"stability", "simulation", "envelope", "turn",  "results",
                                              "lqr",       "data",       "propulsion", "margins", "pilot",
                                              "sas",       "fcs",        "range"};
  std::vector<VIEW> views;
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    Fl_Widget* tab = mw.Tabs()[i];
    // Shown as a person shows it: the passes that follow fill what the tab
    // fills at its first refresh.
    views.push_back({std::string("tab_") + names[i], mw.main_window, [&app, &mw, tab] {
                       mw.ShowTab(tab);
                       for (int k = 0; k < 3; ++k) {
                         app.Passes(1);
                         tarn_gui_test::pump(1);
                       }
                     }});
  }
  const char* dialog_names[] = {"files",    "test",     "record", "message", "about",    "envelope_progress",
                                "progress", "jpeg",     "pdf",    "save",    "altitude"};
  std::vector<Fl_Window*> dialogs = mw.Windows();
  ASSERT_EQ(dialogs.size(), 1 + sizeof dialog_names / sizeof dialog_names[0]);
  for (size_t i = 1; i < dialogs.size(); ++i) views.push_back({std::string("window_") + dialog_names[i - 1], dialogs[i], {}});
  const std::pair<const char*, Fl_Window*> panels[] = {
      {"setup", app->pSetupWindow ? app->pSetupWindow->window : nullptr},
      {"environment", app->pEnvWindow ? app->pEnvWindow->window : nullptr},
      {"control", app->pControlWindow ? app->pControlWindow->window : nullptr},
      {"flight_results", app->pSimResults ? app->pSimResults->window : nullptr},
      {"check_data", app->pCheckDataWindow ? app->pCheckDataWindow->window : nullptr},
      {"interpolation", app->pInterpWindow ? app->pInterpWindow->window : nullptr}};
  for (const auto& p : panels) views.push_back({std::string("window_") + p.first, p.second, {}});
  // The main window first, each tab in turn; then every other window alone.
  walk(std::vector<VIEW>(views.begin(), views.begin() + MainWindow::kTabCount),
       std::string("tarn_") + run.sample, layout);
  for (size_t i = MainWindow::kTabCount; i < views.size(); ++i)
    walk({views[i]}, std::string("tarn_") + run.sample, layout);
  mw.main_window->hide();
  std::remove(tarn_app_test::user_file("tarn.ini").c_str());
}

void check_performance(const PROGRAM_SAMPLE& run, LAYOUT* layout) {
  std::vector<std::string> args = {"Performance", std::string(TARN_SOURCE_DIR) + run.path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  PERF_MAIN* app = new PERF_MAIN(2, argv.data());
  app->Start(2, argv.data());
  for (int i = 0; i < 2; ++i) {
    app->Dispatch();
    tarn_gui_test::pump(1);
  }
  PerfMainWindow& ui = *app->ui;
  const char* names[PerfMainWindow::TAB_COUNT] = {"characteristics", "power", "climb", "envelope", "range", "takeoff"};
  std::vector<VIEW> tabs;
  for (int t = 0; t < PerfMainWindow::TAB_COUNT; ++t)
    tabs.push_back({std::string("tab_") + names[t], ui.main_window, [app, t] {
                      app->ui->ShowTab(t);
                      app->Dispatch();
                    }});
  const std::string prefix = std::string("perf_") + run.sample;
  walk(tabs, prefix, layout);
  const std::pair<const char*, Fl_Window*> windows[] = {
      {"aero", ui.aero_window},   {"power", ui.power_window}, {"pdf", ui.pdf_window},
      {"about", ui.about_window}, {"jpeg", ui.jpeg_window},   {"files", ui.files_window}};
  for (const auto& w : windows) walk({{std::string("window_") + w.first, w.second, {}}}, prefix, layout);
  ui.main_window->hide();
  delete app;
  tarn_gui_test::pump(2);
}

class LayoutDoesNotOverprint : public tarn_gui_test::GuiTest,
                               public testing::WithParamInterface<PROGRAM_SAMPLE> {};

TEST_P(LayoutDoesNotOverprint, NoLabelMeetsAnotherWidgetOrLabelAndNoneIsClipped) {
  const PROGRAM_SAMPLE& run = GetParam();
  LAYOUT layout;
  if (std::string(run.program) == "TARN")
    check_tarn(run, &layout);
  else
    check_performance(run, &layout);
  // The walk reached the windows' widgets (a walk that saw nothing would
  // pass vacuously).
  EXPECT_GT(layout.widgets, 100);
  EXPECT_GT(layout.labels, 50);
  EXPECT_GT(layout.choices, 5);
  EXPECT_GT(layout.numbers, std::string(run.program) == "TARN" ? 100 : 10);
  for (const std::string& f : layout.failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(EveryTabAndWindow, LayoutDoesNotOverprint, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<PROGRAM_SAMPLE>& info) {
                           return std::string(info.param.program) + "_" + info.param.sample;
                         });

}  // namespace
