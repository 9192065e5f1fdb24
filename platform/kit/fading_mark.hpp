#pragma once
// A bullet mark that does not stay for ever: it keeps its full colour for `holdTime` seconds
// of game time after its spawn, then fades out over `fadeTime` and goes back to the pool. Its
// renderers (its own and its children's) each get their own material when the mark is made,
// so fading one mark leaves the others and nothing is allocated while marks come and go.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/kit/object_pool.hpp"

namespace sf {

class Material;

class FadingMark : public Component, public PoolListener {
    SF_COMPONENT(FadingMark)
public:
    float holdTime = 12;  // seconds at full colour
    float fadeTime = 3;   // seconds from full colour to gone

    // How much of its colour the mark shows now: 1 while held, down to 0 at the end of the fade.
    float strength() const;

    void spawned() override;
    void awake() override;
    void update() override;
    static void describe(TypeBuilder<FadingMark>& t);

private:
    void apply(float k);

    struct Faded {
        Material* material = nullptr;
        float alpha = 1;  // "_Color" alpha as authored
    };
    std::vector<Faded> faded_;
    double spawnedAt_ = 0;
    bool live_ = false;
};

} // namespace sf
