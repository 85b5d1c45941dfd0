#include "foundation/text_io_locale.h"

namespace {

// One "C" locale for the process, made on first use and kept to the end.
locale_t c_locale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

C_NUMERIC_SCOPE::C_NUMERIC_SCOPE() {
  locale_t c = c_locale();
  previous_ = c ? uselocale(c) : static_cast<locale_t>(0);
}

C_NUMERIC_SCOPE::~C_NUMERIC_SCOPE() {
  if (previous_) uselocale(previous_);
}
