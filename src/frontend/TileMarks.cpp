#include "frontend/TileMarks.hpp"

#include <string>

#include "platform/api/Gui.hpp"

namespace smile {

namespace {

constexpr int kMarks = 3;
// Where a button's picture shows its face, in fractions of the rectangle's width: the tile to
// the left may lie under the rest (as the art is drawn).
constexpr float kSmallFaceLeft = 0.17f, kLargeFaceLeft = 0.30f, kFaceRight = 0.97f;
// The marks, in fractions of the button's height (they stay round), from the face's left.
constexpr float kRatingSize = 0.23f;
constexpr float kRatingStep = 1.0f;       // top to top, of a mark's size
constexpr float kRatingTop = 0.06f;
constexpr float kRatingOut = 0.1f;        // how far the column stands out of the face's edge
// The pennant stands on the column of marks, so it reads as this button's and clears the
// marks of the button above.
constexpr float kFlagSize = 0.45f;
// The pennant's pole and cloth in its picture (as the art draws them).
constexpr float kPoleX = 0.12f, kPoleBottom = 0.92f;
constexpr float kClothLeft = 0.14f, kClothTop = 0.1f, kClothWidth = 0.55f, kClothHeight = 0.52f;

}  // namespace

Rect tileFace(Rect tile, bool largeButtons) {
    const float left = largeButtons ? kLargeFaceLeft : kSmallFaceLeft;
    return {tile.x + tile.w * left, tile.y, tile.w * (kFaceRight - left), tile.h};
}

void drawTileRating(Gui& gui, const Texture& lit, const Texture& dim, int rating, Rect face) {
    if (rating < 1 || lit.asset.empty()) return;
    const float size = face.h * kRatingSize;
    const float left = face.x - face.h * kRatingOut;
    for (int n = 0; n < kMarks; ++n)
        gui.picture(n < rating ? lit : dim, {left, face.y + face.h * kRatingTop + n * size * kRatingStep, size, size});
}

void drawWorldFlag(Gui& gui, const Texture& flag, const LabelStyle& font, int number, Rect face) {
    if (flag.asset.empty()) return;
    const float size = face.h * kFlagSize;
    const float poleX = face.x + face.h * (kRatingSize / 2 - kRatingOut);
    const float poleBottom = face.y + face.h * kRatingTop;
    const Rect at{poleX - size * kPoleX, poleBottom - size * kPoleBottom, size, size};
    gui.picture(flag, at);
    gui.label(font, {at.x + size * kClothLeft, at.y + size * kClothTop, size * kClothWidth, size * kClothHeight},
              std::to_string(number));
}

}  // namespace smile
