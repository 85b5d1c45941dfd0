#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <sys/file.h>
#include <unistd.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <clocale>
#include <memory>
#include <mutex>
#include <thread>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace tarn_gui_test {

namespace {

// Waits (polling, with a bound) for the display's lock file and keeps it
// for the rest of the process: two test programs drawing on one display at
// once would cover each other's windows and take each other's keyboard
// focus. The test runner is asked to run them one at a time too; this holds
// whatever runs them.
bool lock_display(const char* name) {
  static int held = -1;
  if (held >= 0) return true;
  std::string path = "/tmp/.tarn_gui_display_lock_";
  for (const char* p = name; *p; ++p) path += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return true;  // no lock file to be had here: run unguarded
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  held = fd;
  return true;
}

}  // namespace

testing::AssertionResult display_ready() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    return testing::AssertionFailure() << "no display: DISPLAY is not set (run the GUI tests under xvfb-run)";
  if (!fl_display) {
    if (!lock_display(name))
      return testing::AssertionFailure() << "the lock of display '" << name << "' could not be taken";
    // Software OpenGL without worker threads (LeakSanitizer's exit scan can
    // crash on them), unless the caller chose otherwise.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    // The toolkit ends the process when it cannot open the display, so try
    // the server first and say why. A server that is resetting (its last
    // client, an earlier test program, has just left) refuses connections
    // for a moment: poll, with a bound.
    Display* probe = XOpenDisplay(name);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(30 * tarn_test::time_factor());
    while (!probe && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      probe = XOpenDisplay(name);
    }
    if (!probe) return testing::AssertionFailure() << "no display: cannot open X display '" << name << "'";
    // The probe stays connected until the toolkit is: an X server resets
    // when its last client leaves.
    fl_open_display();
    XCloseDisplay(probe);
  }
  if (!fl_visual || fl_visual->depth < 24)
    return testing::AssertionFailure() << "display visual has depth " << (fl_visual ? fl_visual->depth : 0)
                                       << ", 24 bits needed (xvfb-run -s \"-screen 0 1280x1024x24\")";
  return testing::AssertionSuccess();
}

testing::AssertionResult gl_visual_ready() {
  testing::AssertionResult display = display_ready();
  if (!display) return display;
  if (!Fl::gl_visual(FL_RGB | FL_DOUBLE | FL_DEPTH))
    return testing::AssertionFailure() << "no double-buffered RGB OpenGL visual with a depth buffer";
  return testing::AssertionSuccess();
}

void GuiTest::SetUp() { ASSERT_TRUE(display_ready()); }

void pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    Fl::flush();
    if (fl_display) XSync(fl_display, False);
    Fl::wait(0.01);
  }
}

bool pump_until(const std::function<bool()>& pred, double timeout_s) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s * tarn_test::time_factor());
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return pred();
    pump(1);
  }
  return true;
}

namespace {

// The server shows the window (it and all its parents are mapped).
bool viewable(Fl_Window* window) {
  if (!window->shown() || !fl_display) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, fl_xid(window), &attributes)) return false;
  return attributes.map_state == IsViewable;
}

// No window of the server lies above the window and over it. A window of a
// test program that has just ended can linger for a moment on a loaded
// server; where it covered ours, ours is exposed (and must be drawn again)
// only once it is gone.
bool unobscured(Fl_Window* window) {
  Window root = 0, parent = 0, top = fl_xid(window);
  Window* children = nullptr;
  unsigned count = 0;
  // The window's ancestor that is a child of the root (a frame, under a
  // window manager).
  for (;;) {
    if (!XQueryTree(fl_display, top, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    top = parent;
  }
  XWindowAttributes own;
  if (!XGetWindowAttributes(fl_display, top, &own)) return false;
  if (!XQueryTree(fl_display, root, &root, &parent, &children, &count)) return false;
  bool covered = false, above = false;  // children come bottom first
  for (unsigned i = 0; i < count && !covered; ++i) {
    if (children[i] == top) {
      above = true;
      continue;
    }
    XWindowAttributes other;
    if (!above || !XGetWindowAttributes(fl_display, children[i], &other)) continue;
    if (other.map_state != IsViewable || other.c_class != InputOutput) continue;
    covered = other.x < own.x + own.width + 2 * own.border_width &&
              own.x < other.x + other.width + 2 * other.border_width &&
              other.y < own.y + own.height + 2 * own.border_width &&
              own.y < other.y + other.height + 2 * other.border_width;
  }
  if (children) XFree(children);
  return !covered;
}

bool drawn(Fl_Window* window);

// Every shown window among the group's descendants (not looking inside
// those windows) is drawn.
bool inner_windows_drawn(Fl_Group* group) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (Fl_Window* inner = child->as_window()) {
      if (inner->visible_r() && !drawn(inner)) return false;
    } else if (Fl_Group* inner_group = child->as_group()) {
      if (!inner_windows_drawn(inner_group)) return false;
    }
  }
  return true;
}

