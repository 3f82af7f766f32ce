#pragma once

#include <QString>

namespace vl {

// The named routes of the application.
namespace routes {
inline const QString login = QStringLiteral("/login");
inline const QString menu = QStringLiteral("/menu");
inline const QString duzirOviri = QStringLiteral("/duzirOviri");
inline const QString vavaz100 = QStringLiteral("/vavaz100UR");
} // namespace routes

// What controllers may ask of the navigation; the widget navigator
// implements it, tests record it.
class Navigation {
public:
    virtual ~Navigation() = default;
    virtual void open(const QString& route) = 0;
    virtual void replaceAll(const QString& route) = 0;
    virtual void back() = 0;
};

} // namespace vl
