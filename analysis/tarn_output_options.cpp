/*
 * Keeps the save selection in one heap array of kFlagsPerCase bytes per case, reached through Flag
 * from a 1-based case number and a flag index. The setters and getters check case and mode first.
 * A wrong one prints a line to the error stream, after which a setter does nothing and a getter
 * returns 0.
 */
#include "analysis/tarn_output_options.h"

#include <cstdio>

namespace {

constexpr int kSelected = 0;  // index of the selected flag in a case
// So mode SAVE_ALL (0) lands on the all-groups flag, and SAVE_RANGE (4) on index 5, the last of
// the case.
constexpr int kAllGroups = 1;  // index of the all-groups flag; mode m at 1 + m

}  // namespace

SAVE_OPTIONS::SAVE_OPTIONS() : flags(new uint8_t[kCases * kFlagsPerCase]()) {
  for (int c = 1; c <= kCases; ++c) {
    Flag(c, kSelected) = 1;
    Flag(c, kAllGroups) = 1;
  }
}

SAVE_OPTIONS::~SAVE_OPTIONS() { delete[] flags; }

uint8_t& SAVE_OPTIONS::Flag(int case_no, int index) const {
  return flags[(case_no - 1) * kFlagsPerCase + index];
}

bool SAVE_OPTIONS::CheckCase(int case_no) const {
  if (case_no >= 1 && case_no <= kCases) return true;
  std::fprintf(stderr, "SAVE_OPTIONS:CheckCase - Wrong case( %d)\n", case_no);
  return false;
}

bool SAVE_OPTIONS::CheckMod(int mode) const {
  if (mode >= SAVE_ALL && mode < SAVE_MODE_COUNT) return true;
  std::fprintf(stderr, "SAVE_OPTIONS:CheckMod - Wrong save mode (%d)\n", mode);
  return false;
}

void SAVE_OPTIONS::SetCase(int case_no, int value) {
  if (!CheckCase(case_no)) return;
  Flag(case_no, kSelected) = value ? 1 : 0;
}

void SAVE_OPTIONS::SetFlag(int case_no, int mode, int value) {
  if (!CheckCase(case_no) || !CheckMod(mode)) return;
  Flag(case_no, kAllGroups + mode) = value ? 1 : 0;
}

int SAVE_OPTIONS::GetCase(int case_no) const {
  if (!CheckCase(case_no)) return 0;
  return Flag(case_no, kSelected);
}

int SAVE_OPTIONS::GetFlag(int case_no, int mode) const {
  if (!CheckCase(case_no) || !CheckMod(mode)) return 0;
  // While all-groups is on, every group reads as 1 whatever its own flag holds.
  if (Flag(case_no, kAllGroups)) return 1;
  return Flag(case_no, kAllGroups + mode);
}