// The window and every shown window inside it are viewable and drawn (no
// damage left: the toolkit draws a new window only after the server has
// exposed it).
bool drawn(Fl_Window* window) { return viewable(window) && !window->damage() && inner_windows_drawn(window); }

}  // namespace

bool show_and_wait(Fl_Window* window) {
  window->show();
  window->redraw();
  if (!pump_until([window] { return window->visible() && viewable(window) && unobscured(window); })) return false;
  pump(1);  // the exposures that made it whole
  return pump_until([window] { return window->visible() && drawn(window); });
}

namespace {

char g_key_text[8];

// The text a key press produces, as the X event translation would give it.
void set_key_text(int key, int state) {
  g_key_text[0] = 0;
  Fl::e_length = 0;
  if (key >= 0x20 && key < 0x7f) {
    char c = static_cast<char>(key);
    if (state & FL_SHIFT) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (state & FL_CTRL) c = static_cast<char>(c & 0x1f);
    g_key_text[0] = c;
    g_key_text[1] = 0;
    Fl::e_length = 1;
  } else if (key == FL_Enter) {
    g_key_text[0] = '\r';
    g_key_text[1] = 0;
    Fl::e_length = 1;
  } else if (key == FL_Escape) {
    g_key_text[0] = '\033';
    g_key_text[1] = 0;
    Fl::e_length = 1;
  }
  Fl::e_text = g_key_text;
}

void set_mouse(Fl_Window* window, int x, int y) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x_root() + x;
  Fl::e_y_root = window->y_root() + y;
}

struct LOOP_TASK {
  std::function<void()> fn;
};

void run_task(void* data) {
  std::unique_ptr<LOOP_TASK> task(static_cast<LOOP_TASK*>(data));
  task->fn();
}

}  // namespace

bool hold_key(int key, bool down) {
  fl_open_display();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(fl_display, &event, &error, &major, &minor)) return false;
  const KeyCode code = XKeysymToKeycode(fl_display, static_cast<KeySym>(key));
  if (code == 0) return false;
  XTestFakeKeyEvent(fl_display, code, down ? True : False, CurrentTime);
  XSync(fl_display, False);
  return true;
}

bool hold_keycode(int keycode, bool down) {
  fl_open_display();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(fl_display, &event, &error, &major, &minor)) return false;
  int lowest = 0, highest = 0;
  XDisplayKeycodes(fl_display, &lowest, &highest);
  if (keycode < lowest || keycode > highest) return false;
  XTestFakeKeyEvent(fl_display, static_cast<unsigned>(keycode), down ? True : False, CurrentTime);
  XSync(fl_display, False);
  return true;
}

unsigned long keycode_symbol(int keycode, int level) {
  fl_open_display();
  if (keycode < 8 || keycode > 255) return 0;
  return XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(keycode), 0, level);
}

namespace {

// The modifier mask Num Lock sets (0 when no modifier carries it).
unsigned num_lock_mask() {
  const KeyCode code = XKeysymToKeycode(fl_display, XK_Num_Lock);
  if (code == 0) return 0;
  return XkbKeysymToModifiers(fl_display, XK_Num_Lock);
}

bool num_lock_on() {
  XkbStateRec state;
  if (XkbGetState(fl_display, XkbUseCoreKbd, &state) != Success) return false;
  return (state.locked_mods & num_lock_mask()) != 0;
}

}  // namespace

bool set_num_lock(bool on) {
  fl_open_display();
  if (num_lock_mask() == 0) return false;
  if (num_lock_on() != on) {
    const int code = XKeysymToKeycode(fl_display, XK_Num_Lock);
    if (!hold_keycode(code, true) || !hold_keycode(code, false)) return false;
  }
  return pump_until([on] { return num_lock_on() == on; });
}

int send_key(Fl_Window* window, int key, int state) {
  Fl::e_keysym = key;
  Fl::e_state = state;
  set_key_text(key, state);
  int used = Fl::handle(FL_KEYBOARD, window);
  Fl::e_state = 0;
  Fl::handle(FL_KEYUP, window);
  return used;
}

