/*
 * Reads a Linux joystick device without blocking and keeps a Windows-style raw state from its
 * events. Open clears the record and probes. Probe opens the device, LoadAxisMap turns the
 * device's axis map into roles_, and a first Drain consumes the events that give the starting
 * positions. Each Read drains again, and Apply updates state event by event. Read then derives
 * pitch, roll, rudder, throttle, buttons and hat directions from state. partial_ carries the bytes
 * of an unfinished event from one read() to the next.
 */
#include "foundation/platform/joystick.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shared by every record and changed by SetDevicePath; each Probe reads the path again.
std::string g_paths[2] = {"/dev/input/js0", "/dev/input/js1"};

const char* kDefaultPaths[2] = {"/dev/input/js0", "/dev/input/js1"};

// Linux axis value onto the Windows 0..65535 range.
uint32_t to_position(int value) {
  if (value < -32767) value = -32767;
  if (value > 32767) value = 32767;
  // Ends go onto ends: -32767 gives 0 and 32767 gives 65534*65535/65534 = 65535; 0 gives
  // 32767*65535/65534, which truncates to 32767.
  return static_cast<uint32_t>(static_cast<int64_t>(value + 32767) * 65535 / 65534);
}

// (v - 32768) / 256 with division toward zero: -128 to 127.
int centred(uint32_t v) { return (static_cast<int>(v) - 32768) / 256; }

int hat_sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

uint32_t pov_of(int hx, int hy) {
  static const uint32_t table[3][3] = {
      // hy = -1 (forward), 0, +1 (back); rows hx = -1, 0, +1
      {31500, 27000, 22500},
      {0, kJoyPovCentered, 18000},
      {4500, 9000, 13500},
  };
  // hx and hy must be -1, 0 or +1, as hat_sign gives them; e.g. hx 0 and hy -1 give 0 (forward),
  // and hx +1 and hy -1 give 4500.
  return table[hx + 1][hy + 1];
}

}  // namespace

void JOYSTICK::SetDevicePath(int index, const char* path) {
  if (index < 0 || index > 1) return;
  g_paths[index] = path ? path : kDefaultPaths[index];
}

JOYSTICK::~JOYSTICK() { CloseDevice(); }

void JOYSTICK::CloseDevice() {
  if (fd >= 0) close(fd);
  fd = -1;
  // Unfinished event bytes belong to the closed descriptor, so they are dropped with it.
  partial_len_ = 0;
}

void JOYSTICK::Clear(int device_selector) {
  CloseDevice();
  pitch = roll = rudder = throttle = 0;
  std::memset(buttons, 0, sizeof buttons);
  hat_forward = hat_back = hat_left = hat_right = 0;
  state = JOYSTICK_STATE();
  prev_buttons = 0;
  buttons_read = 0;
  std::memset(name, 0, sizeof name);
  selector = device_selector;
  open = 0;
  last_result = kJoyErrNoError;
  button_count = 32;
}

void JOYSTICK::Open(int device_selector) {
  Clear(device_selector);
  Probe();
}

void JOYSTICK::Reset() { Clear(0); }

void JOYSTICK::CheckError() {
  if (errno != EAGAIN) {
    open = 0;
    CloseDevice();
  }
}

void JOYSTICK::LoadAxisMap() {
  unsigned char codes[ABS_CNT] = {};
  unsigned char count = 0;
  int n = 0;
  // The count is capped at 64 so that it never passes the size of roles_.
  if (ioctl(fd, JSIOCGAXES, &count) == 0 && ioctl(fd, JSIOCGAXMAP, codes) >= 0) {
    n = count < 64 ? count : 64;
  } else {
    static const unsigned char stick[] = {ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE, ABS_HAT0X, ABS_HAT0Y};
    n = static_cast<int>(sizeof stick);
    std::memcpy(codes, stick, sizeof stick);
  }
  bool has_throttle = false, has_rudder = false;
  for (int i = 0; i < n; ++i) {
    has_throttle |= codes[i] == ABS_THROTTLE;
    has_rudder |= codes[i] == ABS_RUDDER;
  }
  for (int i = 0; i < 64; ++i) {
    AxisRole role = kNone;
    if (i < n) {
      switch (codes[i]) {
        case ABS_X: role = kX; break;
        case ABS_Y: role = kY; break;
        case ABS_THROTTLE: role = kZ; break;
        // When a throttle axis exists, Z gets no role, so two axes never both write state.z; RZ
        // and rudder below follow the same rule.
        case ABS_Z: role = has_throttle ? kNone : kZ; break;
        case ABS_RUDDER: role = kR; break;
        case ABS_RZ: role = has_rudder ? kNone : kR; break;
        case ABS_RX: role = kU; break;
        case ABS_RY: role = kV; break;
        case ABS_HAT0X: role = kHatX; break;
        case ABS_HAT0Y: role = kHatY; break;
        default: break;
      }
    }
    roles_[i] = role;
  }
}

