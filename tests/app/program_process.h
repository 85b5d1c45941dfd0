// The program TARN started as a child process of a test, on the test's X
// display, with its own temporary HOME and its standard error stream in a
// file; and the X requests a user's window system would send it (close
// request, key presses), found through the window's title.
#pragma once

#include "tests/support/test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarn_app_test {

class PROGRAM_PROCESS {
 public:
  PROGRAM_PROCESS() = default;
  ~PROGRAM_PROCESS() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
  }
  PROGRAM_PROCESS(const PROGRAM_PROCESS&) = delete;
  PROGRAM_PROCESS& operator=(const PROGRAM_PROCESS&) = delete;

  // Starts program with the arguments; HOME := home, standard error into
  // err_file. The program keeps its windows to the end by design, so leak
  // reports of the sanitizer are off for it. extra_env holds "NAME=value"
  // entries that replace the test's own values of those names; an entry
  // "NAME=" alone removes the name from the program's environment.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& home,
             const std::string& err_file, const std::vector<std::string>& extra_env = {}) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      error_ = "cannot open the X display";
      return false;
    }
    std::vector<std::string> env_text;
    auto replaced = [&](const std::string& v) {
      for (const std::string& x : extra_env) {
        const std::string name = x.substr(0, x.find('=') + 1);
        if (v.rfind(name, 0) == 0) return true;
      }
      return false;
    };
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("HOME=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0 || replaced(v)) continue;
      env_text.push_back(v);
    }
    env_text.push_back("HOME=" + home);
    env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
    for (const std::string& x : extra_env) {
      if (x.back() != '=') env_text.push_back(x);
    }
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& s : argv_text) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    for (std::string& s : env_text) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) error_ = std::string("cannot start ") + program + ": " + std::strerror(rc);
    return rc == 0;
  }

  // Waits (bounded by timeout_s of wall-clock time times the suite's time
  // factor) until the window with this title is viewable. 0 when the program
  // ended or the bound passed. A window of another program with the same
  // title is passed as other.
  Window WaitForWindow(const std::string& title, double timeout_s = 60, Window other = 0) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s * tarn_test::time_factor());
    while (std::chrono::steady_clock::now() < end) {
      if (Ended()) return 0;
      Window w = Find(DefaultRootWindow(display_), title, other);
      if (w) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  // The close request of a window manager (WM_DELETE_WINDOW).
  void RequestClose(Window w) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XFlush(display_);
  }

  // Key press and release of a keysym with modifier masks (Mod1Mask = Alt).
  void Key(Window w, KeySym sym, unsigned int state = 0) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e = {};
      e.xkey.type = type;
      e.xkey.display = display_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(display_);
      e.xkey.subwindow = None;
      e.xkey.time = CurrentTime;
      e.xkey.x = e.xkey.y = 100;
      e.xkey.x_root = e.xkey.y_root = 100;
      e.xkey.same_screen = True;
      e.xkey.state = state;
      e.xkey.keycode = XKeysymToKeycode(display_, sym);
      XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display_);
  }

  // Waits for the end of the program (bounded as WaitForWindow is); true and
  // its status when it ended.
  bool Wait(int* status, double timeout_s = 60) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s * tarn_test::time_factor());
    while (std::chrono::steady_clock::now() < end) {
      if (Ended()) {
        *status = status_;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // True once the program has ended (its status is then kept).
  bool Ended() {
    if (ended_) return true;
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  Display* display() const { return display_; }
  // Why Start failed.
  const std::string& error() const { return error_; }

 private:
  Window Find(Window w, const std::string& title, Window other) {
    char* name = nullptr;
    if (w != other && XFetchName(display_, w, &name) && name) {
      bool same = title == name;
      XFree(name);
      if (same) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(children[i], title, other);
    if (children) XFree(children);
    return found;
  }

  Display* display_ = nullptr;
  std::string error_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace tarn_app_test
