// The shipped levels as a player meets them: everything inside the walls, nothing stuck in
// anything else, nothing hidden under the HUD or the pause icon, and every sliding gate able
// to open.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LevelRange.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/internal/FieldJson.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

// Slack in world units, added so that it forgives: a body may reach 0.001 past a wall face, and a
// wall may fall 0.001 short of a box it has to cover. The icon check in the first test compares
// without it.
constexpr float kTouching = 1e-3f;  // outlines this close count as touching, not overlapping

// A body's outline as a circle or an upright box. `circle` decides which of `r` and `half` counts;
// the other is filled in but ignored. Rotation plays no part.
struct Shape {
    std::string name;
    bool circle = true;
    Vec2 c;
    float r = 0;
    Vec2 half;
    BodyDef::Type type = BodyDef::Type::Static;
    bool sensor = false;

    // The four edges bound the outline, with y growing upwards. A circle at x 3 with radius 0.5
    // gives left 2.5 and right 3.5.
    float left() const { return c.x - (circle ? r : half.x); }
    float right() const { return c.x + (circle ? r : half.x); }
    float bottom() const { return c.y - (circle ? r : half.y); }
    float top() const { return c.y + (circle ? r : half.y); }
};

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "wallLeft" passes, "sidewall" does not. Walls beyond the four that bound the field match too.
bool isWall(const std::string& name) { return name.rfind("wall", 0) == 0; }

// Reads `o.body` without testing it, so the object must have a body. Boxes keep half their size: 2
// by 1 becomes 1 and 0.5.
Shape shapeOf(const ObjectDef& o) {
    Shape s;
    s.name = o.name;
    s.c = {o.position.x, o.position.y};
    s.circle = o.body->shape == BodyDef::Shape::Circle;
    s.r = o.body->radius;
    s.half = {o.body->size.x / 2, o.body->size.y / 2};
    s.type = o.body->type;
    s.sensor = o.body->sensor;
    return s;
}

/// Depth of overlap of two outlines; 0 or less when apart or touching.
float overlap(const Shape& a, const Shape& b) {
    // Radii 0.5 and 0.5 with centres 0.8 apart give 0.2; at 1.2 apart they give -0.2.
    if (a.circle && b.circle) return a.r + b.r - std::hypot(a.c.x - b.c.x, a.c.y - b.c.y);
    // Boxes overlap only if they do so on both axes, so the smaller value decides, and a gap on
    // either axis makes the result negative.
    if (!a.circle && !b.circle)
        return std::min(a.half.x + b.half.x - std::fabs(a.c.x - b.c.x), a.half.y + b.half.y - std::fabs(a.c.y - b.c.y));
    // Sorting the pair into circle and box lets callers pass them in either order.
    const Shape& c = a.circle ? a : b;
    const Shape& box = a.circle ? b : a;
    // Clamping the circle's centre to the box finds the box's nearest point. A circle of radius
    // 0.5 at (2, 0) and a box reaching x = 1 give 0.5 - 1 = -0.5. With the centre inside the box
    // the distance is 0, so the result stops at the full radius.
    const float px = std::clamp(c.c.x, box.c.x - box.half.x, box.c.x + box.half.x);
    const float py = std::clamp(c.c.y, box.c.y - box.half.y, box.c.y + box.half.y);
    return c.r - std::hypot(c.c.x - px, c.c.y - py);
}

/// Two bodies that should never start inside one another: anything that moves or collects
/// against anything else. Fixed blocks may touch the walls and each other.
bool mustStayApart(const Shape& a, const Shape& b) {
    // Whatever is not Dynamic counts as fixed, unless it is a sensor. The pairs left to check are
    // a moving body with anything, and a sensor with a solid body.
    const bool aFixed = a.type != BodyDef::Type::Dynamic && !a.sensor;
    const bool bFixed = b.type != BodyDef::Type::Dynamic && !b.sensor;
    if (aFixed && bFixed) return false;
    if (a.sensor && b.sensor) return false;
    return true;
}

struct WorldRect {
    float left, right, bottom, top;
};

