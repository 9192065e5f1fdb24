#pragma once
// The advertising service. This build shows no real ads and uses no network: an
// interstitial is counted and logged, and an observer may show a stand-in card.
#include <cstdint>
#include <functional>

namespace sf {

class AdService {
public:
    using Observer = std::function<void()>;

    // Logs "Ad: interstitial", counts the call and tells the observer; returns at once, with no result.
    void showInterstitial();

    // Interstitials asked for since the service was made.
    std::uint64_t interstitialCount() const { return interstitials_; }

    // Called on every interstitial (e.g. a short skippable card on the desktop); empty to stop.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::uint64_t interstitials_ = 0;
    Observer observer_;
};

} // namespace sf
