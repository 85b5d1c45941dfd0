// The check of a loaded aircraft as a whole, applied by both readers (the
// text data folder and the XML file) after everything was read, so the same
// defect gives the same verdict in either format. Every number must be
// finite and within kMaxDataMagnitude; the masses, the principal moments of
// inertia, each read set's wing area, span and mean chord must be positive;
// each mass element's own inertia tensor positive semi-definite and the
// aircraft's tensor about its centre of gravity positive definite;
// and every table must pass TAB_DATA::ContentFault. (Which tables a set
// needs stays with each reader: the text folder's list requires its
// non-optional tables, the XML file takes a missing table as empty.)
#pragma once

#include <string>

struct AIRPLANE_DATA;

// Empty when the aircraft can be used; else one line naming the field, its
// value and what it must be.
std::string aircraft_fault(const AIRPLANE_DATA& airplane);

// The first refusal a reader of the aircraft data noted since the last
// clear ("<file>: <what is wrong>"), for the one-line reason of a failed
// load. The readers still write their own messages to the error stream.
void clear_data_refusal();
void note_data_refusal(const std::string& text);
const std::string& data_refusal();
