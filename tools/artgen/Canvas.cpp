/*
 * Sets up a cairo surface whose drawing coordinates are logical units, and paints blurred shadows
 * onto it. The constructor fixes the scale between logical units and pixels, and softShadow uses
 * the same scale to trace a shape into a small alpha mask, blur it, and stretch it back over the
 * picture in the wanted colour.
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PngFile.hpp"

namespace artgen {

int scaledPixels(int pixels, double scale) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); }

Canvas::Canvas(int pixelWidth, int pixelHeight, double shownAspect, double pixelScale)
    : pixelWidth_(scaledPixels(pixelWidth, pixelScale)),
      pixelHeight_(scaledPixels(pixelHeight, pixelScale)),
      width_(shownAspect > 0 ? pixelHeight * shownAspect : pixelWidth),
      height_(pixelHeight),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_)),
      cr_(cairo_create(surface_)) {
    cairo_scale(cr_, scaleX(), scaleY());
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::writePng(const std::string& path) const { return writePngFile(surface_, path); }

namespace {

constexpr int kShadowDownscale = 4;
constexpr int kBoxBlurPasses = 3;  // three box passes approximate a Gaussian well enough

// One box-blur pass along a row or column of an A8 mask, radius r samples.
void blurLine(unsigned char* data, int count, int stride, int r, std::vector<int>& scratch) {
    if (r <= 0 || count <= 1) return;
    scratch.assign(count, 0);
    // The line is overwritten in place, so the sums must read from a copy.
    for (int i = 0; i < count; ++i) scratch[i] = data[i * stride];
    const int window = 2 * r + 1;
    int sum = 0;
    // Samples beyond either end repeat the edge sample, so the window always holds 2r + 1 values.
    for (int i = -r; i <= r; ++i) sum += scratch[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<unsigned char>(sum / window);
        sum += scratch[std::min(i + r + 1, count - 1)] - scratch[std::max(i - r, 0)];
    }
}

void boxBlur(cairo_surface_t* mask, int rx, int ry) {
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards.
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int w = cairo_image_surface_get_width(mask);
    const int h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> scratch;
    for (int pass = 0; pass < kBoxBlurPasses; ++pass) {
        for (int y = 0; y < h; ++y) blurLine(data + y * stride, w, 1, rx, scratch);
        for (int x = 0; x < w; ++x) blurLine(data + x, h, stride, ry, scratch);
    }
    cairo_surface_mark_dirty(mask);
}

}  // namespace

void softShadow(const Canvas& canvas, const PathFn& path, double dx, double dy, double blur,
                Color color) {
    // The extra sample covers the remainder of the integer division.
    const int mw = canvas.pixelWidth() / kShadowDownscale + 1;
    const int mh = canvas.pixelHeight() / kShadowDownscale + 1;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
    cairo_t* mcr = cairo_create(mask);
    cairo_scale(mcr, canvas.scaleX() / kShadowDownscale, canvas.scaleY() / kShadowDownscale);
    // Applied after the scale, so the offset is in logical units.
    cairo_translate(mcr, dx, dy);
    path(mcr);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    cairo_fill(mcr);
    cairo_destroy(mcr);

    // Each box pass spreads by its radius; three passes of r/2 come close to a blur of r.
    const double per = 0.5 / kShadowDownscale;
    // A blur of 16 units at scale 1 gives a radius of 2 mask samples per pass. The axes differ
    // when the canvas is squeezed.
    boxBlur(mask, static_cast<int>(std::lround(blur * canvas.scaleX() * per)),
            static_cast<int>(std::lround(blur * canvas.scaleY() * per)));

    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // The mask already includes the canvas scale, so it must be painted in plain pixels.
    cairo_identity_matrix(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t m;
    // A pattern matrix maps from the picture to the mask, so a quarter here enlarges four times:
    // pixel 400 reads sample 100.
    cairo_matrix_init_scale(&m, 1.0 / kShadowDownscale, 1.0 / kShadowDownscale);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace artgen
