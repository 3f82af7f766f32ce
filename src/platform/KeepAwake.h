#pragma once

namespace vl {

// Asks the platform to keep the display on while the process runs. Not
// awaited; a refusal or a missing service is ignored.
void requestKeepAwake();

} // namespace vl