void click(Fl_Window* window, int x, int y, int button) {
  set_mouse(window, x, y);
  Fl::e_state = 0;
  Fl::handle(FL_MOVE, window);
  Fl::e_keysym = FL_Button + button;
  Fl::e_state = FL_BUTTON(button);
  Fl::e_is_click = 1;
  Fl::e_clicks = 0;
  Fl::handle(FL_PUSH, window);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, window);
}

void click_widget(Fl_Widget* widget, int button) {
  Fl_Window* window = widget->as_window() ? widget->as_window() : widget->window();
  int x = widget->as_window() ? widget->w() / 2 : widget->x() + widget->w() / 2;
  int y = widget->as_window() ? widget->h() / 2 : widget->y() + widget->h() / 2;
  click(window, x, y, button);
}

void click_close_box(Fl_Window* window) {
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = fl_xid(window);
  e.xclient.message_type = XInternAtom(fl_display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(fl_display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(fl_display, fl_xid(window), False, NoEventMask, &e);
  XSync(fl_display, False);
}

bool pick_menu(Fl_Menu_* menu, const char* path) {
  const Fl_Menu_Item* item = menu->find_item(path);
  if (!item) return false;
  menu->picked(item);
  return true;
}

void run_in_loop(std::function<void()> fn) { Fl::add_timeout(0.0, run_task, new LOOP_TASK{std::move(fn)}); }

Fl_Window* top_window() { return Fl::modal() ? Fl::modal() : Fl::first_window(); }

Fl_Widget* find_by_label(Fl_Group* group, const std::string& text) {
  if (!group) return nullptr;
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (child->label() && text == child->label()) return child;
    if (Fl_Group* inner = child->as_group())
      if (Fl_Widget* hit = find_by_label(inner, text)) return hit;
  }
  return nullptr;
}

IMAGE read_window(Fl_Window* window, int x, int y, int w, int h) {
  IMAGE image;
  if (w <= 0) w = window->w();
  if (h <= 0) h = window->h();
  Fl::flush();
  XSync(fl_display, False);
  window->make_current();
  unsigned char* pixels = fl_read_image(nullptr, x, y, w, h);
  if (!pixels) return image;
  image.w = w;
  image.h = h;
  image.rgb.assign(pixels, pixels + 3 * static_cast<size_t>(w) * h);
  delete[] pixels;
  return image;
}

IMAGE read_widget(Fl_Widget* widget) {
  return read_window(widget->window(), widget->x(), widget->y(), widget->w(), widget->h());
}

int count_unlike(const IMAGE& image, int r, int g, int b, int tol) {
  int count = 0;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x) {
      const unsigned char* p = image.at(x, y);
      if (std::abs(p[0] - r) > tol || std::abs(p[1] - g) > tol || std::abs(p[2] - b) > tol) ++count;
    }
  return count;
}

bool save_png(const IMAGE& image, const std::string& path) {
  if (image.w <= 0 || image.h <= 0) return false;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, out);
    png_set_IHDR(png, info, image.w, image.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.h; ++y) png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 && ok;
}

// ------------------------------------------------- GTK chooser answerer

namespace {

const char* const kGtkNames[] = {"libgtk-3.so.0", "libgtk-x11-2.0.so.0"};
constexpr int kGtkAcceptResponse = -3;
constexpr int kGtkCancelResponse = -6;

struct G_LIST {
  void* data;
  G_LIST* next;
  G_LIST* prev;
};

// The few GTK / GLib entry points used, looked up in the loaded libraries.
struct GTK_API {
  G_LIST* (*list_toplevels)() = nullptr;
  unsigned long (*chooser_dialog_type)() = nullptr;
  int (*instance_is_a)(void*, unsigned long) = nullptr;
  int (*widget_mapped)(void*) = nullptr;
  const char* (*window_title)(void*) = nullptr;
  char* (*current_folder)(void*) = nullptr;
  void (*set_current_name)(void*, const char*) = nullptr;
  int (*chooser_action)(void*) = nullptr;
  void (*dialog_response)(void*, int) = nullptr;
  void (*list_free)(G_LIST*) = nullptr;
  void (*g_free)(void*) = nullptr;
  unsigned (*timeout_add)(unsigned, int (*)(void*), void*) = nullptr;
  int (*source_remove)(unsigned) = nullptr;