/// The inside faces of the four walls.
std::optional<WorldRect> fieldOf(const SceneDef& def) {
    // Optionals tell a missing wall from one whose face lies at 0. Each inside face is the wall's
    // edge towards the field, so wallLeft gives its right edge.
    std::optional<float> left, right, bottom, top;
    for (const ObjectDef& o : def.objects) {
        if (!o.body) continue;
        const Shape s = shapeOf(o);
        if (o.name == "wallLeft") left = s.right();
        if (o.name == "wallRight") right = s.left();
        if (o.name == "wallBottom") bottom = s.top();
        if (o.name == "wallTop") top = s.bottom();
    }
    if (!left || !right || !bottom || !top) return std::nullopt;
    return WorldRect{*left, *right, *bottom, *top};
}

// The parameter is a level index, which each test turns into a scene name.
class ShippedLevels : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevels, HaveEveryBodyInsideTheWallsAndApartAndClearOfTheHud) {
    const std::string name = LevelRange::sceneName(GetParam());
    Harness h;
    // Loading the definition gives the positions as written in the scene, before any frame can
    // move a body.
    auto def = h.engine().loader().loadByName(name);
    ASSERT_TRUE(def.ok()) << def.error().message;

    const std::optional<WorldRect> field = fieldOf(*def);
    ASSERT_TRUE(field) << name << " has lost a wall";
    std::vector<Shape> shapes;
    // Walls are left out because they lie outside the very faces the others are measured against.
    for (const ObjectDef& o : def->objects)
        if (o.body && !isWall(o.name)) shapes.push_back(shapeOf(o));

    for (const Shape& s : shapes) {
        EXPECT_GE(s.left(), field->left - kTouching) << name << ": " << s.name << " pokes through the left wall";
        EXPECT_LE(s.right(), field->right + kTouching) << name << ": " << s.name << " pokes through the right wall";
        EXPECT_GE(s.bottom(), field->bottom - kTouching) << name << ": " << s.name << " pokes through the bottom wall";
        EXPECT_LE(s.top(), field->top + kTouching) << name << ": " << s.name << " pokes through the top wall";
    }
    // Starting at i + 1 takes each pair once and never a body with itself; both helpers give the
    // same answer in either order.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            if (mustStayApart(shapes[i], shapes[j])) {
                EXPECT_LE(overlap(shapes[i], shapes[j]), kTouching)
                    << name << ": " << shapes[i].name << " starts inside " << shapes[j].name;
            }

    // The HUD icons and the pause icon as the first frame draws them, in world units.
    h.open(name);
    h.frames(1);
    std::vector<std::pair<std::string, WorldRect>> covered;
    for (const DrawEntry& d : h.draws()) {
        if (d.name != "score" && d.name != "shots" && d.kind != DrawKind::Button) continue;
        // Opposite corners are converted, then sorted with min and max, so the rectangle holds
        // whichever way the screen's y axis runs.
        const Vec2 a = h.scene().screenToWorld(d.rect.x, d.rect.y);
        const Vec2 b = h.scene().screenToWorld(d.rect.x + d.rect.w, d.rect.y + d.rect.h);
        covered.push_back({d.name, {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)}});
    }
    // Without this count, an empty list would let the loop below pass with nothing checked.
    ASSERT_GE(covered.size(), 3u) << name << ": expected the two HUD icons and the pause icon";
    for (const Shape& s : shapes)
        for (const auto& [what, r] : covered) {
            // Being clear on one axis is enough, and a shared edge counts as clear. Circles are
            // judged by their bounding square, so one near an icon's corner can fail although its
            // curve misses.
            const bool apart = s.right() <= r.left || s.left() >= r.right || s.top() <= r.bottom || s.bottom() >= r.top;
            EXPECT_TRUE(apart) << name << ": " << s.name << " lies under the " << what << " icon";
        }
}

