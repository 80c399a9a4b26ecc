/*
 * Reduces a camera and an output size to one centre, offset and scale, which toScreen applies
 * without checking valid().
 */
#include "platform/sdl/ViewTransform.hpp"

#include <algorithm>
#include <cmath>

namespace smile {

ViewTransform::ViewTransform(const Camera& camera, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    centre_ = {static_cast<float>(width) / 2, static_cast<float>(height) / 2};
    cameraAt_ = {camera.position.x, camera.position.y};
    const float halfHeight = camera.halfHeight(width, height);
    // Height 600 and half height 5 give 300 / 5 = 60 pixels per unit; a zero half height gives
    // infinity, which valid_ rejects.
    pixelsPerUnit_ = centre_.y / halfHeight;
    valid_ = halfHeight > 0 && std::isfinite(pixelsPerUnit_) && pixelsPerUnit_ > 0 &&
             std::isfinite(cameraAt_.x) && std::isfinite(cameraAt_.y);
}

Vec2 ViewTransform::toScreen(Vec3 p) const {
    return {centre_.x + (p.x - cameraAt_.x) * pixelsPerUnit_, centre_.y - (p.y - cameraAt_.y) * pixelsPerUnit_};
}

}  // namespace smile
