// Joystick decoding, fed with Linux joystick events through a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/joystick.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/platform/joystick.h"

namespace {

// A pipe posing as the first joystick. A pipe cannot report an axis map, so
// the record takes the flight-stick layout: 0 X, 1 Y, 2 twist (rudder),
// 3 throttle, 4 hat X, 5 hat Y.
enum { kAxisX = 0, kAxisY = 1, kAxisTwist = 2, kAxisThrottle = 3, kHatX = 4, kHatY = 5 };

// Test double for the joystick device. The constructor points joystick slot 0 at the read end of a
// fresh pipe and slot 1 at a path that does not exist. The helpers write whole or partial js_event
// records into the write end, which the record then reads as if from the device. The destructor
// clears both slots, so the next test starts with no device paths set.
class FakeDevice {
 public:
  FakeDevice() {
    EXPECT_EQ(pipe(fds_), 0);
    // Opening this path gives the record its own descriptor onto the same pipe, so the test can
    // later close its read end and leave the record as the only reader.
    path_ = "/proc/self/fd/" + std::to_string(fds_[0]);
    JOYSTICK::SetDevicePath(0, path_.c_str());
    // Slot 1 cannot open, so any selector that picks the second joystick finds no device.
    JOYSTICK::SetDevicePath(1, "/nonexistent/js1");
  }
  ~FakeDevice() {
    // Both ends are closed before the paths are cleared; the -1 guards skip an end a test already
    // closed.
    DropReadEnd();
    if (fds_[1] >= 0) close(fds_[1]);
    JOYSTICK::SetDevicePath(0, nullptr);
    JOYSTICK::SetDevicePath(1, nullptr);
  }
  // After the record opened the device, the record is its only reader.
  void DropReadEnd() {
    if (fds_[0] >= 0) close(fds_[0]);
    // Marking the end closed keeps the destructor from closing the descriptor a second time.
    fds_[0] = -1;
  }
  // With no writer left, the record's next read sees end of file, which NoDevice-style tests treat
  // as an unplugged device.
  void CloseWriteEnd() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  void Event(uint8_t type, uint8_t number, int16_t value) {
    // Value initialisation leaves the time field zero; only type, number and value matter to the
    // decoder.
    js_event e{};
    e.type = type;
    e.number = number;
    e.value = value;
    // The event goes out in one write, so the reader never sees half of it unless Raw splits it on
    // purpose.
    ASSERT_EQ(write(fds_[1], &e, sizeof e), static_cast<ssize_t>(sizeof e));
  }
  void Raw(const void* bytes, size_t n) {
    ASSERT_EQ(write(fds_[1], bytes, n), static_cast<ssize_t>(n));
  }
  void Axis(uint8_t n, int16_t v) { Event(JS_EVENT_AXIS, n, v); }
  // A pressed button is sent as value 1 and a released one as 0.
  void Button(uint8_t n, bool down) { Event(JS_EVENT_BUTTON, n, down ? 1 : 0); }
  // True when writing fails because no reader holds the pipe any more.
  bool Unread() {
    // SIGPIPE is ignored just for this write, so a pipe with no reader fails with EPIPE instead of
    // ending the test process. errno is saved before sigaction runs again, and the old handler is
    // restored. If a reader remains, the zeroed event stays queued in the pipe.
    struct sigaction ign {}, old {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &old);
    js_event e{};
    const ssize_t n = write(fds_[1], &e, sizeof e);
    const int err = errno;
    sigaction(SIGPIPE, &old, nullptr);
    return n == -1 && err == EPIPE;
  }

 private:
  // Both ends start at -1, so the close guards skip ends that were never opened.
  int fds_[2] = {-1, -1};
  // The string lives as long as the object, so the pointer given to SetDevicePath stays valid
  // until the destructor clears the slot.
  std::string path_;
};

}  // namespace

