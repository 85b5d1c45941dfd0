// Numbers in text files always use '.': every reader and writer of the
// foundation runs its scanf/printf calls inside a C_NUMERIC_SCOPE, which makes
// the "C" numeric conventions current for this thread and restores the
// previous locale on leaving. The program sets LC_NUMERIC "C" at start-up as
// well; the scope keeps the formats right even when a dialog changed it.
#pragma once

#include <locale.h>

class C_NUMERIC_SCOPE {
 public:
  C_NUMERIC_SCOPE();
  ~C_NUMERIC_SCOPE();
  C_NUMERIC_SCOPE(const C_NUMERIC_SCOPE&) = delete;
  C_NUMERIC_SCOPE& operator=(const C_NUMERIC_SCOPE&) = delete;

 private:
  locale_t previous_ = {};
};
