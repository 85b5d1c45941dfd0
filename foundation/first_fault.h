// FIRST_FAULT: what a check of many values keeps of the faults it finds -
// the first one; later ones are dropped. The aircraft data check and the
// batch parameter file both report this way, with numbers written as
// "%.6g" writes them (Number).
#pragma once

#include <string>

class FIRST_FAULT {
 public:
  bool failed() const { return !text_.empty(); }
  const std::string& text() const { return text_; }
  // Kept only when no fault was kept before.
  void Keep(const std::string& text) {
    if (text_.empty()) text_ = text;
  }
  // v as "%.6g" in the current numeric locale.
  static std::string Number(double v);

 private:
  std::string text_;
};
