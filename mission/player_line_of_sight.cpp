/*
 * Rebuilds the view volume from the camera's current pose and lens every frame and tests the
 * watched object's collider bounds against it, leaving the result in isSeen.
 */
#include "mission/player_line_of_sight.hpp"

#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

void PlayerLineOfSight::CameraFunction() {
    const GameObject& view = cam->gameObject();
    planes = viewVolume(view.position(), view.rotation(), cam->fieldOfView, cam->aspect(), cam->nearClipPlane,
                        cam->farClipPlane);
    anObjCollider = anObject->getComponent<Collider>();
    // Without a collider the step ends here: isSeen keeps its last value and nothing is logged.
    if (!anObjCollider) return;
    const Bounds b = anObjCollider->bounds();
    // The whole bounding box is tested, not the object's shape or centre, so a box that is partly
    // in view can count as seen.
    isSeen = intersects(planes, Aabb{b.min, b.max});
    if (isSeen) log(anObject->name + " has been detected!");
    else log("Nothing has been detected");
}

void PlayerLineOfSight::describe(TypeBuilder<PlayerLineOfSight>& t) {
    // CameraFunction() uses anObject and cam without a null check, which is why both are marked
    // required.
    t.field("anObject", &PlayerLineOfSight::anObject).required()
        .field("anObjCollider", &PlayerLineOfSight::anObjCollider)
        .field("cam", &PlayerLineOfSight::cam).required()
        .field("distance", &PlayerLineOfSight::distance)
        .field("attackingState", &PlayerLineOfSight::attackingState)
        .field("stoppingDistance", &PlayerLineOfSight::stoppingDistance)
        .field("isSeen", &PlayerLineOfSight::isSeen);
}

} // namespace sf
