// The GUI draw list drawn by the off-screen software renderer: pictures, buttons, labels,
// placeholders for missing art, saved frames.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OffscreenFixture.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace smile {
namespace {

using namespace test;

// The three rectangles share edges without overlapping: the panel ends at x 100 where the button
// and the label begin, and the button ends at y 60 where the label starts. Each probe lies well
// inside one of them or in the space left over.
TEST_F(OffscreenFixture, PictureButtonAndLabelLandWhereTheirRectanglesLie) {
    art.add("panel", kRed);
    art.add("btn_ok", kGreen);
    const DrawList draws = {picture("panel", {0, 0, 100, 100}), button("btn_ok", {100, 0, 60, 60}),
                            label("300", {100, 60, 100, 60})};
    const SDL_Surface* s = frame(draws, 200, 120);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 200);
    ASSERT_EQ(s->h, 120);
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 130, 30), kGreen));
    EXPECT_TRUE(isColour(pixelAt(s, 50, 110), kBlack)) << "no scene: black background";
    EXPECT_GT(inkIn(s, 100, 60, 200, 120).count, 50) << "the label's text";
    // Right of the button, which ends at x 160, and above the label, which starts at y 60: text
    // found here would have left its rectangle.
    EXPECT_EQ(inkIn(s, 160, 0, 200, 60).count, 0);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

// The pictures overlap from 20 to 40 on both axes. Pixel (30, 30) lies in both and shows the later
// one; (10, 10) lies in the first alone.
TEST_F(OffscreenFixture, LaterEntriesDrawOverEarlierOnes) {
    art.add("under", kRed);
    art.add("over", kBlue);
    const SDL_Surface* s = frame({picture("under", {0, 0, 40, 40}), picture("over", {20, 20, 40, 40})}, 64, 64);
    EXPECT_TRUE(isColour(pixelAt(s, 10, 10), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 30, 30), kBlue));
}

TEST_F(OffscreenFixture, EntriesMarkedOnTopDrawOverLaterOnesAndAPartlyShownButtonOnlyInItsParts) {
    art.add("dialog", kRed);
    art.add("menu", kBlue);
    art.add("btn_icon", kGreen);
    DrawEntry dialog = picture("dialog", {0, 0, 40, 40});
    // The menu comes later in the list and covers (30, 30) too, so only this flag can keep the
    // dialog's red there.
    dialog.onTop = true;
    DrawEntry icon = button("btn_icon", {40, 0, 24, 40});
    icon.partlyShown = true;
    // Edges fall on rounded pixels: 52.6 becomes 53, so column 52 still shows the menu and column
    // 53 the button. The parts end where the button does, at 52.6 + 11.4 = 64 across and 10.4 +
    // 29.6 = 40 down.
    icon.shownIn = {{40, 0, 24, 10.4f}, {52.6f, 10.4f, 11.4f, 29.6f}};  // an L, the rest covered
    const SDL_Surface* s = frame({dialog, picture("menu", {20, 20, 40, 40}), icon}, 64, 64);
    EXPECT_TRUE(isColour(pixelAt(s, 30, 30), kRed)) << "the dialog above the menu drawn after it";
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), kBlue));
    EXPECT_TRUE(isColour(pixelAt(s, 45, 5), kGreen));
    EXPECT_TRUE(isColour(pixelAt(s, 60, 30), kGreen));
    EXPECT_TRUE(isColour(pixelAt(s, 45, 30), kBlue)) << "no art where another button covers it";
    EXPECT_TRUE(isColour(pixelAt(s, 52, 30), kBlue)) << "the cut lies on the rounded pixel edge";
    EXPECT_TRUE(isColour(pixelAt(s, 53, 30), kGreen));

    icon.shownIn.clear();  // wholly covered
    s = frame({icon}, 64, 64);
    EXPECT_EQ(inkIn(s, 0, 0, 64, 64).count, 0);
}

