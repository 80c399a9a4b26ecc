#pragma once
// Renderers only consume what a frame produced: the scene's world (sprites, lines, particles)
// under its camera, then the GUI draw list on top.

#include "platform/api/DrawList.hpp"

namespace smile {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws one frame at the given screen size. `scene` may be null (nothing loaded yet).
    virtual void render(const Scene* scene, const DrawList& draws, int width, int height) = 0;
};

}  // namespace smile
