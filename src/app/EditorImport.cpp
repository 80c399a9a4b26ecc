/*
 * Starts the level's text in a private game, checks the resulting scene, then walks its objects
 * once and turns each into a field or a prop of the editor's document. An object's behaviours
 * decide what it becomes, and its name, body and sprite decide only where no known behaviour does.
 * Every position passes through placed(), which snaps it to the grid and counts what it changed in
 * the notes that ImportNotes::text() later puts into words. The order of the tests matters: the
 * backdrop, the ball and second portals must be dealt with before the prop chain, and plain blocks
 * come near its end.
 */
#include "app/EditorImport.hpp"

#include <cmath>
#include <optional>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.hpp"
#include "game/Language.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/LevelValidator.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Scene.hpp"
#include "playfield/Breakable.hpp"
#include "playfield/Bumper.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/FaceBall.hpp"
#include "playfield/LaunchPad.hpp"
#include "playfield/Mover.hpp"
#include "playfield/Portal.hpp"
#include "playfield/Spinner.hpp"
#include "playfield/ballMove.hpp"
#include "playfield/box_Move.hpp"
#include "playfield/changeSprites.hpp"

namespace smile {

namespace {

constexpr float kLongBlock = 1.8f;  // wider than this: the long block
constexpr float kQuarterTurn = 45;  // a spinner starting past this is the turned one
constexpr std::string_view kBackdrop = "bg_level";
constexpr float kGrid = 0.5f;       // the editor's grid
constexpr float kSameSize = 0.05f;  // sizes and places this close are the palette's own

// Rounds to the nearest half, ties away from zero: 1.3 gives 1.5, and -0.25 gives -0.5.
float onGrid(float v) { return std::round(v / kGrid) * kGrid; }

Vec2 onGrid(Vec2 at) { return {onGrid(at.x), onGrid(at.y)}; }

/// `at` on the grid; where the grid alone pushed it into a wall or under the HUD, the nearest
/// grid point that fits. A place in the file that does not fit stays (the level's own layout)
/// and is counted: its code cannot be opened elsewhere.
template <class Fits>
Vec2 placed(Vec2 original, const Fits& fits, ImportNotes& notes) {
    // `fits` is asked about candidate centres only, so the caller's test has to know the size of
    // the thing being placed.
    const Vec2 at = onGrid(original);
    // Counted by the plain snap, before any search for a free neighbour. Differences up to 0.025
    // on an axis pass as float noise.
    if (std::abs(at.x - original.x) > kSameSize / 2 || std::abs(at.y - original.y) > kSameSize / 2) ++notes.snapped;
    if (fits(at)) return at;
    // The original place was already bad, so no neighbour is searched and the snapped point is
    // kept.
    if (!fits(original)) {
        ++notes.blocked;
        return at;
    }
    // Tries the grid points around `at` and measures from the original place, not from `at`. With
    // x = 1.2 snapped to 1.0 and blocked, 1.5 (0.3 away) beats 0.5 (0.7 away). On a tie the first
    // one found stays.
    std::optional<Vec2> best;
    float bestDistance = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const Vec2 moved{at.x + static_cast<float>(dx) * kGrid, at.y + static_cast<float>(dy) * kGrid};
            const float distance = std::hypot(moved.x - original.x, moved.y - original.y);
            if (fits(moved) && (!best || distance < bestDistance)) {
                best = moved;
                bestDistance = distance;
            }
        }
    // No neighbour fits either: the snapped point is used after all and counted as blocked.
    if (!best) ++notes.blocked;
    return best.value_or(at);
}

bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) <= kSameSize && std::abs(a.y - b.y) <= kSameSize; }

// Parts of the field itself, which must neither become blocks nor be counted as left out.
bool fixedPart(const std::string& name) {
    return name.starts_with("wall") || name == "background" || name == "aimSurface";
}

}  // namespace

// Joins the counts above zero with commas, so two resized blocks and three snapped things read
// "blocks resized: 2, moved onto the grid: 3" before translation. With nothing to tell, the frame
// sentence is dropped too and the result is empty.
std::string ImportNotes::text() const {
    std::string out;
    auto part = [&out](int n, const char* text) {
        if (n > 0) out += (out.empty() ? "" : ", ") + fillIn(tr(text), "n", std::to_string(n));
    };
    part(resized, "blocks resized: {n}");
    part(twinMoved, "portal twins moved: {n}");
    part(snapped, "moved onto the grid: {n}");
    part(left, "left out: {n}");
    part(blocked, "in a wall or under the HUD: {n}");
    return out.empty() ? out : fillIn(tr("the palette's nearest: {changes}"), "changes", out);
}