// An opaque picture over the whole frame makes painting the background needless, but in any other
// case leaving it out would let old pixels show. The cases therefore alternate between full cover
// and a gap, a translucent picture or nothing at all.
TEST_F(OffscreenFixture, APictureTakesTheBackgroundsPlaceOnlyWhereItIsOpaqueOverTheWholeFrame) {
    art.addOpaque("wall", kGreen);
    art.add("glass", {255, 0, 0, 128});
    constexpr int kSide = 64;
    // Red at alpha 128 over black gives 255 * 128 / 255 = 128.
    constexpr Color kGlassOnBlack{128, 0, 0, 255};
    struct Case {
        const char* what;
        DrawList draws;
        Color edge, middle;  // at (2, 2) and in the middle
    } cases[] = {
        {"exactly the frame", {picture("wall", {0, 0, kSide, kSide})}, kGreen, kGreen},
        {"short of the left edge", {picture("wall", {8, 0, kSide, kSide})}, kBlack, kGreen},
        {"over every edge", {picture("wall", {-4, -4, kSide + 8, kSide + 8})}, kGreen, kGreen},
        {"short of the top edge", {picture("wall", {0, 8, kSide, kSide})}, kBlack, kGreen},
        {"translucent over the whole frame", {picture("glass", {0, 0, kSide, kSide})}, kGlassOnBlack, kGlassOnBlack},
        {"exactly the frame again", {picture("wall", {0, 0, kSide, kSide})}, kGreen, kGreen},
        {"nothing drawn", {}, kBlack, kBlack},
    };
    // One renderer through all: each frame is drawn onto what the one before it left.
    for (const Case& c : cases) {
        // Pixel (2, 2) is the telling one. A wall that starts at x 8 leaves columns 0 to 7 bare,
        // and they must be black although the frame before left green there.
        const SDL_Surface* s = frame(c.draws, kSide, kSide);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_TRUE(isColour(pixelAt(s, 2, 2), c.edge)) << c.what;
        EXPECT_TRUE(isColour(pixelAt(s, kSide / 2, kSide / 2), c.middle)) << c.what;
    }
}

// Alpha 128 is about half: red comes to 128, and 127/255 of the blue remains. The tolerance of 10
// leaves room for the rounding of the blend.
TEST_F(OffscreenFixture, PicturesAreAlphaBlended) {
    art.add("base", kBlue);
    art.add("glass", {255, 0, 0, 128});
    const SDL_Surface* s = frame({picture("base", {0, 0, 32, 32}), picture("glass", {0, 0, 32, 32})}, 32, 32);
    const Rgb p = pixelAt(s, 16, 16);
    EXPECT_NEAR(p.r, 128, 10);
    EXPECT_NEAR(p.b, 127, 10);
}

