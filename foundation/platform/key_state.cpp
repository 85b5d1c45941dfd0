#include "foundation/platform/key_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// Groups and levels a key may carry (XKB allows four groups; keypad keys
// use two levels, some layouts eight).
constexpr int kGroups = 4;
constexpr int kLevels = 8;

bool key_carries(Display* display, KeyCode code, KeySym keysym) {
  for (int group = 0; group < kGroups; ++group) {
    for (int level = 0; level < kLevels; ++level) {
      if (XkbKeycodeToKeysym(display, code, group, level) == keysym) return true;
    }
  }
  return false;
}

}  // namespace

bool key_held(_XDisplay* display, unsigned long keysym) {
  if (display == nullptr || keysym == NoSymbol) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (int byte = 0; byte < 32; ++byte) {
    if (keys[byte] == 0) continue;
    for (int bit = 0; bit < 8; ++bit) {
      if ((keys[byte] & (1 << bit)) && key_carries(display, static_cast<KeyCode>(byte * 8 + bit), keysym))
        return true;
    }
  }
  return false;
}

}  // namespace platform