  bool Load(void* gtk) {
    void* glib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* gobject = dlopen("libgobject-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!glib || !gobject) return false;
    list_toplevels = reinterpret_cast<G_LIST* (*)()>(dlsym(gtk, "gtk_window_list_toplevels"));
    chooser_dialog_type = reinterpret_cast<unsigned long (*)()>(dlsym(gtk, "gtk_file_chooser_dialog_get_type"));
    instance_is_a = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(gobject, "g_type_check_instance_is_a"));
    widget_mapped = reinterpret_cast<int (*)(void*)>(dlsym(gtk, "gtk_widget_get_mapped"));
    window_title = reinterpret_cast<const char* (*)(void*)>(dlsym(gtk, "gtk_window_get_title"));
    current_folder = reinterpret_cast<char* (*)(void*)>(dlsym(gtk, "gtk_file_chooser_get_current_folder"));
    set_current_name = reinterpret_cast<void (*)(void*, const char*)>(dlsym(gtk, "gtk_file_chooser_set_current_name"));
    chooser_action = reinterpret_cast<int (*)(void*)>(dlsym(gtk, "gtk_file_chooser_get_action"));
    dialog_response = reinterpret_cast<void (*)(void*, int)>(dlsym(gtk, "gtk_dialog_response"));
    list_free = reinterpret_cast<void (*)(G_LIST*)>(dlsym(glib, "g_list_free"));
    g_free = reinterpret_cast<void (*)(void*)>(dlsym(glib, "g_free"));
    timeout_add = reinterpret_cast<unsigned (*)(unsigned, int (*)(void*), void*)>(dlsym(glib, "g_timeout_add"));
    source_remove = reinterpret_cast<int (*)(unsigned)>(dlsym(glib, "g_source_remove"));
    return list_toplevels && chooser_dialog_type && instance_is_a && widget_mapped && window_title &&
           current_folder && set_current_name && chooser_action && dialog_response && list_free && g_free &&
           timeout_add && source_remove;
  }
};

void* loaded_gtk() {
  for (const char* name : kGtkNames)
    if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) return handle;
  return nullptr;
}

// How often the answerer looks at the toplevel windows.
constexpr unsigned kAnswerTickMs = 50;
// A response given while the toolkit was still showing the dialog (before it
// listens for one) is lost: answer again when the dialog is still shown this
// long after the last response.
constexpr auto kAnswerAgainAfter = std::chrono::milliseconds(1500);
// How long a shown chooser may report no folder before it is answered all
// the same (times the suite's time factor).
constexpr double kFolderWait_s = 3;
// Past this (from the answerer's start) a dialog still shown is cancelled and
// the answer counts as not given, so a test whose answers never get through
// fails on its expectations instead of waiting for ever (times the suite's
// time factor).
constexpr double kAnswerDeadline_s = 90;

}  // namespace

struct GTK_CHOOSER_ANSWERER::STATE {
  using CLOCK = std::chrono::steady_clock;

  bool accept = false;
  std::string name;
  GTK_API api;
  CLOCK::time_point deadline;
  std::atomic<bool> stop{false};
  std::thread helper;
  // The periodic GLib call: its id (0: none queued) and whether it has
  // ended by itself. Queued by the helper thread, run and removed on the
  // main thread.
  std::atomic<unsigned> source{0};
  std::atomic<bool> source_ended{false};
  // Main thread only: the dialog answered and when it was last answered.
  void* dialog = nullptr;
  CLOCK::time_point last_response;
  CLOCK::time_point mapped_since;  // when it was first seen shown
  bool cancelling = false;  // past the deadline
  mutable std::mutex mutex;
  SEEN seen;

  // The chooser dialog to act on: the one already answered, else the first
  // chooser dialog (none once the answered one is gone). mapped tells
  // whether it is shown.
  void* FindDialog(bool* mapped) const {
    G_LIST* windows = api.list_toplevels();
    void* found = nullptr;
    for (G_LIST* w = windows; w && !found; w = w->next)
      if (dialog ? w->data == dialog : api.instance_is_a(w->data, api.chooser_dialog_type())) found = w->data;
    api.list_free(windows);
    *mapped = found && api.widget_mapped(found);
    return found;
  }

  // Notes what the dialog shows and returns whether it reports a folder now
  // (the chooser reports none for a moment once it is shown: a folder seen
  // before is kept then).
  bool Note(void* found) {
    std::lock_guard<std::mutex> lock(mutex);
    const char* title = api.window_title(found);
    seen.title = title ? title : "";
    char* folder = api.current_folder(found);
    if (folder) {
      seen.folder = folder;
      api.g_free(folder);
    }
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    seen.numeric_locale = numeric ? numeric : "";
    return folder != nullptr;
  }