TEST_F(OffscreenFixture, EverySizeFromOnePixelUpRendersAndSaves) {
    art.add("full", kRed);
    struct Case {
        int w, h, expectW, expectH;
    };
    // A side below one pixel is raised to one, each side by itself: 0x0 becomes 1x1, and -5x10
    // becomes 1x10.
    const Case cases[] = {{1, 1, 1, 1}, {2, 3, 2, 3}, {64, 48, 64, 48}, {0, 0, 1, 1}, {-5, 10, 1, 10},
                          {7680, 4320, 7680, 4320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Rect all{0, 0, float(c.w), float(c.h)};
        DrawList draws = {picture("full", all)};
        // Text is drawn at least one pixel high, so on tiny frames it would cover the probe.
        if (c.w >= 64) draws.push_back(label("12", {0, float(c.h) / 2, float(c.w), float(c.h) / 2}));
        const SDL_Surface* s = frame(draws, c.w, c.h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.expectW);
        EXPECT_EQ(s->h, c.expectH);
        // The picture takes the size asked for, not the raised one, so with a zero or negative
        // side it covers nothing and there is no red to look for.
        if (c.w > 0 && c.h > 0) {
            EXPECT_TRUE(isColour(pixelAt(s, 0, 0), kRed));
        }
        // Only frames of up to 64 * 48 = 3072 pixels are saved and read back, which spares the
        // test encoding the 7680x4320 one.
        if (c.w * c.h > 0 && c.w * c.h <= 64 * 48) {
            const std::string png = (art.path() / "shot.png").string();
            const Status saved = renderer().savePng(png);
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            SDL_Surface* back = IMG_Load(png.c_str());
            ASSERT_NE(back, nullptr) << IMG_GetError();
            EXPECT_EQ(back->w, c.expectW);
            EXPECT_EQ(back->h, c.expectH);
            EXPECT_TRUE(isColour(pixelAt(back, 0, 0), kRed));
            SDL_FreeSurface(back);
        }
    }
}

TEST_F(OffscreenFixture, SavingBeforeAnyFrameOrIntoAMissingFolderIsAnError) {
    // No frame has been drawn yet, so there is nothing to save. The folder itself exists, which
    // leaves the missing frame as the cause of the error.
    const Status early = renderer().savePng((art.path() / "early.png").string());
    ASSERT_FALSE(early.ok());
    EXPECT_NE(early.error().message.find("early.png"), std::string::npos);
    // An empty list still makes a frame, so the second save can fail only because of its path.
    frame({}, 8, 8);
    const std::string bad = (art.path() / "no" / "such" / "dir" / "x.png").string();
    const Status late = renderer().savePng(bad);
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error().message.find(bad), std::string::npos);
}

TEST_F(OffscreenFixture, MissingPictureDrawsAPlaceholderAndIsLoggedOnce) {
    const DrawList draws = {picture("no_such_picture", {0, 0, 32, 32}), button("btn_gone", {32, 0, 32, 32})};
    // Five frames ask for both pictures, ten requests in all, yet the log must hold two lines: one
    // failure for each name, reported once and then remembered.
    for (int i = 0; i < 5; ++i) {
        const SDL_Surface* s = frame(draws, 64, 32);
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 16, 16)));
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 48, 16)));
    }
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(linesContaining(capture, art.file("no_such_picture")), 1);
    EXPECT_EQ(linesContaining(capture, art.file("btn_gone")), 1);
}

TEST_F(OffscreenFixture, NamesReachingOutsideTheArtFolderAreNeverOpened) {
    art.add("secret", kGreen);
    // Leads out of the art folder and straight back to a picture that exists. Simply joining the
    // paths would find it and draw green, so a placeholder shows that the name itself was refused.
    const std::string sneaky = "../" + art.path().filename().string() + "/secret";
    for (int i = 0; i < 3; ++i) {
        const SDL_Surface* s = frame({picture(sneaky, {0, 0, 16, 16})}, 16, 16);
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 8, 8)));
    }
    // One line for three frames: a refused name is remembered like a missing file, and is logged
    // as the draw list gave it.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find(sneaky), std::string::npos);
}

TEST_F(OffscreenFixture, LoadedArtStaysCachedAcrossFramesAndSizes) {
    art.add("bg", kBlue);
    frame({picture("bg", {0, 0, 20, 20})}, 20, 20);
    // With the file gone, the next frame can get its blue only from what was loaded before, though
    // it draws the picture at another size.
    fs::remove(art.file("bg"));
    const SDL_Surface* s = frame({picture("bg", {0, 0, 50, 30})}, 50, 30);
    EXPECT_TRUE(isColour(pixelAt(s, 25, 15), kBlue));
    EXPECT_TRUE(capture.lines.empty());
    // The second size must reuse the loaded picture and not count as another one.
    EXPECT_EQ(renderer().renderer()->textures().loadedCount(), 1u);
}

