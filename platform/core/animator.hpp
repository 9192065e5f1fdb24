#pragma once
// Headless model of a state-machine animator: boolean parameters and an enabled flag.
// The animation module drives states and transitions from the parameters. Animators join
// the engine's roster when they awake and leave it when destroyed.
#include <map>
#include <memory>
#include <string>

#include "platform/core/fields.hpp"
#include "platform/core/roster.hpp"

namespace sf {

class Animator : public Component {
    SF_COMPONENT(Animator)
public:
    std::string controller; // name of the state-machine asset, for the animation module
    void setBool(std::string_view parameter, bool value) { params_[std::string(parameter)] = value; }
    bool getBool(std::string_view parameter) const {
        auto it = params_.find(parameter);
        return it != params_.end() && it->second;
    }
    const std::map<std::string, bool, std::less<>>& parameters() const { return params_; }
    static void describe(TypeBuilder<Animator>& t) { t.field("controller", &Animator::controller); }

    // What the animation module keeps for this animator (its running machine); it goes
    // with the animator.
    struct Driver {
        virtual ~Driver() = default;
    };
    std::unique_ptr<Driver> driver;

    void awake() override;
    void onDestroy() override;

private:
    std::map<std::string, bool, std::less<>> params_;
    RosterSlot slot_;
};

} // namespace sf
