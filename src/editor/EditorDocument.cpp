/*
 * Turns an edited level into the JSON text of a scene, and tells whether its pieces fit the field.
 * The prop table gives each kind's picture and unturned size; turning swaps the sides, and the fit
 * test and the scene both start from that. Second spots, such as a portal's twin or a mover's far
 * end, are not stored but worked out from the prop's place and turn. Writing the scene checks
 * nothing, so a caller who needs a level that fits has to ask separately.
 */
#include "editor/EditorDocument.hpp"

#include <cstdio>

namespace smile {

namespace {

constexpr float kPortalGap = 3;   // world units from one portal of a pair to its twin
constexpr float kMoverReach = 3;  // a mover's far end, along its way
constexpr float kPadThrow = 8;    // a launch pad's throw, world units per second

// Members only, without the outer braces, so that the caller can add `touches` after them before
// closing the object.
const char* const kFaceLooks =
    R"("present":"face_present","vAngry":"face_vangry","angry":"face_angry","cry":"face_cry","smile":"face_smile","happy":"face_happy","particleEffects":"hitBurst")";
const char* const kBlueLooks =
    R"("present":"face2_present","vAngry":"face2_vangry","angry":"face2_angry","cry":"face2_cry","smile":"face2_smile","happy":"face2_happy","particleEffects":"hitBurst")";

// Two decimals are all that reaches the scene: a radius of 0.525 or a place of 1.001 is rounded on
// the way out.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string pos(Vec2 p) { return "[" + num(p.x) + "," + num(p.y) + ",0]"; }
std::string pair(Vec2 p) { return "[" + num(p.x) + "," + num(p.y) + "]"; }

// Joins ready-made JSON. `body` and `behaviours` must be whole JSON values, and nothing is
// escaped, so names and assets must hold no quotes or backslashes. An empty tag, body or
// behaviours leaves its key out altogether.
std::string object(const std::string& name, const std::string& tag, Vec2 at, const std::string& asset, Vec2 size,
                   int order, const std::string& body, const std::string& behaviours) {
    std::string o = R"({"name":")" + name + "\"";
    if (!tag.empty()) o += R"(,"tag":")" + tag + "\"";
    o += R"(,"position":)" + pos(at) + R"(,"sprite":{"asset":")" + asset + R"(","size":)" + pair(size) +
         R"(,"order":)" + std::to_string(order) + "}";
    if (!body.empty()) o += R"(,"body":)" + body;
    if (!behaviours.empty()) o += R"(,"behaviours":)" + behaviours;
    return o + "}";
}

// `extra` goes in straight after the last member, so it has to begin with its own comma, as in
// `,"restitution":0.5`.
std::string box(const char* type, Vec2 size, const std::string& extra = "") {
    return R"({"type":")" + std::string(type) + R"(","shape":"box","size":)" + pair(size) + extra + "}";
}

std::string circle(const char* type, float radius, const std::string& extra = "") {
    return R"({"type":")" + std::string(type) + R"(","shape":"circle","radius":)" + num(radius) + extra + "}";
}

}  // namespace

// Built on the first call and shared afterwards, so references into it stay good. Sizes are those
// of an unturned prop.
const std::vector<PropInfo>& propTable() {
    static const std::vector<PropInfo> table = {
        {PropKind::Face, "tool_face", "face_present", {1.1f, 1.1f}},
        {PropKind::BlueFace, "tool_blueface", "face2_present", {1.04f, 1.04f}},
        {PropKind::BlockSmall, "tool_block", "obstacle", {1.2f, 0.4f}},
        {PropKind::BlockLong, "tool_longblock", "obstacle", {2.4f, 0.4f}},
        {PropKind::BlockTall, "tool_post", "obstacle", {0.4f, 1.9f}},
        {PropKind::Star, "tool_star", "star", {0.7f, 0.7f}},
        {PropKind::Gate, "tool_gate", "block_slide", {2.5f, 0.3f}},
        {PropKind::GatePad, "tool_gatepad", "block_trigger", {0.9f, 0.9f}},
        {PropKind::Bumper, "tool_bumper", "bumper", {1.2f, 1.2f}},
        {PropKind::Breakable, "tool_breakable", "breakable", {1.2f, 1.2f}},
        {PropKind::PortalPair, "tool_portal", "portal_blue", {1.2f, 1.2f}},
        {PropKind::Mover, "tool_mover", "mover", {2.0f, 0.5f}},
        {PropKind::LaunchPad, "tool_launchpad", "launchpad_ne", {1.0f, 1.0f}},
        {PropKind::Spinner, "tool_spinner", "spinner", {3.0f, 0.35f}},
    };
    return table;
}

const PropInfo& propInfo(PropKind kind) {
    for (const PropInfo& p : propTable())
        if (p.kind == kind) return p;
    // A kind without a row gets the first one, the yellow face, so a new kind needs its row in the
    // table to get its own picture and size.
    return propTable().front();
}