/// A body that could come to rest under a HUD box or the pause icon would be hidden from the
/// player: fixed walls cover each of those rectangles, at the default size and at narrower and
/// wider screens (the camera keeps the whole field in view on every one).
TEST_P(ShippedLevels, WallTheHudBoxesAndThePauseIconOffAtEveryAspect) {
    const std::string name = LevelRange::sceneName(GetParam());
    Harness h;
    auto def = h.engine().loader().loadByName(name);
    ASSERT_TRUE(def.ok()) << def.error().message;
    const std::optional<WorldRect> field = fieldOf(*def);
    ASSERT_TRUE(field) << name << " has lost a wall";
    std::vector<Shape> walls;
    for (const ObjectDef& o : def->objects)
        if (o.body && !o.body->sensor && o.body->type == BodyDef::Type::Static && isWall(o.name)) walls.push_back(shapeOf(o));

    h.open(name);
    // Width to height runs from 1.33 (1024x768) to about 2.37 (2560x1080). The level stays open
    // throughout, so a frame must run after each resize before the rectangles are read.
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}, {1920, 1080}, {2560, 1080}, {1600, 1000}};
    for (const auto& [w, hgt] : screens) {
        h.resize(w, hgt);
        h.frames(1);
        int boxes = 0;
        for (const DrawEntry& d : h.draws()) {
            if (d.name != "score" && d.name != "shots" && d.kind != DrawKind::Button) continue;
            // Counted before the skip below, so a box lying wholly beside the field still counts
            // towards the three expected.
            ++boxes;
            const Vec2 a = h.scene().screenToWorld(d.rect.x, d.rect.y);
            const Vec2 b = h.scene().screenToWorld(d.rect.x + d.rect.w, d.rect.y + d.rect.h);
            // The part of the box over the field, where a ball could roll.
            const WorldRect r{std::max(std::min(a.x, b.x), field->left), std::min(std::max(a.x, b.x), field->right),
                              std::max(std::min(a.y, b.y), field->bottom), std::min(std::max(a.y, b.y), field->top)};
            // Clipping turns a box outside the field inside out: one from -12 to -10.5 beside a
            // left face at -10 becomes left -10, right -10.5, and needs no wall.
            if (r.left >= r.right || r.bottom >= r.top) continue;
            // One wall must cover the whole clipped box; two that cover it only between them do
            // not pass.
            const bool covered = std::any_of(walls.begin(), walls.end(), [&](const Shape& s) {
                return s.left() <= r.left + kTouching && s.right() >= r.right - kTouching &&
                       s.bottom() <= r.bottom + kTouching && s.top() >= r.top - kTouching;
            });
            EXPECT_TRUE(covered) << name << " at " << w << "x" << hgt << ": the " << d.name << " box over the field ["
                                 << r.left << ", " << r.right << "] x [" << r.bottom << ", " << r.top
                                 << "] is not walled off";
        }
        EXPECT_GE(boxes, 3) << name << " at " << w << "x" << hgt;
    }
}

TEST_P(ShippedLevels, OpenTheirGatesFromABlockTriggerAndSlideThemInsideTheWalls) {
    const std::string name = LevelRange::sceneName(GetParam());
    Harness h;
    auto def = h.engine().loader().loadByName(name);
    ASSERT_TRUE(def.ok()) << def.error().message;
    const std::optional<WorldRect> field = fieldOf(*def);
    ASSERT_TRUE(field) << name << " has lost a wall";
    int gates = 0;
    bool trigger = false;
    for (const ObjectDef& o : def->objects) {
        // Only noted here and judged after the loop, so the trigger may come before or after its
        // gates in the scene.
        if (o.name == "block") trigger = o.body && o.body->sensor;
        for (const BehaviourDef& b : o.behaviours) {
            if (b.className != "box_Move") continue;
            ++gates;
            const float x = b.fields->json.at("endPos")[0].get<float>(), y = b.fields->json.at("endPos")[1].get<float>();
            // The gate's own size placed at its `endPos`. Its starting place is covered by the
            // first test.
            Shape end = shapeOf(o);
            end.c = {x, y};
            const bool inside = end.left() >= field->left - kTouching && end.right() <= field->right + kTouching &&
                                end.bottom() >= field->bottom - kTouching && end.top() <= field->top + kTouching;
            EXPECT_TRUE(inside) << name << ": " << o.name << " slides through a wall";
        }
    }
    if (gates > 0) {
        EXPECT_TRUE(trigger) << name << ": sliding blocks but no \"block\" trigger to set them moving";
    }
}

/// Which props a shipped level holds.
struct Props {
    bool star = false, block = false, blueFace = false, gate = false;
    int headStart = 0;  ///< hits the yellow faces start with, all together
    int faces = 0;      ///< yellow faces

    // Hits per face, so levels with different numbers of faces compare fairly: 6 hits over 3 faces
    // give 2.0. A level without faces gives 0 instead of dividing by zero.
    double headStartAFace() const { return faces ? static_cast<double>(headStart) / faces : 0.0; }
};

