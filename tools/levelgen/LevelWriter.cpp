/*
 * Builds a level's scene text from its plan and its layout. Small helpers each turn one placed
 * thing into an ordered JSON object, and sceneText gathers these in a list, patches to prefab
 * objects first and the level's own objects after them. Positions and sizes taken from the layout
 * pass through tidy, so the text holds short decimals. The props come from the content alone; the
 * plan supplies just the background, the face restitution and the level index. Nothing here
 * touches the disk: the caller writes the returned string.
 */
#include "levelgen/LevelWriter.hpp"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace smile::levelgen {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kGrid = 100;  // positions and sizes are written to the hundredth
constexpr float kBlockRestitution = 0.5f;
constexpr float kGateRestitution = 0.4f;
// Zero-based like plan.index, so this is the scene with suffix 00.
constexpr int kFirstLevel = 0;
constexpr float kBumperKick = 6;
constexpr float kPortalLook = 2.4f;  // the swirl is drawn a little wider than its mouth
constexpr float kPortalCooldown = 0.5f;
constexpr float kPi = 3.14159265f;

// Draw order: pads under everything, faces under the player.
constexpr int kPadOrder = -1;
constexpr int kPropOrder = 0;
constexpr int kFaceOrder = 1;

// Works in double because kGrid is one: 0.55f widens to about 0.5500000119, rounds to 55 and comes
// back as the double that prints as 0.55. Dividing in float would bring the long tail back into
// the file.
double tidy(float v) { return std::round(v * kGrid) / kGrid; }
Json xy(Vec2 v) { return Json::array({tidy(v.x), tidy(v.y)}); }
Json xyz(Vec2 v) { return Json::array({tidy(v.x), tidy(v.y), 0}); }

// `size` is the full width and height, so callers with a radius pass twice its value.
Json sprite(const std::string& asset, Vec2 size, int order) {
    return Json{{"asset", asset}, {"size", xy(size)}, {"order", order}};
}

// Tested faces and decoys differ in two things here: the prefix of the sprite names and the
// behaviour that receives the fields. The restitution is rounded too, so a plan value of about
// 0.549 on index 50 is written as 0.55.
Json face(const PlacedFace& f, float restitution) {
    const std::string look = f.decoy ? "face2_" : "face_";
    Json fields{{"present", look + "present"}, {"vAngry", look + "vangry"}, {"angry", look + "angry"},
                {"cry", look + "cry"},         {"smile", look + "smile"},   {"happy", look + "happy"},
                {"particleEffects", "hitBurst"}};
    // A head start: the face has taken these hits already and shows it on its first touch.
    if (f.touches > 0) fields["touches"] = f.touches;
    // Every face carries "Balls", so faces knocked into one another count as hits.
    return Json{{"name", f.name},
                {"tag", "Balls"},
                {"position", xyz(f.position)},
                {"sprite", sprite(look + "present", {2 * f.radius, 2 * f.radius}, kFaceOrder)},
                {"body", {{"type", "dynamic"}, {"shape", "circle"}, {"radius", tidy(f.radius)},
                          {"restitution", tidy(restitution)}}},
                {"behaviours", {{f.decoy ? "changeSprites" : "ballMove", fields}}}};
}

// A box with iceHits above zero becomes a breakable block, any other a plain one. The ice name
// keeps what follows the first four characters, so "rock2" turns into "ice2"; a name shorter than
// "rock" would make substr throw.
Json obstacle(const PlacedBox& b) {
    if (b.iceHits > 0)
        return Json{{"name", "ice" + b.name.substr(std::string("rock").size())},
                    {"position", xyz(b.position)},
                    {"sprite", sprite("breakable", b.size, kPropOrder)},
                    {"body", {{"type", "static"}, {"shape", "box"}, {"size", xy(b.size)},
                              {"restitution", kBlockRestitution}}},
                    {"behaviours", {{"Breakable", {{"hits", b.iceHits}, {"boom", "iceBurst"}}}}}};
    return Json{{"name", b.name},
                {"position", xyz(b.position)},
                {"sprite", sprite("obstacle", b.size, kPropOrder)},
                {"body", {{"type", "static"}, {"shape", "box"}, {"size", xy(b.size)},
                          {"restitution", kBlockRestitution}}}};
}

// The body is kinematic, unlike the static blocks, because box_Move has an endPos to bring it to.
Json gate(const PlacedGate& g) {
    return Json{{"name", g.name},
                {"position", xyz(g.position)},
                {"sprite", sprite("block_slide", g.size, kPropOrder)},
                {"body", {{"type", "kinematic"}, {"shape", "box"}, {"size", xy(g.size)},
                          {"restitution", kGateRestitution}}},
                {"behaviours", {{"box_Move", {{"endPos", xy(g.endPos)}}}}}};
}

Json bumper(const std::string& name, Vec2 p) {
    const float r = LevelLayout::kBumperRadius;
    return Json{{"name", name},
                {"position", xyz(p)},
                {"sprite", sprite("bumper", {2 * r, 2 * r}, kPropOrder)},
                {"body", {{"type", "static"}, {"shape", "circle"}, {"radius", r}, {"restitution", kBlockRestitution}}},
                {"behaviours", {{"Bumper", {{"kick", kBumperKick}, {"lit", "bumper_lit"}}}}}};
}

// Writes one mouth of a pair; `partner` must be the exact name of the other mouth's object. The
// body is a sensor, so it reports a touch without pushing the ball back.
Json portal(const std::string& name, const std::string& partner, Vec2 p, const char* look) {
    const float r = LevelLayout::kPortalRadius;
    return Json{{"name", name},
                {"position", xyz(p)},
                {"sprite", sprite(look, {kPortalLook * r, kPortalLook * r}, kPadOrder)},
                {"body", {{"type", "static"}, {"shape", "circle"}, {"radius", r}, {"sensor", true}}},
                {"behaviours", {{"Portal", {{"partner", Json::array({partner})}, {"cooldown", kPortalCooldown}}}}}};
}

