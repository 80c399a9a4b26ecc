#pragma once
// The one rule between world units and screen pixels, for an orthographic camera looking along
// +z: the view is camera.halfHeight(W, H) high on each side of the camera, W/H times that wide,
// world y up, screen y down. The scene's pointer ray and hints and the renderers all map through
// it.

#include "platform/api/Math.hpp"
#include "platform/engine/Camera.hpp"

namespace smile {

class ViewTransform {
public:
    /// Sizes below 1 pixel count as 1.
    ViewTransform(const Camera& camera, int width, int height);

    /// False when the camera's view has no finite positive size; nothing of the world is drawn.
    bool valid() const { return valid_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Screen pixel of a world point; z is ignored.
    Vec2 toScreen(Vec3 p) const;
    /// World point (x, y) under a screen pixel.
    Vec2 toWorld(float px, float py) const;

private:
    int width_ = 1, height_ = 1;
    Vec2 cameraAt_;
    float halfHeight_ = 0, halfWidth_ = 0;
    float pixelsPerUnit_ = 0;
    bool valid_ = false;
};

}  // namespace smile
