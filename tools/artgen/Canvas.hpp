#pragma once
// One picture being drawn: a cairo ARGB surface plus a logical coordinate space.
//
// Many pictures are shown stretched into rectangles whose proportions differ from the file's
// pixel size (a 512x512 level button is shown about 1.65 times wider than high). A canvas made
// with the aspect the picture is shown at draws in a logical space of that aspect and squeezes
// it into the pixels, so circles and text look round and upright once the game stretches them.

#include <cairo.h>

#include <functional>
#include <string>

#include "Color.hpp"

namespace artgen {

class Canvas {
public:
    /// `shownAspect` is width / height of the rectangle the picture is shown in; 0 means the
    /// pixel aspect itself (no squeeze). `pixelScale` draws the same picture into that many
    /// times the pixels (the web build's smaller art); the logical space does not change.
    Canvas(int pixelWidth, int pixelHeight, double shownAspect = 0, double pixelScale = 1);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    /// Logical size: drawing coordinates run over [0, width()] x [0, height()].
    double width() const { return width_; }
    double height() const { return height_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// Logical units to pixels along each axis.
    double scaleX() const { return pixelWidth_ / width_; }
    double scaleY() const { return pixelHeight_ / height_; }

    /// Writes the picture as a PNG with alpha; false when cairo could not write it.
    bool writePng(const std::string& path) const;

private:
    int pixelWidth_, pixelHeight_;
    double width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

/// A picture's pixel count along one axis when drawn `scale` times as large (at least 1).
int scaledPixels(int pixels, double scale);

/// Builds a path in logical coordinates on the given context.
using PathFn = std::function<void(cairo_t*)>;

/// A soft drop shadow (or glow, with no offset) of the shape traced by `path`, painted under
/// whatever is drawn next. `blur` is the blur radius in logical units. The shape is rendered
/// into a quarter-resolution mask and box-blurred there: shadows are soft anyway, and this
/// keeps a full-screen shadow to a few milliseconds.
void softShadow(const Canvas& canvas, const PathFn& path, double dx, double dy, double blur,
                Color color);

}  // namespace artgen
