#include "KeepAwake.h"

#include <windows.h>

namespace vl {

void requestKeepAwake() {
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

} // namespace vl