// The init event is queued before Open, so Open already sees it. For example, -32767 gives a =
// -128 and throttle = 0.5 + 128/256 = 1.0.
TEST(Joystick, OpenProbesTheDeviceAndReadsTheStartState) {
  FakeDevice dev;
  dev.Event(JS_EVENT_AXIS | JS_EVENT_INIT, kAxisThrottle, -32767);  // full throttle
  JOYSTICK js;
  js.Open(1);
  EXPECT_EQ(js.open, 1);
  EXPECT_EQ(js.last_result, kJoyErrNoError);
  EXPECT_STREQ(js.name, "JOYSTICK");
  EXPECT_EQ(js.selector, 1);
  EXPECT_EQ(js.button_count, 32);
  EXPECT_FLOAT_EQ(js.throttle, 1.0f);
  EXPECT_GE(js.fd, 0);
}

TEST(Joystick, NoDeviceLeavesTheRecordClosed) {
  FakeDevice dev;
  JOYSTICK js;
  js.Open(2);  // any selector but 1 is the second joystick, absent here
  EXPECT_EQ(js.open, 0);
  EXPECT_EQ(js.last_result, kJoyErrUnplugged);
  EXPECT_STREQ(js.name, "");
  EXPECT_EQ(js.fd, -1);
  // Poll on a record that never opened returns -1.
  EXPECT_EQ(js.Poll(), -1);
}

TEST(Joystick, AxesAreScaledAsTheWindowsPositions) {
  // Linux value -> Windows position p = (value + 32767) * 65535 / 65534;
  // a = (p - 32768) / 256 toward zero; stick = a / 128; throttle = 0.5 - a / 256.
  struct Case {
    int16_t value;
    float stick;
    float throttle;
  };
  const Case cases[] = {
      {0, 0.0f, 0.5f},                     // centred: p 32767, a 0
      {-32767, -1.0f, 1.0f},               // p 0, a -128
      {-32768, -1.0f, 1.0f},               // below the range: as the end
      {32767, 0.9921875f, 0.00390625f},    // p 65535, a 127
      {100, 0.0f, 0.5f},                   // p 32867, a 0 (99 / 256)
      {-300, -0.0078125f, 0.50390625f},    // p 32467, a -1 (-301 / 256 = -1.17)
      {16384, 0.4921875f, 0.25390625f},    // p 49151, a 63
  };
  // Each case gets a new pipe and record, so values from one case cannot leak into the next.
  for (const Case& c : cases) {
    FakeDevice dev;
    JOYSTICK js;
    js.Open(1);
    ASSERT_EQ(js.open, 1);
    dev.Axis(kAxisX, c.value);
    dev.Axis(kAxisY, c.value);
    dev.Axis(kAxisTwist, c.value);
    dev.Axis(kAxisThrottle, c.value);
    EXPECT_EQ(js.Poll(), 0);
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(js.roll, c.stick);
    EXPECT_FLOAT_EQ(js.pitch, c.stick);
    EXPECT_FLOAT_EQ(js.rudder, c.stick);
    EXPECT_FLOAT_EQ(js.throttle, c.throttle);
  }
}