// `at` is the middle of the prop. A 1.2 by 0.4 block at (2, 0) covers x from 1.4 to 2.6 and y from
// -0.2 to 0.2. Touching the edge of the inside area still fits; crossing it does not.
bool FieldLayout::fits(Vec2 at, Vec2 size) {
    const Rect r{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
    if (r.x < kInside.x || r.y < kInside.y || r.x + r.w > kInside.x + kInside.w || r.y + r.h > kInside.y + kInside.h)
        return false;
    // Two boxes overlap only when they do so on both axes. The comparisons are strict, so a prop
    // may lie edge to edge with a HUD box.
    for (Rect hud : kHudBoxes)
        if (r.x < hud.x + hud.w && hud.x < r.x + r.w && r.y < hud.y + hud.h && hud.y < r.y + r.h) return false;
    return true;
}

// With a gap of 3, a pair at (2, 0) has its twin at (5, 0), or at (2, -3) when turned.
Vec2 EditorDocument::twinOf(const Placed& p) {
    return p.turned ? Vec2{p.at.x, p.at.y - kPortalGap} : Vec2{p.at.x + kPortalGap, p.at.y};
}

// A portal pair is stored as one prop but takes two places, and both must fit. The far ends of
// gates and movers are not part of this test.
bool EditorDocument::fits(const Placed& p) {
    if (!FieldLayout::fits(p.at, sizeOf(p))) return false;
    return p.kind != PropKind::PortalPair || FieldLayout::fits(twinOf(p), sizeOf(p));
}

// Besides room for the player and each prop, a level needs at least one yellow face. Blue ones do
// not count, just as they are left out of the manager's list of balls in sceneText(). A level
// without props therefore fails.
bool EditorDocument::fitsTheField() const {
    if (!FieldLayout::fits(player, {FieldLayout::kPlayerSize, FieldLayout::kPlayerSize})) return false;
    bool face = false;
    for (const Placed& p : props) {
        if (!fits(p)) return false;
        face = face || p.kind == PropKind::Face;
    }
    return face;
}

// Exact comparison: places 1.001 and 1.002 differ here, though both are written to the scene as
// 1.00.
bool sameSpot(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

bool Placed::operator==(const Placed& o) const {
    // Only a yellow face has hits to take.
    return kind == o.kind && sameSpot(at, o.at) && turned == o.turned && (kind != PropKind::Face || touches == o.touches);
}

// The props are compared in order, so the same pieces placed in another order make a different
// document.
bool EditorDocument::operator==(const EditorDocument& o) const {
    return sameSpot(player, o.player) && props == o.props && budget == o.budget && background == o.background;
}

// One yellow face, unturned and with 2 touches, so that a new level already has the face
// fitsTheField() asks for.
EditorDocument EditorDocument::starter() {
    EditorDocument d;
    d.props.push_back({PropKind::Face, {2, 0}, false, 2});
    return d;
}

// A turn is a quarter turn: the 0.4 by 1.9 post becomes 1.9 by 0.4, and square props stay as they
// are.
Vec2 EditorDocument::sizeOf(const Placed& p) {
    const Vec2 s = propInfo(p.kind).size;
    return p.turned ? Vec2{s.y, s.x} : s;
}

std::string EditorDocument::sceneText() const {
    std::vector<std::string> objects, faces;
    // The background has to go in first: the manager and the player are later inserted by
    // position, right behind it.
    objects.push_back(R"({"name":"background","sprite":{"asset":"bg_level)" + std::to_string(background) + R"("}})");
    int n = 0;
    std::string gates;
    for (const Placed& p : props) {
        // One count runs over all kinds, so a face, a block and a star become face1, rock2 and
        // star3. Names stay distinct, but they change when an earlier prop is removed.
        const std::string id = std::to_string(++n);
        const Vec2 size = sizeOf(p);
        const char* asset = propInfo(p.kind).asset;
        switch (p.kind) {
            case PropKind::Face:
                // The name is kept for the manager's list of balls and must match the object's own
                // name.
                faces.push_back("face" + id);
                objects.push_back(object("face" + id, "Balls", p.at, asset, size, 1, circle("dynamic", size.x / 2, R"(,"restitution":0.64)"),
                                         R"({"ballMove":{)" + std::string(kFaceLooks) + R"(,"touches":)" + std::to_string(p.touches) + "}}"));
                break;
            case PropKind::BlueFace:
                objects.push_back(object("blue" + id, "Balls", p.at, asset, size, 1, circle("dynamic", size.x / 2, R"(,"restitution":0.59)"),
                                         R"({"changeSprites":{)" + std::string(kBlueLooks) + "}}"));
                break;
            case PropKind::BlockSmall:
            case PropKind::BlockLong:
            case PropKind::BlockTall:
                objects.push_back(object("rock" + id, "", p.at, asset, size, 0, box("static", size, R"(,"restitution":0.5)"), ""));
                break;
            case PropKind::Star:
                objects.push_back(object("star" + id, "", p.at, asset, size, 0, circle("static", size.x / 2, R"(,"sensor":true)"),
                                         R"({"Destroyer":{"boom":"starBurst"}})"));
                break;
            case PropKind::Gate: {
                // An open gate has moved by its own length plus 0.3, so it clears the place it
                // closed: 2.5 + 0.3 = 2.8 along x. When turned, size.y is the 2.5, and it moves as
                // far along y.
                const Vec2 end = p.turned ? Vec2{p.at.x, p.at.y + size.y + 0.3f} : Vec2{p.at.x + size.x + 0.3f, p.at.y};
                objects.push_back(object("gate" + id, "", p.at, asset, size, 0, box("kinematic", size, R"(,"restitution":0.4)"),
                                         R"({"box_Move":{"endPos":)" + pair(end) + "}}"));
                break;
            }
            case PropKind::GatePad:
                // The rules know the gates' pad by its name.
                objects.push_back(object("block", "", p.at, asset, size, -1, box("static", size, R"(,"sensor":true)"), ""));
                break;
            case PropKind::Bumper:
                objects.push_back(object("bumper" + id, "", p.at, asset, size, 0, circle("static", size.x / 2, R"(,"restitution":0.5)"),
                                         R"({"Bumper":{"kick":6,"lit":"bumper_lit"}})"));
                break;
            case PropKind::Breakable:
                objects.push_back(object("ice" + id, "", p.at, asset, size, 0, box("static", size, R"(,"restitution":0.5)"),
                                         R"({"Breakable":{"hits":3,"boom":"iceBurst"}})"));
                break;
            case PropKind::PortalPair: {
                const Vec2 twin = twinOf(p);
                // Each portal names the other as its partner, so the "a" and "b" endings must
                // agree between the two objects.
                objects.push_back(object("portal" + id + "a", "", p.at, "portal_blue", size, -1, circle("static", 0.5f, R"(,"sensor":true)"),
                                         R"({"Portal":{"partner":["portal)" + id + R"(b"]}})"));
                objects.push_back(object("portal" + id + "b", "", twin, "portal_orange", size, -1, circle("static", 0.5f, R"(,"sensor":true)"),
                                         R"({"Portal":{"partner":["portal)" + id + R"(a"]}})"));
                break;
            }
            case PropKind::Mover: {
                const Vec2 end = p.turned ? Vec2{p.at.x, p.at.y + kMoverReach} : Vec2{p.at.x + kMoverReach, p.at.y};
                // The size is already swapped for a turned mover, and the picture is changed to
                // match it.
                objects.push_back(object("mover" + id, "", p.at, p.turned ? "mover_v" : "mover", size, 0, box("kinematic", size),
                                         R"({"Mover":{"endPos":)" + pair(end) + R"(,"speed":2}})"));
                break;
            }
            case PropKind::LaunchPad: {
                // The throw is 8 on each axis, so its full speed is about 11.3. Turning mirrors it
                // from (8, 8) to (-8, 8), and the picture follows.
                const Vec2 throwAt = p.turned ? Vec2{-kPadThrow, kPadThrow} : Vec2{kPadThrow, kPadThrow};
                objects.push_back(object("pad" + id, "", p.at, p.turned ? "launchpad_nw" : "launchpad_ne", propInfo(p.kind).size, -1,
                                         circle("static", 0.5f, R"(,"sensor":true)"), R"({"LaunchPad":{"launch":)" + pair(throwAt) + "}}"));
                break;
            }
            case PropKind::Spinner:
                // The spinner keeps its unturned size because the start angle does the turning;
                // swapping the sides as well would undo it.
                objects.push_back(object("spinner" + id, "", p.at, asset, propInfo(p.kind).size, 0, box("kinematic", propInfo(p.kind).size),
                                         std::string(R"({"Spinner":{"turnSpeed":90,"startAngle":)") + (p.turned ? "90" : "0") + "}}"));
                break;
        }
    }
    // Quotes the names and puts a comma before each but the first: "face1","face3". Without yellow
    // faces the list is empty.
    std::string balls;
    for (const std::string& f : faces) balls += (balls.empty() ? "\"" : ",\"") + f + "\"";
    // Done after the loop, when the faces are known. The manager goes to place 1 and then the
    // player to place 2, which gives background, manager, player, props; the second position
    // relies on the first insert.
    objects.insert(objects.begin() + 1, R"({"name":"levelManager","behaviours":{"gameMnanger":{"balls":[)" + balls + "]}}}");
    objects.insert(objects.begin() + 2, R"({"name":"player","position":)" + pos(player) + R"(,"behaviours":{"DragBall":{"chances":)" +
                                            std::to_string(budget) + "}}}");
    std::string text = "{\n  \"prefabs\": [\"level\", \"hudWalls\"],\n  \"objects\": [\n";
    // JSON allows no comma after the last element, so the last object gets only a line break.
    for (std::size_t i = 0; i < objects.size(); ++i) text += "    " + objects[i] + (i + 1 < objects.size() ? ",\n" : "\n");
    return text + "  ]\n}\n";
}

}  // namespace smile
