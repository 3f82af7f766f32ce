#include "KeepAwake.h"

namespace vl {

void requestKeepAwake() {
}

} // namespace vl