TEST(Joystick, ButtonsFillTheArrayAndTheWord) {
  FakeDevice dev;
  JOYSTICK js;
  js.Open(1);
  dev.Button(0, true);
  dev.Button(5, true);
  dev.Button(40, true);  // beyond 32 buttons: ignored
  js.Poll();
  // Bits 0 and 5 give 1 + 32 = 33, and button 40 sets nothing, so only two buttons count as
  // pressed.
  EXPECT_EQ(js.state.buttons, 33u);
  EXPECT_EQ(js.state.button_number, 2u);
  EXPECT_EQ(js.buttons_read, 32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(js.buttons[i], (i == 0 || i == 5) ? 1 : 0) << i;
  EXPECT_EQ(js.prev_buttons, 0u);

  dev.Button(0, false);
  dev.Button(31, true);
  js.Poll();
  // The second Poll moves the old word into prev_buttons before building the new word from bits 5
  // and 31.
  EXPECT_EQ(js.prev_buttons, 33u);
  EXPECT_EQ(js.state.buttons, (1u << 5) | (1u << 31));
  EXPECT_EQ(js.buttons[0], 0);
  EXPECT_EQ(js.buttons[31], 1);
}

TEST(Joystick, HatSetsOneDirectionOrNone) {
  struct Case {
    int16_t x, y;
    int pov;
    int fwd, back, left, right;
  };
  const Case cases[] = {
      {0, -32767, 0, 1, 0, 0, 0},          {32767, 0, 9000, 0, 0, 0, 1},
      {0, 32767, 18000, 0, 1, 0, 0},       {-32767, 0, 27000, 0, 0, 1, 0},
      {32767, -32767, 4500, 0, 0, 0, 0},   {-32767, 32767, 22500, 0, 0, 0, 0},
      {0, 0, 65535, 0, 0, 0, 0},
  };
  FakeDevice dev;
  JOYSTICK js;
  js.Open(1);
  // The cases share one record, and each case overwrites both hat axes. A negative Y is forward,
  // diagonals give a pov but no direction flag, and centred gives 65535.
  for (const Case& c : cases) {
    dev.Axis(kHatX, c.x);
    dev.Axis(kHatY, c.y);
    SCOPED_TRACE(c.pov);
    EXPECT_EQ(js.Read(), c.pov);
    EXPECT_EQ(js.hat_forward, c.fwd);
    EXPECT_EQ(js.hat_back, c.back);
    EXPECT_EQ(js.hat_left, c.left);
    EXPECT_EQ(js.hat_right, c.right);
  }
}

TEST(Joystick, AReadErrorClosesTheDeviceAndKeepsTheValues) {
  FakeDevice dev;
  JOYSTICK js;
  js.Open(1);
  dev.DropReadEnd();
  dev.Axis(kAxisX, -32767);
  dev.Button(3, true);
  dev.Axis(kHatY, -32767);
  js.Poll();
  ASSERT_FLOAT_EQ(js.roll, -1.0f);
  ASSERT_EQ(js.hat_forward, 1);

  // The record is the only reader and now there is no writer. Read therefore hits end of file,
  // reports unplugged and closes its descriptor, but the last decoded values stay.
  dev.CloseWriteEnd();  // the device is gone
  EXPECT_EQ(js.Read(), kJoyErrUnplugged);
  EXPECT_EQ(js.open, 0);
  EXPECT_EQ(js.fd, -1);
  EXPECT_FLOAT_EQ(js.roll, -1.0f);
  EXPECT_EQ(js.buttons[3], 1);
  EXPECT_EQ(js.hat_forward, 1);
  EXPECT_EQ(js.Poll(), -1);
}

TEST(Joystick, ResetAndDestructionCloseTheDevice) {
  {
    FakeDevice dev;
    JOYSTICK js;
    js.Open(1);
    dev.DropReadEnd();
    dev.Button(1, true);
    js.Poll();
    // A failed EPIPE probe shows the record still holds the pipe. After Reset the same probe
    // fails, which shows that Reset closed the descriptor.
    ASSERT_FALSE(dev.Unread());
    js.Reset();
    EXPECT_TRUE(dev.Unread());
    EXPECT_EQ(js.fd, -1);
    EXPECT_EQ(js.open, 0);
    EXPECT_EQ(js.selector, 0);
    EXPECT_EQ(js.buttons[1], 0);
    EXPECT_STREQ(js.name, "");
    EXPECT_EQ(js.button_count, 32);
    EXPECT_EQ(js.Poll(), -1);
  }
  {
    FakeDevice dev;
    {
      JOYSTICK js;
      js.Open(1);
      dev.DropReadEnd();
      ASSERT_FALSE(dev.Unread());
    }
    // The record's destructor alone released the pipe, because the test's read end was already
    // dropped.
    EXPECT_TRUE(dev.Unread());
  }
}

TEST(Joystick, AnEventSplitAcrossReadsIsNotLost) {
  FakeDevice dev;
  JOYSTICK js;
  js.Open(1);
  js_event e{};
  e.type = JS_EVENT_AXIS;
  e.number = kAxisX;
  e.value = 32767;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&e);
  // Only the first 3 bytes of the event arrive, so the first Poll must keep them and leave roll
  // unchanged.
  dev.Raw(bytes, 3);
  js.Poll();
  EXPECT_FLOAT_EQ(js.roll, 0.0f);
  dev.Raw(bytes + 3, sizeof e - 3);
  js.Poll();
  // The remaining bytes complete the event, and 32767 then decodes to 127/128 as in the scaling
  // table.
  EXPECT_FLOAT_EQ(js.roll, 0.9921875f);
}
