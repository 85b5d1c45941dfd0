// Soak test of interactive flights: the program TARN started as a user
// starts it (child process, temporary HOME) with glibc's heap checking on,
// the F-16 sample flown from Start and Run with the simulation tab shown
// (artificial horizon and 3-D view drawing every pass), with and without
// keys held on the X server, and with a chart tab shown in between.
// No flight may end the program, and no heap report may appear.
//
// The suite runs a short form. By hand, longer:
//   TARN_SOAK_FLIGHTS=30 TARN_SOAK_SECONDS=60 ctest -L soak
// (TARN_SOAK_PROGRAM names another build's TARN to fly.) Each flight starts
// a fresh program; flight k flies without keys (k % 3 == 0), with arrow keys
// held in turn (1) or with the results tab shown for a while in the middle
// of the flight (2; the chart's picture checked on the screen). After a
// flight of the third kind the program shows the results tab again and
// flies once more, half as long.
//
// The README's first flight is flown the same way: the held-back climb to
// its end and the dive to the ground, every second time beside another TARN
// on the same display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The project's headers before the X headers, whose macros would clash.
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/app/program_process.h"

using tarn_app_test::PROGRAM_PROCESS;

namespace {

const char kTitle[] = "Vireon: TARN - Quorvane";
std::string program_path() {
  const char* other = std::getenv("TARN_SOAK_PROGRAM");
  return other && *other ? other : std::string(TARN_BINARY_DIR) + "/app/TARN";
}
const std::vector<std::string> kSampleArgs = {"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/"};

// Places in the main window (the simulation tab sits at 1, 32): the
// "Idle", "Start", "Run" and "Stop" buttons and the middle of the horizon.
constexpr int kTabX = 1, kTabY = 32;
constexpr int kCommandX = kTabX + 50;
constexpr int kIdleY = kTabY + 170, kStartY = kTabY + 195, kRunY = kTabY + 220, kStopY = kTabY + 245;
constexpr int kHorizonX = kTabX + 390 + 75, kHorizonY = kTabY + 507 + 40;
// The stick pitch slider (vertical, -1 at its top): the column where its
// knob's black frame shows, the rows the knob's top edge can take and the
// knob's height.
constexpr int kStickFrameX = kTabX + 36 + 11;
constexpr int kStickTopY = kTabY + 523 + 2, kStickTravel = 116, kStickKnob = 10;
// Points scattered over the results tab's chart (window coordinates), off
// each other's grid lines.
constexpr int kChartPoints[][2] = {{153, 251}, {283, 447}, {421, 353}, {557, 223}, {649, 479}};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  const int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

// Waits are this many times longer for a slow program: the suite's time
// factor, times TARN_SOAK_TIME_FACTOR for a soak run alone (one under
// valgrind). The waits that go through the harness (pump_until, the
// program's window and end) take the suite's factor themselves.
double soak_factor() { return env_int("TARN_SOAK_TIME_FACTOR", 1); }
double time_factor() { return tarn_test::time_factor() * soak_factor(); }

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What glibc's heap checks write before they end the program.
bool has_heap_report(const std::string& text) {
  for (const char* what : {"malloc(", "free(", "corrupted", "double free", "realloc(", "malloc_check",
                           "munmap_chunk", "AddressSanitizer"}) {
    if (text.find(what) != std::string::npos) return true;
  }
  return false;
}

class FlightSoak : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    home_ = tarn_test::make_temp_dir("soak_home");
    err_ = home_ + "/stderr.txt";
    tarn_app_test::make_project_folders(home_);
  }
  void TearDown() override {
    if (display_) {
      ReleaseKeys();
      XCloseDisplay(display_);
    }
  }
  std::string UserErr() const { return tarn_test::read_file(home_ + "/.tarn/TARN.err"); }
  std::string AllErr() const { return tarn_test::read_file(err_) + UserErr(); }

  // The window's top left corner on the screen.
  void Locate(Window w) {
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &wx_, &wy_, &child);
  }
  void Move(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), wx_ + x, wy_ + y, CurrentTime);
    XSync(display_, False);
  }
  void Click(int x, int y) {
    Move(x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }
  void Key(KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (!code) return;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    if (down) held_ = sym;
    else held_ = 0;
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  void ReleaseKeys() {
    if (held_) Key(held_, false);
  }
  // The pixel at window coordinates (x, y).
  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return p;
  }
  // The window's picture as a PNG file (for a failure's report).
  std::string Snapshot(Window w, const std::string& name) {
    XWindowAttributes at;
    if (!XGetWindowAttributes(display_, w, &at)) return "";
    XImage* image = XGetImage(display_, w, 0, 0, at.width, at.height, AllPlanes, ZPixmap);
    if (!image) return "";
    tarn_gui_test::IMAGE png;
    png.w = at.width;
    png.h = at.height;
    png.rgb.resize(static_cast<size_t>(png.w) * png.h * 3);
    for (int y = 0; y < png.h; ++y) {
      for (int x = 0; x < png.w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        unsigned char* c = &png.rgb[3 * (static_cast<size_t>(y) * png.w + x)];
        c[0] = (p >> 16) & 0xff;
        c[1] = (p >> 8) & 0xff;
        c[2] = p & 0xff;
      }
    }
    XDestroyImage(image);
    const char* keep = std::getenv("TARN_SOAK_SNAPSHOTS");
    const std::string path = (keep && *keep ? std::string(keep) : home_) + "/" + name + ".png";
    return tarn_gui_test::save_png(png, path) ? path : "";
  }
  // The results chart presents its picture: the white background of a
  // plotted flight, or the light grey of a picture with nothing drawn yet
  // (the window's own background is a lighter grey), at one of the points
  // at least (curves, grid lines and texts cover some).
  bool ChartPresented(Window w) {
    for (const auto& at : kChartPoints) {
      const unsigned long p = Pixel(w, at[0], at[1]);
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      const bool white = r > 240 && g > 240 && b > 240;
      const bool empty = std::abs(r - 168) <= 3 && std::abs(g - 168) <= 3 && std::abs(b - 168) <= 3;
      if (white || empty) return true;
    }
    return false;
  }
  // The stick pitch the slider shows (-1 .. 1), read from where its knob
  // stands; NaN when no knob is found.
  double StickPitch(Window w) {
    XImage* image = XGetImage(display_, w, kStickFrameX, kStickTopY, 1, kStickTravel + kStickKnob, AllPlanes, ZPixmap);
    if (!image) return std::nan("");
    int top = -1;
    for (int y = 0; y < kStickTravel + kStickKnob && top < 0; ++y) {
      if ((XGetPixel(image, 0, y) & 0xffffff) == 0) top = y;
    }
    XDestroyImage(image);
    return top < 0 ? std::nan("") : 2.0 * top / kStickTravel - 1.0;
  }
  // Holds the key for at least `least` seconds and then until the stick
  // pitch the slider shows has reached `stick` (toward the key's side), at
  // most 20 s (times the time factor); the stick reached. False when the program ended.
  bool HoldStick(PROGRAM_PROCESS& program, Window w, KeySym sym, double least, double stick, double* reached) {
    const double side = stick < 0 ? -1.0 : 1.0;
    Key(sym, true);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      *reached = StickPitch(w);
      if (program.Ended()) return false;
      if (t >= 20.0 * time_factor() || (t >= least && side * *reached >= side * stick)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Key(sym, false);
    return true;
  }
  // The horizon shows sky or ground at its upper middle.
  bool HorizonDrawn(Window w) {
    const unsigned long p = Pixel(w, kHorizonX, kHorizonY);
    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    const bool sky = r < 30 && b > 200, ground = r < 30 && g > 130 && b < 30;
    return sky || ground;
  }
  // Sleeps for s seconds of wall-clock time, failing as soon as the program
  // ends; calls every(t) about every 0.1 s with the time t flown so far.
  bool Fly(PROGRAM_PROCESS& program, double s, const std::function<void(double)>& every) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (t >= s) return true;
      if (program.Ended()) return false;
      every(t);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  // The program's environment for flight k: glibc's heap checks (the
  // sanitizer build has an allocator of its own instead).
  static std::vector<std::string> HeapCheckEnv(int flight) {
    std::vector<std::string> env = {"MALLOC_CHECK_=3", "MALLOC_PERTURB_=" + std::to_string(37 + 13 * flight),
                                    "LIBC_FATAL_STDERR_=1",
                                    // llvmpipe with its worker threads, as the program runs for a user.
                                    "LP_NUM_THREADS="};
    // Since glibc 2.34 the checks of MALLOC_CHECK_ live in a library of
    // their own.
    if (!kSanitized) env.push_back("LD_PRELOAD=libc_malloc_debug.so.0");
    return env;
  }
  // Starts the program on the sample with the arguments given and waits
  // until its main window shows and the data are read; the window.
  // other: a window of another program with the same title.
  Window Open(PROGRAM_PROCESS& program, const std::vector<std::string>& args, int flight, const std::string& err,
              Window other = 0) {
    if (!program.Start(program_path(), args, home_, err, HeapCheckEnv(flight))) {
      ADD_FAILURE() << program.error();
      return 0;
    }
    const Window w = program.WaitForWindow(kTitle, 60 * soak_factor(), other);
    EXPECT_NE(w, 0u) << AllErr();
    if (!w) return 0;
    EXPECT_TRUE(tarn_gui_test::pump_until(
        [&] { return UserErr().find("after read new data") != std::string::npos || program.Ended(); },
        60 * soak_factor()))
        << AllErr();
    EXPECT_FALSE(program.Ended()) << AllErr();
    return program.Ended() ? 0 : w;
  }
  // Start, then Run once the model is built (and trimmed) a few passes into
  // INITIALIZE; the k-th flight of this program.
  void StartAndRun(PROGRAM_PROCESS& program, int k) {
    Click(kCommandX, kStartY);
    ASSERT_TRUE(tarn_gui_test::pump_until(
        [&] { return count_of(UserErr(), "Initial values:") >= k || program.Ended(); }, 60 * soak_factor()))
        << AllErr();
    ASSERT_TRUE(Fly(program, 1.0 * time_factor(), [](double) {})) << AllErr();
    Click(kCommandX, kRunY);
    ASSERT_TRUE(tarn_gui_test::pump_until(
        [&] {
          return count_of(UserErr(), "FLY phase (INITIALIZATION successfull)") >= k || program.Ended();
        },
        60 * soak_factor()))
        << AllErr();
    ASSERT_FALSE(program.Ended()) << AllErr();
  }
  // Closes the program as a user does and checks that it ended by itself,
  // with exit status 0 and no heap report, after `flights` flights.
  void CloseAndCheck(PROGRAM_PROCESS& program, Window w, int flights) {
    program.RequestClose(w);
    int status = -1;
    ASSERT_TRUE(program.Wait(&status, 60 * soak_factor())) << AllErr();
    const std::string err = AllErr();
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_FALSE(has_heap_report(err)) << err;
    EXPECT_EQ(count_of(err, "FLY phase (INITIALIZATION successfull)"), flights) << err;
  }

  // One flight from a fresh program; mode 0 no keys, 1 arrow keys, 2 a chart
  // tab shown in between.
  void FlyOnce(int flight, int mode, double seconds) {
    SCOPED_TRACE("flight " + std::to_string(flight) + " mode " + std::to_string(mode));
    PROGRAM_PROCESS program;
    const Window w = Open(program, kSampleArgs, flight, err_);
    if (!w) return;
    Locate(w);

    // "Run simulation ..." (F5) with the pointer over the window, which then
    // has the keyboard.
    Move(kCommandX, kIdleY);
    Tap(XK_F5);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] { return HorizonDrawn(w) || program.Ended(); }, 60 * soak_factor()))
        << AllErr();
    ASSERT_FALSE(program.Ended()) << AllErr();

    StartAndRun(program, 1);
    if (HasFatalFailure()) return;

    const KeySym arrows[] = {XK_Left, XK_Up, XK_Right, XK_Down};
    bool chart_shown = false, presented = false, back = false;
    bool flown = true;
    if (mode == 2) {
      // The results tab (a chart) from a third of the flight on, until the
      // chart has shown its picture and two thirds are flown; however long
      // a loaded machine takes to draw it, the picture is waited for.
      flown = Fly(program, seconds / 3.0, [](double) {});
      const auto tab_start = std::chrono::steady_clock::now();
      if (flown) {
        Tap(XK_F6);
        chart_shown = true;
        presented = tarn_gui_test::pump_until([&] { return ChartPresented(w) || program.Ended(); },
                                              60 * soak_factor()) &&
                    !program.Ended();
        const double on_tab = std::chrono::duration<double>(std::chrono::steady_clock::now() - tab_start).count();
        flown = Fly(program, std::max(0.0, seconds / 3.0 - on_tab), [](double) {});
      }
      if (flown) {
        Tap(XK_F5);
        back = true;
        flown = Fly(program, seconds / 3.0, [](double) {});
      }
    } else {
      flown = Fly(program, seconds, [&](double t) {
        if (mode != 1) return;
        // Each arrow held for 0.3 s of every 0.5 s, in turn.
        const int step = static_cast<int>(t / 0.5);
        const bool down = t - step * 0.5 < 0.3;
        const KeySym sym = arrows[step % 4];
        if (down && held_ != sym) {
          ReleaseKeys();
          Key(sym, true);
        } else if (!down && held_) {
          ReleaseKeys();
        }
      });
    }
    ReleaseKeys();
    ASSERT_TRUE(flown) << "the program ended in flight\n" << AllErr();
    int flights_flown = 1;
    if (mode == 2) {
      EXPECT_TRUE(chart_shown && back);
      EXPECT_TRUE(presented) << "the results chart showed no picture in flight: " << Snapshot(w, "in_flight");
      EXPECT_TRUE(
          tarn_gui_test::pump_until([&] { return HorizonDrawn(w) || program.Ended(); }, 60 * soak_factor()));
      // The flight stopped, the results tab shown with its chart, then the
      // simulation tab again and a second flight.
      Click(kCommandX, kStopY);
      ASSERT_TRUE(Fly(program, 1.0, [](double) {})) << AllErr();
      Tap(XK_F6);
      EXPECT_TRUE(
          tarn_gui_test::pump_until([&] { return ChartPresented(w) || program.Ended(); }, 60 * soak_factor()))
          << "the results chart shows no picture: " << Snapshot(w, "results_tab");
      ASSERT_FALSE(program.Ended()) << AllErr();
      Tap(XK_F5);
      Click(kCommandX, kIdleY);
      ASSERT_TRUE(tarn_gui_test::pump_until([&] { return HorizonDrawn(w) || program.Ended(); }, 60 * soak_factor()))
          << AllErr();
      StartAndRun(program, 2);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(Fly(program, seconds / 2.0, [](double) {})) << "the program ended in flight\n" << AllErr();
      flights_flown = 2;
    }

    Click(kCommandX, kIdleY);
    CloseAndCheck(program, w, flights_flown);
    if (HasFatalFailure()) return;
    std::fprintf(stderr, "flight %d (mode %d): %d flight(s), %.0f s flown, program ended normally\n", flight, mode,
                 flights_flown, flights_flown == 2 ? 1.5 * seconds : seconds);
  }

  // The last end of a flight the program reported ("Crash -N - ...").
  std::string LastEnd() const {
    const std::string err = UserErr();
    const size_t at = err.rfind("Crash -");
    return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
  }
  // Flies on for at most `seconds` and until a few seconds after the
  // program has reported the end of the flight (a "Crash -" line beyond the
  // `ends` it had written before); the window's picture after 5 s is kept
  // under `name`. True when the end was reported; *flown: the seconds until
  // then (or all flown).
  bool FlyToTheEnd(PROGRAM_PROCESS& program, Window w, int ends, double seconds, const std::string& name,
                   double* flown) {
    const auto start = std::chrono::steady_clock::now();
    bool ended = false, pictured = false;
    for (;;) {
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!ended) *flown = t;
      if (program.Ended() || t >= seconds || (ended && t > *flown + 3.0)) return ended;
      if (!pictured && t > 5.0) pictured = !Snapshot(w, name).empty();
      if (!ended) ended = count_of(UserErr(), "Crash -") > ends;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // The README's first flight from the configuration scripts/run.sh writes
  // (trimmed at 1000 m and 150 m/s, all six channels on), TARN started as
  // the script starts it: Start, Run, the held-back climb (Down held 1.6 s
  // and tapped twice) flown to its end, then Start and Run again, a roll
  // and a pedal key, keypad 5, and the stick fully forward: the dive to the
  // ground. With a second TARN on the same display (same per-user folder)
  // when `second` is set; it flies too, without keys. `seconds` bounds each
  // of the two flights after its key.
  void FlyReadme(int flight, bool second, double seconds) {
    SCOPED_TRACE("readme flight " + std::to_string(flight) + (second ? " beside a second TARN" : ""));
    const std::string stand_in = tarn_test::make_temp_dir("run_build");
    ASSERT_EQ(mkdir((stand_in + "/app").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/bin/true", (stand_in + "/app/TARN").c_str()), 0);
    const std::string script = "HOME='" + home_ + "' bash '" + TARN_SOURCE_DIR + "/scripts/run.sh' '" + stand_in +
                               "' > /dev/null";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::vector<std::string> args = {"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/", "2"};
    PROGRAM_PROCESS program, other;
    const Window w = Open(program, args, flight, err_);
    if (!w) return;
    Window w2 = 0;
    const std::string err2 = home_ + "/stderr2.txt";
    if (second) {
      w2 = Open(other, args, flight + 1, err2, w);
      if (!w2) return;
      // Beside the first, on top while it is started; then partly covered
      // by the first, which has the keyboard.
      XMoveWindow(display_, w2, 520, 180);
      XRaiseWindow(display_, w2);
      XSync(display_, False);
      Locate(w2);
      Move(kCommandX, kIdleY);
      StartAndRun(other, 1);
      if (HasFatalFailure()) return;
      XRaiseWindow(display_, w);
      XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
      XSync(display_, False);
    }
    Locate(w);
    Move(kCommandX, kIdleY);
    // The flight commands and the readouts of the simulation tab: "Run
    // simulation ..." (F5).
    Tap(XK_F5);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] { return HorizonDrawn(w) || program.Ended(); }, 60 * soak_factor()))
        << AllErr();
    const int k0 = count_of(UserErr(), "FLY phase (INITIALIZATION successfull)");
    StartAndRun(program, k0 + 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Fly(program, 3.0, [](double) {})) << AllErr();

    // The held-back climb to its end: Down held (1.6 s at least, until the
    // stick shows the 0.84 less the two taps' share) and tapped
    // twice, each tap held a tenth of a second as a finger holds it.
    const int ends0 = count_of(UserErr(), "Crash -");
    double stick = 0;
    ASSERT_TRUE(HoldStick(program, w, XK_Down, 1.6, 0.78, &stick)) << AllErr();
    for (int tap = 0; tap < 2; ++tap) {
      Key(XK_Down, true);
      ASSERT_TRUE(Fly(program, 0.1, [](double) {})) << AllErr();
      Key(XK_Down, false);
      ASSERT_TRUE(Fly(program, 0.2, [](double) {})) << AllErr();
    }
    stick = StickPitch(w);
    std::fprintf(stderr, "readme flight %d: stick pitch %.2f after the key\n", flight, stick);
    double climb_s = 0;
    const bool climb_ended = FlyToTheEnd(program, w, ends0, seconds, "climb", &climb_s);
    const bool climbed = !program.Ended();
    ASSERT_TRUE(climbed) << "the program ended in the climb, " << climb_s << " s after the key\n" << AllErr();
    std::fprintf(stderr, "readme flight %d: climb flown %.0f s after the key, %s\n", flight, climb_s,
                 climb_ended ? LastEnd().c_str() : "not ended yet");
    // A climb not ended yet is stopped; an ended one is back at Idle.
    Click(kCommandX, kStopY);
    ASSERT_TRUE(Fly(program, 0.5, [](double) {})) << AllErr();
    Click(kCommandX, kIdleY);
    ASSERT_TRUE(Fly(program, 0.5, [](double) {})) << AllErr();

    // The figures of the roll and pedal keys, keypad 5, then the dive.
    StartAndRun(program, k0 + 2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Fly(program, 3.0, [](double) {})) << AllErr();
    for (KeySym sym : {XK_Left, XK_Control_L}) {
      Key(sym, true);
      ASSERT_TRUE(Fly(program, 0.4, [](double) {})) << AllErr();
      Key(sym, false);
      ASSERT_TRUE(Fly(program, 3.0, [](double) {})) << AllErr();
    }
    Tap(XK_KP_5);
    ASSERT_TRUE(Fly(program, 3.0, [](double) {})) << AllErr();
    const int ends1 = count_of(UserErr(), "Crash -");
    ASSERT_TRUE(HoldStick(program, w, XK_Up, 0.5, -1.0, &stick)) << AllErr();
    std::fprintf(stderr, "readme flight %d: stick pitch %.2f for the dive\n", flight, stick);
    double dive_s = 0;
    const bool dive_ended = FlyToTheEnd(program, w, ends1, seconds, "dive", &dive_s);
    const bool dived = !program.Ended();
    ASSERT_TRUE(dived) << "the program ended in the dive\n" << AllErr();
    std::fprintf(stderr, "readme flight %d: dive flown %.0f s after the key, %s\n", flight, dive_s,
                 dive_ended ? LastEnd().c_str() : "not ended yet");

    Click(kCommandX, kStopY);
    Click(kCommandX, kIdleY);
    ASSERT_TRUE(Fly(program, 0.5, [](double) {})) << AllErr();
    CloseAndCheck(program, w, k0 + 2);
    if (second) {
      other.RequestClose(w2);
      int status = -1;
      ASSERT_TRUE(other.Wait(&status, 60 * soak_factor())) << tarn_test::read_file(err2);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tarn_test::read_file(err2);
      EXPECT_FALSE(has_heap_report(tarn_test::read_file(err2))) << tarn_test::read_file(err2);
    }
  }

  // The test's own connection to the display, with the XTest extension.
  void OpenDisplay() {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor));
  }

  Display* display_ = nullptr;
  int wx_ = 0, wy_ = 0;
  KeySym held_ = 0;
  std::string home_, err_;
};

