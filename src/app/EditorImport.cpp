#include "app/EditorImport.hpp"

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.hpp"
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

bool fixedPart(const std::string& name) {
    return name.starts_with("wall") || name == "background" || name == "aimSurface";
}

}  // namespace

Result<EditorDocument> EditorImport::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot read the file"};
    std::ostringstream text;
    text << in.rdbuf();
    // A shipped level's file is read as that level (its ball group says what it tests), any
    // other as a player's own.
    const std::string stem = std::filesystem::path(path).stem().string();
    Game game;
    if (Status s = game.startText(text.str(), path, levelNumberFromScene(stem) ? stem : kPlayerLevelScene); !s) return s.error();
    const Scene& scene = *game.engine().scene();
    if (Status s = LevelValidator::check(scene, path); !s) return s.error();

    EditorDocument doc;
    doc.budget = std::clamp(static_cast<int>(shared::DragBall::chance), 1, EditorDocument::kMostBudget);
    std::vector<ObjectId> twins;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        const Vec3 p3 = o->position();
        const Vec2 at{p3.x, p3.y};
        const SpriteRenderer* sprite = o->spriteRenderer();
        if (o->name() == "background" && sprite && sprite->shown.asset.starts_with(kBackdrop)) {
            const int n = std::atoi(sprite->shown.asset.c_str() + kBackdrop.size());
            if (n >= 1 && n <= EditorDocument::kBackgrounds) doc.background = n;
            continue;
        }
        if (o->behaviour<DragBall>()) {
            doc.player = at;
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
            p = Placed{PropKind::Gate, at, std::abs(gate->endPos.y - at.y) > std::abs(gate->endPos.x - at.x)};
        } else if (o->behaviour<Bumper>()) {
            p = Placed{PropKind::Bumper, at};
        } else if (o->behaviour<Breakable>()) {
            p = Placed{PropKind::Breakable, at};
        } else if (const auto* portal = o->behaviour<Portal>()) {
            p = Placed{PropKind::PortalPair, at};
            twins.insert(twins.end(), portal->partner.ids.begin(), portal->partner.ids.end());
        } else if (const auto* mover = o->behaviour<Mover>()) {
            p = Placed{PropKind::Mover, at, std::abs(mover->endPos.y - at.y) > std::abs(mover->endPos.x - at.x)};
        } else if (const auto* pad = o->behaviour<LaunchPad>()) {
            p = Placed{PropKind::LaunchPad, at, pad->launch.x < 0};
        } else if (const auto* spinner = o->behaviour<Spinner>()) {
            p = Placed{PropKind::Spinner, at, std::abs(std::remainder(spinner->startAngle, 180.0f)) > kQuarterTurn};
        } else if (o->name() == "block" && o->body() && o->body()->isSensor()) {
            p = Placed{PropKind::GatePad, at};
        } else if (o->body() && !o->body()->isSensor() && sprite && o->behaviours().empty() && !fixedPart(o->name())) {
            const Vec2 s = sprite->size;
            p = s.y > s.x ? Placed{PropKind::BlockTall, at} : Placed{s.x > kLongBlock ? PropKind::BlockLong : PropKind::BlockSmall, at};
        }
        if (p) doc.props.push_back(*p);
    }
    return doc;
}

}  // namespace smile
