#include "GameControllers.h"

#include "app/AppContext.h"
#include "app/ControllerRegistry.h"
#include "derir100/AddNumbersController.h"
#include "derir100/GetWinnerController.h"
#include "derir100/PlaceBetController.h"
#include "derir100/ShowTakeAnimation.h"
#include "derir100/ViewAndPrintController.h"
#include "derir_patta/AddDuzirOviriCardsController.h"
#include "derir_patta/GetDuzirOviriWinnerController.h"
#include "derir_patta/PlaceDuzirOviriBetController.h"
#include "derir_patta/ShowTakeAnimationDerir.h"
#include "derir_patta/ViewAndPrintControllerDerir.h"

namespace vl {

namespace {
template <typename T, typename... Args> void registerOnce(ControllerRegistry& registry, Args&&... args) {
    // Built only when missing: a game controller looks others up as it is made.
    if (!registry.isRegistered<T>()) registry.put(std::make_unique<T>(std::forward<Args>(args)...), true);
}
} // namespace

void registerGameControllers(AppContext& ctx) {
    ControllerRegistry& r = ctx.registry;
    registerOnce<ShowTakeAnimationDerir>(r, ctx);
    registerOnce<GetDuzirOviriWinnerController>(r, ctx);
    registerOnce<AddDuzirOviriCardsController>(r, ctx);
    registerOnce<PlaceDuzirOviriBetController>(r, ctx);
    registerOnce<ViewAndPrintControllerDerir>(r);
    registerOnce<PlaceBetController>(r, ctx);
    registerOnce<ShowTakeAnimation>(r, ctx);
    registerOnce<GetWinnerController>(r, ctx);
    registerOnce<AddNumbersController>(r, ctx);
    registerOnce<ViewAndPrintController>(r);
}

} // namespace vl
