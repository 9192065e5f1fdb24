#include "platform/client/environment.hpp"

namespace sf {

void Environment::describe(TypeBuilder<Environment>& t) {
    t.field("fog", &Environment::fog)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd)
        .field("ambient", &Environment::ambient);
}

} // namespace sf
