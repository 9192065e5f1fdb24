// The advertising stand-in: returns at once, counts, logs and tells its observer.
#include "platform/ads/ad_service.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(AdService, EachInterstitialIsCountedLoggedAndObserved) {
    AdService ads;
    ScopedLogCapture captured;
    int cardsShown = 0;
    ads.setObserver([&] { ++cardsShown; });
    ads.showInterstitial();
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialCount(), 2u);
    EXPECT_EQ(cardsShown, 2);
    EXPECT_EQ(captured.lines(), (std::vector<std::string>{"Ad: interstitial", "Ad: interstitial"}));

    ads.setObserver({});
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialCount(), 3u);
    EXPECT_EQ(cardsShown, 2);
}

} // namespace
} // namespace sf
