#pragma once

#include "app/Controller.h"

namespace vl {

// Copies of the last placed card slip for View and Print; the lists come
// with the card game.
class ViewAndPrintControllerDerir : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};

} // namespace vl
