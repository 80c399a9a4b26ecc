#pragma once
// Reading pictures ahead of their first draw. A scene loaded in the background names its
// pictures here from the loading thread, so decoding them overlaps the frames still being shown
// and the scene's first frame only has to make textures.

#include <string>
#include <vector>

#include "platform/engine/Camera.hpp"
#include "platform/api/Math.hpp"

namespace smile {

/// A sprite's picture, the world size it is drawn over and its tint.
struct SpritePicture {
    std::string asset;
    Vec2 size;
    Color tint;
};

/// A picture a frame draws and the size it draws it at in pixels, when that is one size over a
/// rectangle of the screen (the GUI's art); 0 x 0 when it is not (a sprite, a picture drawn at
/// several sizes).
struct DrawnPicture {
    std::string asset;
    int width = 0, height = 0;
};

/// The sprites of a scene not shown yet and the camera it shows them through.
struct SceneSprites {
    Camera camera;
    std::vector<SpritePicture> sprites;
    std::vector<std::string> pictures;  ///< named by its behaviours, drawn at sizes not known here
};

class PictureWarmer {
public:
    virtual ~PictureWarmer() = default;
    /// Decodes those of `assets` not already held, on the calling thread. Safe to call from any
    /// thread while the renderer draws; a picture that fails is left for its first draw to report.
    virtual void warm(const std::vector<std::string>& assets) = 0;
    /// Reads `assets`, pictures drawn over the whole screen, and holds them until first drawn,
    /// however long that takes, replacing the last call's: a screen that must show the moment
    /// it comes (the loading screen) never waits for its picture. A renderer that draws
    /// pictures at their shown size may hold them stretched to the screen. Any thread.
    virtual void holdFullScreen(const std::vector<std::string>& assets) { warm(assets); }
    /// Reads the pictures a scene's sprites may change to, seen through `camera`, and holds
    /// them until drawn or until the next call, however long the scene lasts: a face changing
    /// its look mid-game never waits for the file. A zero size means drawn at a size not
    /// known here. Any thread.
    virtual void holdSprites(const Camera& camera, const std::vector<SpritePicture>& sprites) {
        warmSprites(camera, sprites);
    }
    /// Of `scenes`, which may come next, reads the sprites drawn over the whole screen and the
    /// small named pictures (a level's HUD icons) and holds them until drawn or until the next
    /// call, replacing the last call's: a level's background is then read while the page that
    /// leads to it shows. Does nothing by default, as holding
    /// pictures that may never be drawn is worth it only where they are costly to read. Any thread.
    virtual void holdBackdrops(const std::vector<SceneSprites>& /*scenes*/) {}
    /// Other scenes may come next now (a page turned): what the last holdBackdrops() held goes
    /// at once, before the new page's own pictures are read, not once its scenes are named.
    /// Drawing thread.
    virtual void letGoOfBackdrops() {}
    /// The same for a scene's sprites seen through `camera`: a renderer that draws pictures at
    /// their shown size may make them that size here too.
    virtual void warmSprites(const Camera& /*camera*/, const std::vector<SpritePicture>& sprites) {
        std::vector<std::string> assets;
        for (const SpritePicture& s : sprites) assets.push_back(s.asset);
        warm(assets);
    }
};

}  // namespace smile
