// Whether a key is held down at this moment, for the keys that fly the
// aircraft and turn the grid view.
//
// The rest of the system expects the Windows key-state query: a key is
// asked for by what it is ("keypad ."), and the key that carries it reads
// down whatever Num Lock makes of it. Here the X server's key map is read
// (XQueryKeymap) and every key down is looked up in all its groups and
// levels: keypad '.' is KP_Delete on its first level and KP_Decimal on its
// second on a PC keyboard, where the toolkit's own query finds only the
// first key that names KP_Decimal (a key of its own, absent from PC
// keyboards). keysym is an X keysym (the toolkit's key codes on X11, e.g.
// FL_KP + '.' is KP_Decimal).
#pragma once

struct _XDisplay;

namespace platform {

// True when a key whose symbols (any group, any level) include keysym is
// down on display's keyboard; false for no display.
bool key_held(_XDisplay* display, unsigned long keysym);

}  // namespace platform
