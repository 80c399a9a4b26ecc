#pragma once
// The scene's orthographic camera.

#include "platform/api/Math.hpp"

namespace smile {

struct Camera {
    Vec3 position{0, 0, -10};
    float orthographicSize = 5;  ///< half the view's height in world units
    /// When above 0, the view is widened on narrow screens so that at least this half width
    /// stays visible.
    float minHalfWidth = 0;
    Color background{40, 44, 64, 255};

    /// Half height of the view at the given screen size, after `minHalfWidth`.
    float halfHeight(int width, int height) const;
};

}  // namespace smile