Result<EditorDocument> EditorImport::read(const std::string& path, ImportNotes* notesOut) {
    ImportNotes notes;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot read the file"};
    std::ostringstream text;
    text << in.rdbuf();
    // A shipped level's file is read as that level (its ball group says what it tests), any
    // other as a player's own.
    const std::string stem = std::filesystem::path(path).stem().string();
    Game game;
    if (Status s = game.startText(text.str(), path, levelNumberFromScene(stem) ? stem : kPlayerLevelScene); !s) return s.error();
    // Refers into `game`, which must stay alive through the loop. The document takes values only,
    // so it can outlive both.
    const Scene& scene = *game.engine().scene();
    if (Status s = LevelValidator::check(scene, path); !s) return s.error();

    EditorDocument doc;
    // The budget is shared state that starting the level has set, so it is read after startText.
    // Values outside the editor's range are pulled to its nearest end.
    doc.budget = std::clamp(static_cast<int>(shared::DragBall::chance), 1, EditorDocument::kMostBudget);
    // Ids of portals already covered by a pair. Whichever portal of a pair comes first in the
    // scene becomes the prop, and the other is skipped when the loop reaches it.
    std::vector<ObjectId> twins;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        const Vec3 p3 = o->position();
        const Vec2 at{p3.x, p3.y};
        const SpriteRenderer* sprite = o->spriteRenderer();
        if (o->name() == "background" && sprite && sprite->shown.asset.starts_with(kBackdrop)) {
            // atoi gives 0 when no number follows the prefix, which fails the range check and
            // leaves the document's default background.
            const int n = std::atoi(sprite->shown.asset.c_str() + kBackdrop.size());
            if (n >= 1 && n <= EditorDocument::kBackgrounds) doc.background = n;
            continue;
        }
        if (o->behaviour<DragBall>()) {
            doc.player = placed(at, [](Vec2 a) { return FieldLayout::fits(a, {FieldLayout::kPlayerSize, FieldLayout::kPlayerSize}); },
                                notes);
            continue;
        }
        if (std::find(twins.begin(), twins.end(), o->id()) != twins.end()) continue;
        std::optional<Placed> p;
        if (const auto* face = o->behaviour<ballMove>()) {
            p = Placed{PropKind::Face, at, false, face->touches};
        } else if (o->behaviour<changeSprites>()) {
            p = Placed{PropKind::BlueFace, at};
        } else if (o->behaviour<Destroyer>()) {
            p = Placed{PropKind::Star, at};
        } else if (const auto* gate = o->behaviour<box_Move>()) {
            // Turned means the travel is more vertical than horizontal: from (2, 1) to (2, 4) is 3
            // against 0, so turned. An equal split counts as horizontal. Movers below follow the
            // same rule.
            p = Placed{PropKind::Gate, at, std::abs(gate->endPos.y - at.y) > std::abs(gate->endPos.x - at.x)};
        } else if (o->behaviour<Bumper>()) {
            p = Placed{PropKind::Bumper, at};
        } else if (o->behaviour<Breakable>()) {
            p = Placed{PropKind::Breakable, at};
        } else if (const auto* portal = o->behaviour<Portal>()) {
            p = Placed{PropKind::PortalPair, at};
            twins.insert(twins.end(), portal->partner.ids.begin(), portal->partner.ids.end());
            // A twin straight below is the turned pair's; anywhere else it goes three units on.
            for (const auto& other : scene.objects())
                if (!portal->partner.ids.empty() && other->id() == portal->partner.ids.front()) {
                    const Vec2 twin{other->position().x, other->position().y};
                    Placed turned = *p;
                    turned.turned = true;
                    // The twin is compared with where the palette would put it for either
                    // orientation. If neither matches, the pair stays unturned and is counted as
                    // moved.
                    if (near(twin, EditorDocument::twinOf(turned))) p = turned;
                    else if (!near(twin, EditorDocument::twinOf(*p))) ++notes.twinMoved;
                }
        } else if (const auto* mover = o->behaviour<Mover>()) {
            p = Placed{PropKind::Mover, at, std::abs(mover->endPos.y - at.y) > std::abs(mover->endPos.x - at.x)};
        } else if (const auto* pad = o->behaviour<LaunchPad>()) {
            p = Placed{PropKind::LaunchPad, at, pad->launch.x < 0};
        } else if (const auto* spinner = o->behaviour<Spinner>()) {
            // The remainder folds the angle into -90 to 90, since half a turn looks the same: 170
            // becomes -10 and is not turned, 90 stays 90 and is. Exactly 45 is not turned.
            p = Placed{PropKind::Spinner, at, std::abs(std::remainder(spinner->startAngle, 180.0f)) > kQuarterTurn};
        } else if (o->name() == "block" && o->body() && o->body()->isSensor()) {
            p = Placed{PropKind::GatePad, at};
        } else if (o->body() && !o->body()->isSensor() && sprite && o->behaviours().empty() && !fixedPart(o->name())) {
            // A solid body with a sprite and no behaviours is a plain block. Taller than wide
            // makes it the tall one; otherwise a width of 2 gives the long block and 1.5 the small
            // one.
            const Vec2 s = sprite->size;
            p = s.y > s.x ? Placed{PropKind::BlockTall, at} : Placed{s.x > kLongBlock ? PropKind::BlockLong : PropKind::BlockSmall, at};
            if (!near(s, EditorDocument::sizeOf(*p))) ++notes.resized;
        } else if (o->body() && !o->body()->isSensor() && !fixedPart(o->name())) {
            // Only solid things are counted here; sensors and objects without a body pass
            // silently.
            ++notes.left;
        }
        if (!p) continue;
        // The fit depends on the whole prop, so kind and turn must be settled by now. Each
        // candidate is tried on a copy.
        p->at = placed(p->at, [&p](Vec2 a) { Placed q = *p; q.at = a; return EditorDocument::fits(q); }, notes);
        doc.props.push_back(*p);
    }
    // Reached only on success: after an error return the caller's notes are untouched.
    if (notesOut) *notesOut = notes;
    return doc;
}

}  // namespace smile
