#pragma once

namespace vl {

// The two actions of the menu picture that have no button: zones tested on
// every press by x / W and y / H.
enum class MenuZone { None, Refresh, PointsTransfer };

inline MenuZone menuZoneAt(double fx, double fy) {
    // The refresh zone ends where the refresh mark of the picture ends.
    if (fx > 0.08 && fx <= 0.30 && fy > 0.9 && fy < 0.95) return MenuZone::Refresh;
    if (fx >= 0.44 && fx <= 0.63 && fy >= 0.18 && fy <= 0.27) return MenuZone::PointsTransfer;
    return MenuZone::None;
}

} // namespace vl
