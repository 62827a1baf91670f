#include "game/flow/banner_ads.h"

#include "engine/core/game_services.h"
#include "engine/platform/platform.h"

namespace tamburo {

void BannerAds::reflect(Reflector& r) { r.field("googlePlayID", googlePlayID); }

void BannerAds::start() { run(ShowBannerWhenReady()); }

Sequence BannerAds::ShowBannerWhenReady() {
    engine().adverts().initialize(googlePlayID, testMode);
    // No message and no limit: a banner that never comes is simply not there.
    while (!engine().adverts().is_ready(myPlacementIdBanner)) co_await next_frame();
    engine().adverts().set_banner_position_bottom_center();
    engine().adverts().show(myPlacementIdBanner);
    shown = true;
}

}  // namespace tamburo
