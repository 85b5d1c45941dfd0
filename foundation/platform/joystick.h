// Joystick input for the pilot's control device.
//
// The rest of the system expects the Windows multimedia joystick interface:
// six axis positions from 0 to 65535 (32768 about centred), a 32-bit button
// word, and a point-of-view hat in hundredths of a degree (0 forward, 9000
// right, 18000 back, 27000 left, 65535 centred). Here the device is read
// through the Linux joystick API: /dev/input/js0 for the first joystick, js1
// for the second (SetDevicePath injects another path, e.g. a pipe in tests).
// Events are drained without blocking on every reading. Linux axis values
// -32767..32767 are stretched onto 0..65535 (ends onto ends, 0 onto 32767).
// Axes are assigned by the device's axis map: X and Y to X and Y, throttle
// (else Z) to Z, rudder (else twist, RZ) to R, RX to U, RY to V, hat 0 to
// the point-of-view hat. A device that cannot report its map (a pipe) is
// taken to have the layout of the common USB flight sticks: X, Y, twist,
// throttle, hat X, hat Y. Buttons 0 to 31 are bits 0 to 31 of the word.
//
// JOYSTICK turns the positions into stick pitch and roll and rudder (-1 to
// about +1), throttle (0 to 1), 32 button states and four hat directions.
// The control input owns one record while joystick control is on, calls
// Open at once and Poll once per pass of the main loop; Poll's -1 asks it to
// re-create the record later. The device is closed by a failed reading, by
// Reset and by the destructor. Main thread only.
#pragma once

#include <cstdint>

// Result codes of a device query (the Windows values).
constexpr int kJoyErrNoError = 0;
constexpr int kJoyErrUnplugged = 167;  // no device, or it stopped answering
// Hat position when centred.
constexpr uint32_t kJoyPovCentered = 65535;

// The device's raw state: the stand-in for the Windows JOYINFOEX record.
struct JOYSTICK_STATE {
  uint32_t x = 32768, y = 32768, z = 32768, r = 32768, u = 32768, v = 32768;  // 0..65535
  uint32_t buttons = 0;        // bit i: button i pressed
  uint32_t button_number = 0;  // number of buttons pressed
  uint32_t pov = kJoyPovCentered;  // hat, hundredths of a degree
  int hat_x = 0;               // hat axes: -1, 0 or +1 (left/forward negative)
  int hat_y = 0;
};

struct JOYSTICK {
  float pitch = 0;     // from Y, -1 to 0.9921875
  float roll = 0;      // from X, -1 to 0.9921875
  float rudder = 0;    // from R, -1 to 0.9921875
  float throttle = 0;  // from Z, 1 (Z at 0) to 0.00390625 (Z at 65535)
  unsigned char buttons[32] = {};  // 1 when button i is pressed
  unsigned char hat_forward = 0, hat_back = 0, hat_left = 0, hat_right = 0;
  JOYSTICK_STATE state;        // raw positions of the last reading
  uint32_t prev_buttons = 0;   // button word of the reading before the last
  int buttons_read = 0;        // buttons decoded by the last reading
  char name[56] = {};          // "JOYSTICK" once the device has answered
  int selector = 0;            // 1: first joystick; any other value: second
  int open = 0;                // 1 after a successful probe
  int last_result = 0;         // result of the probe (kJoyErr...)
  int button_count = 0;        // buttons to decode: 32
  int fd = -1;                 // open device, -1 when closed

  JOYSTICK() = default;
  ~JOYSTICK();
  JOYSTICK(const JOYSTICK&) = delete;
  JOYSTICK& operator=(const JOYSTICK&) = delete;

  // Clears the values, selects the device and probes it.
  void Open(int device_selector);
  // Opens the device once; sets open, last result, name and throttle.
  void Probe();
  // Reads the device and updates every value. Result: the hat position, or
  // the error code (the record is then closed and keeps its old values).
  int Read();
  // -1 when the record is not open; otherwise Read and 0.
  int Poll();
  // Closes the device and leaves the record as Open(0) would, without
  // asking the device.
  void Reset();
  // Closes the record when errno is not EAGAIN (no caller).
  void CheckError();

  // Device of the first (index 0) or second (index 1) joystick; a null path
  // restores /dev/input/js0 or /dev/input/js1. Takes effect at the next probe.
  static void SetDevicePath(int index, const char* path);

 private:
  enum AxisRole : unsigned char { kNone, kX, kY, kZ, kR, kU, kV, kHatX, kHatY };
  AxisRole roles_[64] = {};
  unsigned char partial_[8] = {};  // bytes of an event not yet complete
  int partial_len_ = 0;

  void Clear(int device_selector);
  void CloseDevice();
  void LoadAxisMap();
  bool Drain();  // false on a read error or end of file
  void Apply(uint8_t type, uint8_t number, int16_t value);
};
