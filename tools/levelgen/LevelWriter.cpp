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
constexpr int kFirstLevel = 0;

// Draw order: pads under everything, faces under the player.
constexpr int kPadOrder = -1;
constexpr int kPropOrder = 0;
constexpr int kFaceOrder = 1;

double tidy(float v) { return std::round(v * kGrid) / kGrid; }
Json xy(Vec2 v) { return Json::array({tidy(v.x), tidy(v.y)}); }
Json xyz(Vec2 v) { return Json::array({tidy(v.x), tidy(v.y), 0}); }

Json sprite(const std::string& asset, Vec2 size, int order) {
    return Json{{"asset", asset}, {"size", xy(size)}, {"order", order}};
}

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

Json obstacle(const PlacedBox& b) {
    return Json{{"name", b.name},
                {"position", xyz(b.position)},
                {"sprite", sprite("obstacle", b.size, kPropOrder)},
                {"body", {{"type", "static"}, {"shape", "box"}, {"size", xy(b.size)},
                          {"restitution", kBlockRestitution}}}};
}

Json gate(const PlacedGate& g) {
    return Json{{"name", g.name},
                {"position", xyz(g.position)},
                {"sprite", sprite("block_slide", g.size, kPropOrder)},
                {"body", {{"type", "kinematic"}, {"shape", "box"}, {"size", xy(g.size)},
                          {"restitution", kGateRestitution}}},
                {"behaviours", {{"box_Move", {{"endPos", xy(g.endPos)}}}}}};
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
    for (const PlacedFace& f : content.faces) balls.push_back(f.name);
    objects.push_back({{"name", "levelManager"}, {"behaviours", {{"gameMnanger", {{"balls", balls}}}}}});
    objects.push_back({{"name", "player"},
                       {"position", xyz(content.player)},
                       {"behaviours", {{"DragBall", {{"chances", chances}}}}}});

    for (const PlacedFace& f : content.faces) objects.push_back(face(f, plan.faceRestitution));
    if (content.trigger) objects.push_back(trigger(*content.trigger));
    for (const PlacedGate& g : content.gates) objects.push_back(gate(g));
    for (const PlacedBox& b : content.obstacles) objects.push_back(obstacle(b));
    for (std::size_t i = 0; i < content.stars.size(); ++i)
        objects.push_back(star("star" + std::to_string(i + 1), content.stars[i]));
    // The very first level shows how a shot is made, dragging towards the first face.
    if (plan.index == kFirstLevel && !content.faces.empty())
        objects.push_back({{"name", "firstShotHint"},
                           {"behaviours", {{"FirstShotHint", {{"hintHand", "hint_hand"}, {"towards", xy(content.faces.front().position)}}}}}});

    std::ostringstream out;
    out << "{\n  \"prefabs\": [\"level\", \"hudWalls\"],\n  \"objects\": [\n";
    for (std::size_t i = 0; i < objects.size(); ++i)
        out << "    " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    return out.str();
}

}  // namespace smile::levelgen