// ASSERT macros work only in functions returning void, so a failed load is recorded with EXPECT
// and empty Props are returned.
Props propsOf(int index) {
    Harness h;
    auto def = h.engine().loader().loadByName(LevelRange::sceneName(index));
    EXPECT_TRUE(def.ok()) << def.error().message;
    Props p;
    if (!def.ok()) return p;
    for (const ObjectDef& o : def->objects) {
        // The block prop goes by names starting with "rock"; the object named "block" is the
        // gates' trigger and does not count.
        p.block = p.block || o.name.rfind("rock", 0) == 0;
        for (const BehaviourDef& b : o.behaviours) {
            p.star = p.star || b.className == "Destroyer";
            p.blueFace = p.blueFace || b.className == "changeSprites";
            p.gate = p.gate || b.className == "box_Move";
            if (b.className != "ballMove") continue;
            ++p.faces;
            // `touches` is optional: a face without it adds no hits but is still counted, which
            // lowers the average.
            if (b.fields->json.contains("touches")) p.headStart += b.fields->json.at("touches").get<int>();
        }
    }
    return p;
}

TEST(ShippedLevelDesign, BringsInEachPropOnALevelOfItsOwnAndGivesTheFirstFacesAHeadStart) {
    std::vector<Props> levels;
    for (int i = LevelRange::kFirstIndex; i <= LevelRange::kLastIndex; ++i) levels.push_back(propsOf(i));
    // Adds the four flags as 0 or 1, so 1 means a single kind of prop. Head starts do not count as
    // a kind.
    auto kinds = [](const Props& p) { return int{p.star} + int{p.block} + int{p.blueFace} + int{p.gate}; };
    const std::pair<const char*, bool Props::*> props[] = {
        {"star", &Props::star}, {"block", &Props::block}, {"blue face", &Props::blueFace}, {"gate", &Props::gate}};
    for (const auto& [what, has] : props) {
        // The init-capture is needed because a structured binding cannot be captured by plain name
        // before C++20.
        const auto first = std::find_if(levels.begin(), levels.end(), [has = has](const Props& p) { return p.*has; });
        ASSERT_NE(first, levels.end()) << "no level has a " << what;
        EXPECT_EQ(kinds(*first), 1) << "the first level with a " << what << ", level " << first - levels.begin() + 1
                                    << ", holds other props too";
    }
    EXPECT_GT(levels.front().headStart, 0) << "the first level's faces start with hits taken";
    // Indices 0, 49 and 99 are the 1st, 50th and 100th levels, so the range must hold at least
    // 100. The 50th may equal the first, but the 100th must be strictly lower.
    EXPECT_GE(levels[0].headStartAFace(), levels[49].headStartAFace()) << "head starts shrink";
    EXPECT_GT(levels[0].headStartAFace(), levels[99].headStartAFace());
}

/// Where a level's player ball and faces start, to the hundredth.
std::vector<std::pair<std::string, std::pair<long, long>>> layoutOf(int index) {
    Harness h;
    auto def = h.engine().loader().loadByName(LevelRange::sceneName(index));
    EXPECT_TRUE(def.ok()) << def.error().message;
    std::vector<std::pair<std::string, std::pair<long, long>>> spots;
    if (!def.ok()) return spots;
    // Only Dynamic bodies count, so levels that differ just in fixed blocks share a layout.
    // Rounding makes 1.231 and 1.234 both 123.
    for (const ObjectDef& o : def->objects)
        if (o.body && o.body->type == BodyDef::Type::Dynamic)
            spots.push_back({o.name, {std::lround(o.position.x * 100), std::lround(o.position.y * 100)}});
    // Sorted by name, then position, so the order of objects in the scene cannot make equal
    // layouts look different.
    std::sort(spots.begin(), spots.end());
    return spots;
}

TEST(ShippedLevelDesign, NoTwoLevelsShareALayout) {
    std::vector<std::vector<std::pair<std::string, std::pair<long, long>>>> layouts;
    for (int i = LevelRange::kFirstIndex; i <= LevelRange::kLastIndex; ++i) layouts.push_back(layoutOf(i));
    for (std::size_t a = 0; a < layouts.size(); ++a)
        for (std::size_t b = a + 1; b < layouts.size(); ++b)
            EXPECT_NE(layouts[a], layouts[b]) << "levels " << a + 1 << " and " << b + 1 << " start alike";
}

// Range leaves out its end, hence the + 1 to take in the last level.
INSTANTIATE_TEST_SUITE_P(AllHundred, ShippedLevels, ::testing::Range(LevelRange::kFirstIndex, LevelRange::kLastIndex + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return LevelRange::sceneName(i.param); });

}  // namespace
}  // namespace smile
