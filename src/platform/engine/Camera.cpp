/*
 * Derives the view's half height from the screen's aspect.
 */
#include "platform/engine/Camera.hpp"

#include <algorithm>

namespace smile {

float Camera::halfHeight(int width, int height) const {
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    float h = orthographicSize;
    // At aspect 0.5, size 5 spans only 2.5; a minimum of 4 raises h to 8.
    if (minHalfWidth > 0 && h * aspect < minHalfWidth) h = minHalfWidth / aspect;
    return h;
}

}  // namespace smile
