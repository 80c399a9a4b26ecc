#include "frontend/TileMarks.hpp"

#include <string>

#include "platform/api/Gui.hpp"

namespace smile {

namespace {

constexpr int kMarks = 3;
// In fractions of the button's height (they stay round), from the left of its drawn face, which
// begins this far into the rectangle: the tile to the left may lie under the rest.
constexpr float kFaceLeft = 0.17f;        // of the button's width
constexpr float kRatingSize = 0.25f;
constexpr float kRatingStep = 1.02f;      // centre to centre, of a mark's size
constexpr float kRatingTop = 0.06f;
constexpr float kRatingOut = 0.1f;        // how far the column stands out of the face's edge
constexpr float kFlagSize = 0.6f;
constexpr float kFlagOut = 0.32f;         // the pennant's left, out of the face's edge
constexpr float kFlagUp = 0.45f;          // its top, above the button's
// The pennant's cloth in its picture, where the number goes.
constexpr float kClothLeft = 0.14f, kClothTop = 0.1f, kClothWidth = 0.55f, kClothHeight = 0.52f;

float faceLeft(Rect tile) { return tile.x + tile.w * kFaceLeft; }

}  // namespace

void drawTileRating(Gui& gui, const Texture& lit, const Texture& dim, int rating, Rect tile) {
    if (rating < 1 || lit.asset.empty()) return;
    const float size = tile.h * kRatingSize;
    const float left = faceLeft(tile) - tile.h * kRatingOut;
    for (int n = 0; n < kMarks; ++n)
        gui.picture(n < rating ? lit : dim, {left, tile.y + tile.h * kRatingTop + n * size * kRatingStep, size, size});
}

void drawWorldFlag(Gui& gui, const Texture& flag, const LabelStyle& font, int number, Rect tile) {
    if (flag.asset.empty()) return;
    const float size = tile.h * kFlagSize;
    const Rect at{faceLeft(tile) - tile.h * kFlagOut, tile.y - tile.h * kFlagUp, size, size};
    gui.picture(flag, at);
    gui.label(font, {at.x + size * kClothLeft, at.y + size * kClothTop, size * kClothWidth, size * kClothHeight},
              std::to_string(number));
}

}  // namespace smile
