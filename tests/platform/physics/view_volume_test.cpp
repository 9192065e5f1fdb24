// The view volume of a camera and which boxes it sees.
#include <gtest/gtest.h>

#include "platform/physics/view_volume.hpp"

namespace sf {
namespace {

Aabb cube(glm::vec3 centre, float half = 0.5f) { return {centre - glm::vec3(half), centre + glm::vec3(half)}; }

TEST(ViewVolume, PlanesFaceInwardAndPassThroughTheirEdges) {
    const ViewVolume v = viewVolume({0, 0, 0}, glm::quat(1, 0, 0, 0), 90.0f, 2.0f, 0.3f, 100.0f);
    const glm::vec3 inside{0, 0, 10};
    for (const ViewPlane& p : v) {
        EXPECT_GT(glm::dot(p.normal, inside) + p.distance, 0.0f);
    }
    // 90 degrees vertically: the top edge at 10 m is 10 m up; aspect 2 puts the right edge 20 m out.
    EXPECT_NEAR(glm::dot(v[3].normal, glm::vec3(0, 10, 10)) + v[3].distance, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(v[1].normal, glm::vec3(20, 0, 10)) + v[1].distance, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(v[0].normal, glm::vec3(-20, 0, 10)) + v[0].distance, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(v[4].normal, glm::vec3(0, 0, 0.3f)) + v[4].distance, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(v[5].normal, glm::vec3(0, 0, 100)) + v[5].distance, 0.0f, 1e-4f);
}

TEST(ViewVolume, BoxesInsideOrCuttingAreVisible) {
    // Camera at (10, 2, 0) turned to look along +X (yaw 90 degrees: +Z turns into +X).
    const glm::quat lookRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const ViewVolume v = viewVolume({10, 2, 0}, lookRight, 60.0f, 1.0f, 0.5f, 50.0f);
    struct Case {
        const char* name;
        Aabb box;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", cube({20, 2, 0}), true},
        {"behind", cube({0, 2, 0}), false},
        {"cutting the near plane", cube({10.5f, 2, 0}), true},
        {"between camera and near plane", cube({10.2f, 2, 0}, 0.1f), false},
        {"beyond far", cube({61, 2, 0}), false},
        {"cutting far", cube({60.2f, 2, 0}), true},
        {"off to the left (+Z is left when looking along +X)", cube({20, 2, 8}), false},
        {"cutting the left edge", cube({20, 2, 5.9f}), true},
        {"above", cube({20, 9, 0}), false},
        {"containing the camera", cube({10, 2, 0}, 100.0f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intersects(v, c.box), c.visible) << c.name;
    }
}

} // namespace
} // namespace sf