TEST_F(FlightSoak, FlightsFromStartAndRunEndWithoutACrashOrAHeapReport) {
  OpenDisplay();
  if (HasFatalFailure()) return;
  const int flights = env_int("TARN_SOAK_FLIGHTS", 3);
  const int seconds = env_int("TARN_SOAK_SECONDS", 5);
  for (int k = 0; k < flights; ++k) {
    FlyOnce(k, k % 3, seconds);
    if (HasFatalFailure()) return;
  }
}

// The README's first flight, every figure of it, the held-back climb and the
// dive; every second flight beside another TARN on the same display. By hand:
//   TARN_README_FLIGHTS=20 TARN_README_SECONDS=120 ctest -R ReadmeFirstFlight
TEST_F(FlightSoak, ReadmeFirstFlightClimbAndDiveEndWithoutACrash) {
  OpenDisplay();
  if (HasFatalFailure()) return;
  const int flights = env_int("TARN_README_FLIGHTS", 1);
  const int seconds = env_int("TARN_README_SECONDS", 12);
  for (int k = 0; k < flights; ++k) {
    FlyReadme(k, k % 2 == 0, seconds);
    if (HasFatalFailure()) return;
    // Each flight from a fresh per-user folder, as a first start.
    home_ = tarn_test::make_temp_dir("soak_home");
    err_ = home_ + "/stderr.txt";
    tarn_app_test::make_project_folders(home_);
  }
}

}  // namespace
