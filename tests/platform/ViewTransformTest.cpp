// World to screen: the camera's mapping of world units to pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/ViewTransform.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

TEST(ViewTransform, MapsWorldUnitsToPixelsWithYUp) {
    Camera cam;
    cam.position = {1, 2, -10};
    cam.orthographicSize = 5;
    const ViewTransform view(cam, 1000, 500);  // 50 pixels per unit
    ASSERT_TRUE(view.valid());
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 50);
    struct Case {
        Vec3 world;
        float x, y;
    };
    // The camera's own point lands at the screen centre, and the next four cases sit on the edges,
    // 5 units up or down and 10 across. In the last one x is 500 + 50 * (2 - 1) = 550 and y is 250
    // - 50 * (3 - 2) = 200: y is subtracted because pixels count downwards, and the depth of 99
    // changes nothing.
    const Case cases[] = {{{1, 2, 0}, 500, 250},  {{1, 7, 0}, 500, 0},     {{1, -3, 0}, 500, 500},
                          {{11, 2, 0}, 1000, 250}, {{-9, 2, 0}, 0, 250},   {{2, 3, 99}, 550, 200}};
    for (const Case& c : cases) {
        const Vec2 p = view.toScreen(c.world);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.world.x << "," << c.world.y;
    }
}

TEST(ViewTransform, MinHalfWidthWidensNarrowScreens) {
    Camera cam;
    cam.position = {0, 0, -10};
    cam.orthographicSize = 5;
    cam.minHalfWidth = 10;
    // Height alone would give 1000 / 10 = 100 pixels per unit and show just 2.5 units on each
    // side. The minimum lowers the scale to 500 / 20, so x = 10 lands on the right edge.
    const ViewTransform view(cam, 500, 1000);  // half width must stay 10 units: 25 px per unit
    ASSERT_TRUE(view.valid());
    EXPECT_FLOAT_EQ(view.toScreen({10, 0, 0}).x, 500);
}

TEST(ViewTransform, DegenerateSizesAndCamerasNeverDivideByZero) {
    Camera cam;
    // Empty and negative screen sizes must still give a valid view with finite pixels.
    for (auto [w, h] : {std::pair{1, 1}, {0, 0}, {-4, 7}, {7680, 4320}}) {
        const ViewTransform view(cam, w, h);
        EXPECT_TRUE(view.valid()) << w << "x" << h;
        const Vec2 p = view.toScreen(cam.position);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << w << "x" << h;
    }
    // NaN needs its own case: ordered comparisons with it are false, so a plain `size <= 0` test
    // would let it through.
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        cam.orthographicSize = size;
        EXPECT_FALSE(ViewTransform(cam, 100, 100).valid()) << size;
    }
}

// Pixels to world and back land where they started, on wide, narrow and odd screens.
TEST(ViewTransform, ToWorldUndoesToScreen) {
    Camera cam;
    cam.position = {3.5f, -2, -10};
    cam.orthographicSize = 4;
    cam.minHalfWidth = 6;
    // The sizes cover both ways the scale is chosen: 1280x720 takes it from the height, 720 / 8 =
    // 90, while 720x1280 takes it from the minimum width, 720 / 12 = 60.
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {333, 1001}, {1, 1}}) {
        const ViewTransform view(cam, w, h);
        for (Vec2 px : {Vec2{0, 0}, Vec2{static_cast<float>(w), static_cast<float>(h)}, Vec2{w / 3.0f, h * 0.7f}}) {
            const Vec2 world = view.toWorld(px.x, px.y);
            const Vec2 back = view.toScreen({world.x, world.y, 0});
            EXPECT_NEAR(back.x, px.x, 1e-3) << w << "x" << h;
            EXPECT_NEAR(back.y, px.y, 1e-3) << w << "x" << h;
        }
    }
}

// The scene (pointer ray, hints) and the renderers map through the same rule.
TEST(ViewTransform, TheSceneMapsAsTheRenderersDraw) {
    for (auto [w, h] : {std::pair{1280, 720}, {800, 1200}}) {
        test::Harness harness({.width = w, .height = h});
        harness.loadFixture("playfield/shot.json");
        const Scene& scene = harness.scene();
        const ViewTransform view(scene.camera(), w, h);
        // Equality is exact, with no tolerance, so a second formula that merely rounds differently
        // fails here.
        auto same = [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; };
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-7.25f, 3.5f, 0}, Vec3{12, -9, 4}}) {
            const Vec2 px = view.toScreen(p);
            EXPECT_TRUE(same(scene.worldToScreen(p), px)) << w << "x" << h;
            EXPECT_TRUE(same(scene.screenToWorld(px.x, px.y), view.toWorld(px.x, px.y))) << w << "x" << h;
        }
    }
}

}  // namespace
}  // namespace smile
