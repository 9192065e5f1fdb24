#pragma once
// Headless model of a state-machine animator: boolean parameters and an enabled flag.
// The animation module drives states and transitions from the parameters.
#include <map>
#include <string>

#include "platform/core/fields.hpp"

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

private:
    std::map<std::string, bool, std::less<>> params_;
};

} // namespace sf
