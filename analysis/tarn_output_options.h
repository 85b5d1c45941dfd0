// Save modes of the results files and SAVE_OPTIONS, the selection of result
// sets and groups for one save. Case 1 is the result set of the first
// aerodynamic data set, case 2 that of the second. Built by the
// application's selective save and handed to TARN_OUT::SaveTXT / SaveXML.
#pragma once

#include <cstdint>

// Result groups as the savers number them.
enum SAVE_MODE : int {
  SAVE_ALL = 0,
  SAVE_STABILITY = 1,
  SAVE_ENVELOPE = 2,
  SAVE_MANOEUVRES = 3,  // regular turns
  SAVE_RANGE = 4,       // range and endurance
  SAVE_MODE_COUNT = 5
};

class SAVE_OPTIONS {
 public:
  static constexpr int kCases = 2;
  // Flags per case, in this order: set selected, all groups, then one per
  // group in save-mode order (stability, envelope, manoeuvres, range).
  static constexpr int kFlagsPerCase = 6;

  int32_t iNoCases = kCases;
  uint8_t* flags = nullptr;  // kCases x kFlagsPerCase, case 1 first

  // Both cases selected with their all-groups flag on; group flags 0.
  SAVE_OPTIONS();
  ~SAVE_OPTIONS();
  SAVE_OPTIONS(const SAVE_OPTIONS&) = delete;
  SAVE_OPTIONS& operator=(const SAVE_OPTIONS&) = delete;

  // Selected flag of case 1 or 2.
  void SetCase(int case_no, int value);
  // Flag of save mode 0..4 of the case (mode 0: the all-groups flag).
  void SetFlag(int case_no, int mode, int value);
  // The selected flag; 0 for a wrong case.
  int GetCase(int case_no) const;
  // Mode 0: the all-groups flag. Modes 1..4: 1 while the all-groups flag is
  // set, else the group's own flag. 0 for a wrong case or mode.
  int GetFlag(int case_no, int mode) const;

  // True for case 1..2 / mode 0..4; otherwise false after
  // "SAVE_OPTIONS:CheckCase - Wrong case( %d)" /
  // "SAVE_OPTIONS:CheckMod - Wrong save mode (%d)" on the error stream.
  bool CheckCase(int case_no) const;
  bool CheckMod(int mode) const;

 private:
  uint8_t& Flag(int case_no, int index) const;
};
