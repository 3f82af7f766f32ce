#pragma once

#include "app/AppContext.h"
#include "app/Controller.h"

#include <QPointer>

namespace vl {

class LoginController;

// Places the card slip as one bet; its request comes with the card game.
class PlaceDuzirOviriBetController : public Controller {
    Q_OBJECT
public:
    explicit PlaceDuzirOviriBetController(AppContext& ctx, QObject* parent = nullptr);

private:
    AppContext& m_ctx;
    LoginController* m_session;
};

} // namespace vl
