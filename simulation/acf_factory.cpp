// The standard factory of the executive's aircraft model and engine set.
#include "simulation/acf.h"
#include "simulation/symul.h"

ACF_MODEL_FACTORY& acf_standard_factory() {
  static SYMUL_FACTORY factory;
  return factory;
}
