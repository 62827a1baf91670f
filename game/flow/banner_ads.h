#pragma once
// The banner starter: in a scene that carries it, the "Banner_Android" banner
// is shown at the bottom centre of the screen as soon as the ad service has
// one ready, asking again every frame for as long as the scene lives.
#include <string>

#include "engine/core/behaviour.h"
#include "game/flow/ad_ids.h"

namespace tamburo {

class BannerAds : public Behaviour {
    TAMBURO_COMPONENT(BannerAds)
public:
    std::string googlePlayID = ads::kGameId;  // the ad-service game identifier

    // Started at scene start: initialises the service, then waits frame by
    // frame until the banner is ready and shows it.
    Sequence ShowBannerWhenReady();

    bool banner_shown() const { return shown; }

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    std::string myPlacementIdBanner = ads::Banner_Android;
    bool testMode = ads::kTestMode;
    bool shown = false;
};

}  // namespace tamburo