TEST_F(OffscreenFixture, EmptyAssetAndOffScreenEntriesDrawNothing) {
    art.add("far", kRed);
    // An empty name means no picture at all, so it gives neither a placeholder nor a log line. The
    // other entries lie beyond the right and bottom edges, end at -50 before the left and top
    // ones, or have a NaN position, which has no valid conversion to a whole pixel.
    const DrawList draws = {picture("", {0, 0, 16, 16}), picture("far", {1e9f, 1e9f, 16, 16}),
                            picture("far", {-100, -100, 50, 50}),
                            picture("far", {std::numeric_limits<float>::quiet_NaN(), 0, 8, 8})};
    const SDL_Surface* s = frame(draws, 16, 16);
    EXPECT_EQ(inkIn(s, 0, 0, 16, 16).count, 0);
    // Solid red adds up to only 255 and is not ink to inkIn, so every pixel is also compared with
    // black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_TRUE(isColour(pixelAt(s, x, y), kBlack)) << x << "," << y;
    EXPECT_TRUE(capture.lines.empty());
}

// ---- labels ------------------------------------------------------------------------------

TEST_F(OffscreenFixture, LabelsFollowTheirAlignment) {
    const Rect r{0, 0, 300, 60};
    // Text, rectangle and colour stay the same between calls, so a shift of the mean can come only
    // from the alignment.
    const auto meanX = [&](TextAlign a) {
        const SDL_Surface* s = frame({label("42", r, {255, 255, 255, 255}, a)}, 300, 60);
        const Ink ink = inkIn(s, 0, 0, 300, 60);
        EXPECT_GT(ink.count, 0);
        return ink.meanX;
    };
    const double left = meanX(TextAlign::Left), centre = meanX(TextAlign::Center), right = meanX(TextAlign::Right);
    // In a frame 300 wide, 75 and 225 are the quarter marks: left text must keep its mean in the
    // first quarter and right text in the last.
    EXPECT_LT(left, 75);
    EXPECT_NEAR(centre, 150, 20);
    EXPECT_GT(right, 225);
}

TEST_F(OffscreenFixture, LabelsAreVerticallyCentredAndTakeTheirStyleColour) {
    const SDL_Surface* s = frame({label("88", {0, 40, 120, 40}, {255, 40, 40, 255})}, 120, 120);
    EXPECT_EQ(inkIn(s, 0, 0, 120, 38).count, 0);
    EXPECT_EQ(inkIn(s, 0, 84, 120, 120).count, 0);
    int reddish = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgb p = pixelAt(s, x, y);
            // Counts by channel, as inkIn judges brightness alone. The style's (255, 40, 40)
            // passes, while white text would fail on its green and blue.
            if (p.r > 200 && p.g < 90 && p.b < 90) ++reddish;
        }
    EXPECT_GT(reddish, 30);
}

TEST_F(OffscreenFixture, TextLaidOutSmallerThanTheLeastHeightIsDrawnAtItAroundTheSameCentre) {
    const Rect r{100, 60, 100, 12};  // a 6-pixel font: unreadable on a phone at three pixels a point
    // Measured before a least height is set, as the base for the comparison below.
    const Ink laidOut = inkIn(frame({label("88", r)}, 300, 140), 0, 0, 300, 140);
    renderer().setLeastTextPixels(36);
    const Ink least = inkIn(frame({label("88", r)}, 300, 140), 0, 0, 300, 140);
    // Six times the height is about 36 times the area, so asking for 8 times leaves ample room for
    // differences in how small glyphs are drawn.
    EXPECT_GT(least.count, laidOut.count * 8) << "six times the height";
    // The rectangle's centre is 100 + 100 / 2 = 150. Text grown from its left edge instead would
    // move the mean to the right.
    EXPECT_NEAR(least.meanX, r.x + r.w / 2, 3);
    // Drawn while the least height of 36 still applies; the same label is drawn again after it is
    // switched off, and equal ink shows that it had no effect here.
    const Ink big = inkIn(frame({label("88", {100, 40, 100, 80})}, 300, 140), 0, 0, 300, 140);
    renderer().setLeastTextPixels(0);
    EXPECT_EQ(inkIn(frame({label("88", {100, 40, 100, 80})}, 300, 140), 0, 0, 300, 140).count, big.count)
        << "text laid out above the least height is left as it is";
}

