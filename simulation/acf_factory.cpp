// The standard factory of the executive's aircraft model and engine set.
#include "simulation/acf.h"

namespace {

// Until the aircraft model and the engine set are linked in, the standard
// factory builds nothing and every INITIALIZE fails cleanly.
class STANDARD_FACTORY : public ACF_MODEL_FACTORY {
 public:
  ACF_MODEL* CreateModel(ACF_BUFFER&) override { return nullptr; }
  ACF_ENGINES* CreateEngines() override { return nullptr; }
};

}  // namespace

ACF_MODEL_FACTORY& acf_standard_factory() {
  static STANDARD_FACTORY factory;
  return factory;
}
