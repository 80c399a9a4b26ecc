#pragma once
// Reading pictures ahead of their first draw. A scene loaded in the background names its
// pictures here from the loading thread, so decoding them overlaps the frames still being shown
// and the scene's first frame only has to make textures.

#include <string>
#include <vector>

namespace smile {

class PictureWarmer {
public:
    virtual ~PictureWarmer() = default;
    /// Decodes those of `assets` not already held, on the calling thread. Safe to call from any
    /// thread while the renderer draws; a picture that fails is left for its first draw to report.
    virtual void warm(const std::vector<std::string>& assets) = 0;
};

}  // namespace smile