Json pad(const std::string& name, const LevelContent::Pad& p) {
    // Counter-clockwise from east in steps of 45 degrees; the index arithmetic below relies on
    // this order.
    static const char* kLooks[] = {"launchpad_e", "launchpad_ne", "launchpad_n", "launchpad_nw",
                                   "launchpad_w", "launchpad_sw", "launchpad_s", "launchpad_se"};
    // atan2 gives -pi to pi, so this runs from -4 to 4 eighths of a turn.
    const float eighth = std::atan2(p.launch.y, p.launch.x) / (kPi / 4);
    // Adding 8 before the remainder keeps the index from going negative: a launch of (0, -3) gives
    // -2, then 6, which is "launchpad_s". Both -4 and 4 land on 4, west.
    const int look = (static_cast<int>(std::lround(eighth)) + 8) % 8;
    const float r = LevelLayout::kPadRadius;
    return Json{{"name", name},
                {"position", xyz(p.at)},
                {"sprite", sprite(kLooks[look], {2 * r, 2 * r}, kPadOrder)},
                {"body", {{"type", "static"}, {"shape", "circle"}, {"radius", r}, {"sensor", true}}},
                {"behaviours", {{"LaunchPad", {{"launch", xy(p.launch)}}}}}};
}

Json star(const std::string& name, Vec2 p) {
    const Vec2 size{2 * LevelLayout::kStarRadius, 2 * LevelLayout::kStarRadius};
    return Json{{"name", name},
                {"position", xyz(p)},
                {"sprite", sprite("star", size, kPropOrder)},
                {"body", {{"type", "static"}, {"shape", "circle"}, {"radius", LevelLayout::kStarRadius},
                          {"sensor", true}}},
                {"behaviours", {{"Destroyer", {{"boom", "starBurst"}}}}}};
}

Json trigger(Vec2 p) {
    const Vec2 size{LevelLayout::kTriggerSide, LevelLayout::kTriggerSide};
    // The name is what the player ball looks for.
    return Json{{"name", "block"},
                {"position", xyz(p)},
                {"sprite", sprite("block_trigger", size, kPadOrder)},
                {"body", {{"type", "static"}, {"shape", "box"}, {"size", xy(size)}, {"sensor", true}}}};
}

}  // namespace

std::string LevelWriter::sceneText(const LevelPlan& plan, const LevelContent& content, int chances) {
    std::vector<Json> objects;
    // Patches onto the prefab's objects first.
    objects.push_back({{"name", "background"}, {"sprite", {{"asset", plan.background}}}});
    Json balls = Json::array();
    // Decoys are listed too, in the order of content.faces; the plan's startTouches follow that
    // same order, tested faces first.
    for (const PlacedFace& f : content.faces) balls.push_back(f.name);
    objects.push_back({{"name", "levelManager"}, {"behaviours", {{"gameMnanger", {{"balls", balls}}}}}});
    // The player already exists in the prefab, so only its place and shots are given. setBudget in
    // main.cpp looks for the exact text "DragBall":{"chances":N}, the form dump() gives this
    // single field; another key beside it would no longer match.
    objects.push_back({{"name", "player"},
                       {"position", xyz(content.player)},
                       {"behaviours", {{"DragBall", {{"chances", chances}}}}}});

    for (const PlacedFace& f : content.faces) objects.push_back(face(f, plan.faceRestitution));
    if (content.trigger) objects.push_back(trigger(*content.trigger));
    for (const PlacedGate& g : content.gates) objects.push_back(gate(g));
    for (const PlacedBox& b : content.obstacles) objects.push_back(obstacle(b));
    for (std::size_t i = 0; i < content.bumpers.size(); ++i)
        objects.push_back(bumper("bumper" + std::to_string(i + 1), content.bumpers[i]));
    // Each pair makes two objects that name each other: the first is portal1a at the mouth and
    // portal1b at the exit.
    for (std::size_t i = 0; i < content.portals.size(); ++i) {
        const std::string a = "portal" + std::to_string(i + 1) + "a", b = "portal" + std::to_string(i + 1) + "b";
        objects.push_back(portal(a, b, content.portals[i].mouth, "portal_blue"));
        objects.push_back(portal(b, a, content.portals[i].exit, "portal_orange"));
    }
    for (std::size_t i = 0; i < content.pads.size(); ++i)
        objects.push_back(pad("launch" + std::to_string(i + 1), content.pads[i]));
    for (std::size_t i = 0; i < content.stars.size(); ++i)
        objects.push_back(star("star" + std::to_string(i + 1), content.stars[i]));
    // The very first level shows how a shot is made, dragging towards the first face.
    if (plan.index == kFirstLevel && !content.faces.empty())
        objects.push_back({{"name", "firstShotHint"},
                           {"behaviours", {{"FirstShotHint", {{"hintHand", "hint_hand"}, {"towards", xy(content.faces.front().position)}}}}}});

    std::ostringstream out;
    out << "{\n  \"prefabs\": [\"level\", \"hudWalls\"],\n  \"objects\": [\n";
    // dump() without an indent keeps an object on one line. The last one gets no comma, which JSON
    // forbids there; the three patches above mean the list is never empty.
    for (std::size_t i = 0; i < objects.size(); ++i)
        out << "    " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    return out.str();
}

}  // namespace smile::levelgen
