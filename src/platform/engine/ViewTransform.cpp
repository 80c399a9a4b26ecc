/*
 * Scales between an orthographic camera's view and a pixel rectangle; the constructor derives the
 * scale once, and the two mappings are exact opposites built on it.
 */
#include "platform/engine/ViewTransform.hpp"

#include <algorithm>
#include <cmath>

namespace smile {

ViewTransform::ViewTransform(const Camera& camera, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), cameraAt_{camera.position.x, camera.position.y} {
    halfHeight_ = camera.halfHeight(width_, height_);
    halfWidth_ = halfHeight_ * static_cast<float>(width_) / static_cast<float>(height_);
    // A height of 600 with a half height of 5 gives 600 / 2 / 5 = 60 pixels per unit.
    pixelsPerUnit_ = static_cast<float>(height_) / 2 / halfHeight_;
    valid_ = halfHeight_ > 0 && std::isfinite(pixelsPerUnit_) && pixelsPerUnit_ > 0 &&
             std::isfinite(cameraAt_.x) && std::isfinite(cameraAt_.y);
}

Vec2 ViewTransform::toScreen(Vec3 p) const {
    return {((p.x - cameraAt_.x) / halfWidth_ + 1) / 2 * width_, (1 - (p.y - cameraAt_.y) / halfHeight_) / 2 * height_};
}

Vec2 ViewTransform::toWorld(float px, float py) const {
    return {cameraAt_.x + (px / width_ * 2 - 1) * halfWidth_, cameraAt_.y + (1 - py / height_ * 2) * halfHeight_};
}

}  // namespace smile