TEST_F(OffscreenFixture, LabelShadowKeepsLightTextReadableOnLightPictures) {
    art.add("white", {255, 255, 255, 255});
    const SDL_Surface* s =
        frame({picture("white", {0, 0, 120, 60}), label("8", {0, 0, 120, 60}, {255, 255, 255, 255})}, 120, 60);
    int dark = 0;
    // Picture and text are both pure white, so a pixel with red below 160 can come only from the
    // shadow.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixelAt(s, x, y).r < 160) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(OffscreenFixture, ALabelIsRenderedAgainOnlyWhenItsTextChanges) {
    const auto texts = [&] { return renderer().renderer()->texts().rendersDone(); };
    // The layers differ in place and colour but not in text or height, so one rendering must serve
    // both: ten frames with two labels each still count as one.
    const DrawList two = {label("300", {0, 0, 100, 40}, {255, 255, 255, 255}),
                          label("300", {2, 0, 100, 40}, {255, 200, 0, 255})};  // the number's two layers
    for (int i = 0; i < 10; ++i) frame(two, 100, 40);
    EXPECT_EQ(texts(), 1u);
    frame({label("400", {0, 0, 100, 40})}, 100, 40);
    EXPECT_EQ(texts(), 2u);
    // Going back to "300" must not render again, although the frame between did not use it.
    frame(two, 100, 40);
    EXPECT_EQ(texts(), 2u) << "a text shown a moment ago is still cached";
}

TEST_F(OffscreenFixture, UnusedLabelsAreEvicted) {
    // Twenty different texts, one a frame: all of them are still kept at the end, since even the
    // oldest was used recently enough.
    for (int i = 0; i < 20; ++i) frame({label(std::to_string(i), {0, 0, 60, 20})}, 60, 20);
    const TextCache& texts = renderer().renderer()->texts();
    EXPECT_EQ(texts.labelCount(), 20u);
    // Runs for kKeepFrames + 2 frames, so that even the last of the twenty goes unused for longer
    // than labels are kept. "x" is drawn in every one of them and is the single label left.
    for (std::uint64_t i = 0; i <= TextCache::kKeepFrames + 1; ++i) frame({label("x", {0, 0, 60, 20})}, 60, 20);
    EXPECT_EQ(texts.labelCount(), 1u);
}

TEST_F(OffscreenFixture, MissingFontFallsBackAndIsLoggedOnce) {
    for (int i = 0; i < 4; ++i) {
        const SDL_Surface* s = frame({label("77", {0, 0, 100, 50}, {255, 255, 255, 255}, TextAlign::Center,
                                            "NoSuchFont")},
                                     100, 50);
        // The text must still appear, drawn in some other font, in the first frame as well as in
        // those after the failure was logged.
        EXPECT_GT(inkIn(s, 0, 0, 100, 50).count, 20);
    }
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("NoSuchFont.ttf"), std::string::npos);
}

TEST_F(OffscreenFixture, ExtremeLabelSizesNeitherCrashNorLog) {
    struct Case {
        Rect r;
        float size;
    };
    // Heights of a pixel or less, a size of zero or below, a very tall rectangle, and a size whose
    // product with the height is far beyond any int. Each is a way for a computed font size to
    // leave the usable range.
    const Case cases[] = {{{0, 0, 1, 0.01f}, 0.5f}, {{0, 0, 1, 1}, 0.5f}, {{0, 0, 50, 50}, 0},
                          {{0, 0, 50, 50}, -1},     {{0, 0, 50, 5000}, 0.5f}, {{0, 0, 50, 50}, 1e30f}};
    for (const Case& c : cases) {
        DrawEntry d = label("123", c.r);
        d.label.size = c.size;
        // What is drawn does not matter here, only that a frame comes back and, as checked after
        // the loop, that nothing was logged.
        EXPECT_NE(frame({d}, 50, 50), nullptr);
    }
    EXPECT_TRUE(capture.lines.empty());
}

}  // namespace
}  // namespace smile
