/*
 * Ties each scene field name of the Environment component to its member, so that stored scene data
 * can set up the atmosphere by name.
 */
#include "platform/client/environment.hpp"

namespace sf {

void Environment::describe(TypeBuilder<Environment>& t) {
    // The string is the key that scene data has to use, so renaming a member need not change it.
    t.field("fog", &Environment::fog)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd)
        .field("ambient", &Environment::ambient)
        .field("look", &Environment::look)
        .field("exposure", &Environment::exposure)
        .field("groundAmbient", &Environment::groundAmbient)
        .field("skyZenith", &Environment::skyZenith)
        .field("skyHorizon", &Environment::skyHorizon)
        .field("sunDiscSize", &Environment::sunDiscSize)
        .field("cloudCover", &Environment::cloudCover)
        .field("cloudColor", &Environment::cloudColor)
        .field("stars", &Environment::stars)
        .field("shadowDistance", &Environment::shadowDistance);
}

} // namespace sf