  void Respond(void* shown, int response) {
    dialog = shown;
    last_response = CLOCK::now();
    api.dialog_response(shown, response);
  }

  // Periodic GLib call on the main thread, inside the dialog's loop: answers
  // the first shown chooser dialog, answers it again while it stays shown,
  // and cancels it past the deadline (a dialog shown later is cancelled at
  // once). Returns 0 (and is removed) once the answered dialog is gone.
  static int Tick(void* data) {
    STATE* s = static_cast<STATE*>(data);
    bool mapped = false;
    void* found = s->FindDialog(&mapped);
    if (!found && s->dialog) {
      s->source_ended = true;
      return 0;
    }
    const bool has_folder = found && !s->dialog && s->Note(found);
    if (!mapped) {
      s->mapped_since = CLOCK::time_point();
      return 1;
    }
    if (s->mapped_since == CLOCK::time_point()) s->mapped_since = CLOCK::now();
    if (!s->cancelling && CLOCK::now() > s->deadline) {
      // Given up: whatever was seen, the answer did not get through.
      {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->seen.answered = false;
      }
      s->cancelling = true;
      s->Respond(found, kGtkCancelResponse);
      return 1;
    }
    const int response = s->accept && !s->cancelling ? kGtkAcceptResponse : kGtkCancelResponse;
    if (s->dialog) {
      if (CLOCK::now() - s->last_response >= kAnswerAgainAfter) s->Respond(found, response);
      return 1;
    }
    // The first answer waits until the chooser knows its folder (a save
    // dialog's answer is a name in it), for a while.
    if (!has_folder &&
        CLOCK::now() - s->mapped_since < std::chrono::duration<double>(kFolderWait_s * tarn_test::time_factor()))
      return 1;
    constexpr int kSaveAction = 1;
    if (s->accept && !s->name.empty() && s->api.chooser_action(found) == kSaveAction)
      s->api.set_current_name(found, s->name.c_str());
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->seen.answered = true;
    }
    s->Respond(found, response);
    return 1;
  }

  void Wait() {
    // Bounded wait for the toolkit to load GTK (it does so when the first
    // native chooser is shown).
    while (!stop && CLOCK::now() < deadline) {
      if (void* gtk = loaded_gtk()) {
        if (api.Load(gtk)) source = api.timeout_add(kAnswerTickMs, Tick, this);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

GTK_CHOOSER_ANSWERER::GTK_CHOOSER_ANSWERER(bool accept, const std::string& name) : state_(new STATE) {
  state_->accept = accept;
  state_->name = name;
  const std::chrono::duration<double> bound(kAnswerDeadline_s * tarn_test::time_factor());
  state_->deadline = STATE::CLOCK::now() + std::chrono::duration_cast<STATE::CLOCK::duration>(bound);
  state_->helper = std::thread([s = state_] { s->Wait(); });
}

GTK_CHOOSER_ANSWERER::~GTK_CHOOSER_ANSWERER() {
  state_->stop = true;
  state_->helper.join();
  // The periodic call runs on this (the main) thread: once removed here it
  // never runs again, and the state can go.
  if (state_->source && !state_->source_ended) state_->api.source_remove(state_->source);
  delete state_;
}

GTK_CHOOSER_ANSWERER::SEEN GTK_CHOOSER_ANSWERER::Seen() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->seen;
}

testing::AssertionResult gtk_chooser_available() {
  for (const char* name : kGtkNames)
    // Kept loaded: the toolkit opens the same library for its chooser.
    if (dlopen(name, RTLD_LAZY | RTLD_GLOBAL)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the GTK library of the native file chooser is not installed";
}

}  // namespace tarn_gui_test

// X11, fontconfig, Mesa, GTK, GLib and their helpers keep process-wide
// caches that LeakSanitizer would report at exit; they are not ours to free.
// Built in, so a GUI test program needs no suppression file.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libXft\nleak:libfontconfig\nleak:libGLX\nleak:libGL.so\n"
         "leak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libdbus\n"
         "leak:libgtk\nleak:libgdk\nleak:libglib\nleak:libgobject\nleak:libgio\nleak:libpango\n"
         "leak:libcairo\nleak:libharfbuzz\nleak:libfreetype\nleak:libatk\nleak:libgdk_pixbuf\n";
}