void JOYSTICK::Apply(uint8_t type, uint8_t number, int16_t value) {
  // The init flag marks the events that report the starting state, so removing it lets them update
  // state like live events.
  type &= static_cast<uint8_t>(~JS_EVENT_INIT);
  if (type == JS_EVENT_BUTTON) {
    if (number >= 32) return;
    const uint32_t bit = 1u << number;
    if (value)
      state.buttons |= bit;
    else
      state.buttons &= ~bit;
    // Buttons 32 and above were dropped above, so the count covers bits 0 to 31 only.
    state.button_number = static_cast<uint32_t>(__builtin_popcount(state.buttons));
    return;
  }
  if (type != JS_EVENT_AXIS || number >= 64) return;
  switch (roles_[number]) {
    case kX: state.x = to_position(value); break;
    case kY: state.y = to_position(value); break;
    case kZ: state.z = to_position(value); break;
    case kR: state.r = to_position(value); break;
    case kU: state.u = to_position(value); break;
    case kV: state.v = to_position(value); break;
    case kHatX:
      state.hat_x = hat_sign(value);
      state.pov = pov_of(state.hat_x, state.hat_y);
      break;
    case kHatY:
      state.hat_y = hat_sign(value);
      state.pov = pov_of(state.hat_x, state.hat_y);
      break;
    case kNone: break;
  }
}

bool JOYSTICK::Drain() {
  if (fd < 0) return false;
  unsigned char buf[sizeof(js_event) * 32];
  for (;;) {
    // Leftover bytes of an unfinished event go in front, so the next read completes that event.
    std::memcpy(buf, partial_, static_cast<size_t>(partial_len_));
    const ssize_t got = read(fd, buf + partial_len_, sizeof buf - static_cast<size_t>(partial_len_));
    if (got < 0) {
      if (errno == EINTR) continue;
      // An empty queue counts as success; the loop reads until the device has nothing more.
      return errno == EAGAIN || errno == EWOULDBLOCK;  // nothing more to read
    }
    if (got == 0) return false;  // device gone (or the feeding pipe closed)
    const size_t total = static_cast<size_t>(partial_len_) + static_cast<size_t>(got);
    size_t pos = 0;
    for (; pos + sizeof(js_event) <= total; pos += sizeof(js_event)) {
      js_event e;
      std::memcpy(&e, buf + pos, sizeof e);
      Apply(e.type, e.number, e.value);
    }
    // Fewer than sizeof(js_event) bytes remain, so they always fit in partial_.
    partial_len_ = static_cast<int>(total - pos);
    std::memcpy(partial_, buf + pos, static_cast<size_t>(partial_len_));
  }
}

void JOYSTICK::Probe() {
  CloseDevice();
  // A selector of 1 uses path 0; any other value uses path 1.
  const std::string& path = g_paths[selector == 1 ? 0 : 1];
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    last_result = kJoyErrUnplugged;
    open = 0;
    return;
  }
  LoadAxisMap();
  // This first Drain consumes the starting-state events, so state holds real positions before open
  // is set.
  if (!Drain()) {
    CloseDevice();
    last_result = kJoyErrUnplugged;
    open = 0;
    return;
  }
  last_result = kJoyErrNoError;
  open = 1;
  std::snprintf(name, sizeof name, "%s", "JOYSTICK");
  // Throttle is set here so that it is valid before the first Read; e.g. z at 0 gives centred -128
  // and throttle 0.5 + 0.5 = 1.
  throttle = 0.5f - static_cast<float>(centred(state.z)) / 256.0f;
}

int JOYSTICK::Read() {
  // Saved before the drain, so prev_buttons holds the button word of the reading before this one.
  prev_buttons = state.buttons;
  if (!Drain()) {
    CloseDevice();
    open = 0;
    return kJoyErrUnplugged;
  }
  buttons_read = 0;
  pitch = static_cast<float>(centred(state.y)) / 128.0f;
  roll = static_cast<float>(centred(state.x)) / 128.0f;
  rudder = static_cast<float>(centred(state.r)) / 128.0f;
  throttle = 0.5f - static_cast<float>(centred(state.z)) / 256.0f;
  const int n = button_count < 32 ? button_count : 32;
  if (n > 0) {
    for (int i = 0; i < n; ++i) buttons[i] = static_cast<unsigned char>((state.buttons >> i) & 1u);
    buttons_read = n;
  }
  hat_forward = hat_back = hat_left = hat_right = 0;
  // Only the four straight positions set a direction; diagonals and centred leave all four at 0.
  switch (state.pov) {
    case 0: hat_forward = 1; break;
    case 9000: hat_right = 1; break;
    case 18000: hat_back = 1; break;
    case 27000: hat_left = 1; break;
    default: break;
  }
  return static_cast<int>(state.pov);
}

int JOYSTICK::Poll() {
  if (!open) return -1;
  // Read's result is not checked here; a failed Read clears open, so the next Poll returns -1.
  Read();
  return 0;
}
