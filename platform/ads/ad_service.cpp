/*
 * Counts and logs an interstitial before any observer runs, so the observer sees the new count.
 */
#include "platform/ads/ad_service.hpp"

#include "platform/core/log.hpp"

namespace sf {

void AdService::showInterstitial() {
    ++interstitials_;
    log("Ad: interstitial");
    if (observer_)
        observer_();
}

} // namespace sf
