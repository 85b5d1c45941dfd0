// Whether a key is held down now, asked for by the toolkit's key code
// (FL_KP + '.', FL_Alt_L, ...), on whichever key of the keyboard carries it
// at any level: the query the flight keys and the grid view poll once per
// pass. Unlike the toolkit's own query (which finds keypad '.' only on a key
// of its own that PC keyboards lack), the keypad's '.'/Del key reads as
// keypad '.', whatever Num Lock makes of it. Opens the display when needed.
#pragma once

int key_down(int key);
