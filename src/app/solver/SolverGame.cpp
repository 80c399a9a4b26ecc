/*
 * Drives one headless game for the solver: it loads a level, turns an aim pixel into a shot,
 * advances frames and reads the outcome back. A start call must succeed first, since it creates
 * the scene and sets the level number and tested-ball count that the later queries use. view()
 * condenses the live scene into plain data for choosing shots, while the win and gate queries read
 * the game's shared flags.
 */
#include "app/solver/SolverGame.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LevelRange.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/BallGroups.hpp"
#include "level/gameMnanger.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/FaceBall.hpp"
#include "playfield/LaunchPad.hpp"
#include "playfield/Portal.hpp"
#include "playfield/ballMove.hpp"
#include "playfield/box_Move.hpp"

namespace smile {

namespace {

// Used for a face without a sprite to measure.
constexpr float kDefaultRadius = 0.5f;
constexpr std::string_view kSceneFileEnding = ".json";

// The first live manager in the scene, or null when there is none; callers check for that.
const gameMnanger* levelManager(const Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* m = o->behaviour<gameMnanger>(); m && !o->destroyed()) return m;
    return nullptr;
}

/// The inside faces of the prefab's four walls, when they are all there.
std::optional<Rect> fieldInside(const Scene& scene) {
    // Each wall's inner side is its centre moved by half its size towards the field: a left wall
    // at x = -9 that is 1 wide gives -8.5. Objects without a sprite or a body are passed over, and
    // one missing wall leaves the field unknown.
    std::optional<float> left, right, bottom, top;
    for (const auto& o : scene.objects()) {
        const SpriteRenderer* s = o->spriteRenderer();
        if (!s || !o->body()) continue;
        const Vec3 p = o->position();
        if (o->name() == "wallLeft") left = p.x + s->size.x / 2;
        if (o->name() == "wallRight") right = p.x - s->size.x / 2;
        if (o->name() == "wallBottom") bottom = p.y + s->size.y / 2;
        if (o->name() == "wallTop") top = p.y - s->size.y / 2;
    }
    if (!left || !right || !bottom || !top) return std::nullopt;
    // World units with y upwards, so the rectangle's origin is the bottom left corner.
    return Rect{*left, *bottom, *right - *left, *top - *bottom};
}

// Every solver game gets the same screen and frame time, so an aim pixel means the same shot in
// each of them.
GameOptions runnerScreen() {
    GameOptions o;
    o.width = SolverGame::kWidth;
    o.height = SolverGame::kHeight;
    o.frameTime = SolverGame::kFrameTime;
    return o;
}

}  // namespace

// Pixel y runs downwards, hence the flip. With a 1280x720 screen, half extents 16 and 9 and the
// camera at the origin, the point (8, 4.5) lands on (960, 180). Nothing is rounded or clamped, so
// points off the screen give pixels off it.
Vec2 ScreenMap::toPixel(Vec2 w) const {
    return {((w.x - centre.x) / halfWidth + 1) / 2 * width, (1 - (w.y - centre.y) / halfHeight) / 2 * height};
}

SolverGame::SolverGame() : game_(runnerScreen()) {}

SolverGame::~SolverGame() = default;

Status SolverGame::start(const std::string& name) {
    // The solver's threads and its helper name a level by one string: a scene file's ends so.
    if (name.size() > kSceneFileEnding.size() && name.ends_with(kSceneFileEnding)) return startFile(name);
    if (Status s = game_.start(name); !s) return s;
    // 0 stands for a name without a level number.
    level_ = levelNumberFromScene(name).value_or(0);
    if (auto group = BallGroups::ofLevel(level_)) tested_ = static_cast<int>(BallGroups::testedBalls(*group));
    return Ok{};
}

LevelScene LevelScene::catalogue(int index) { return {LevelRange::sceneName(index), {}}; }

// A file whose stem carries a level number is played as that level, with its number and ball
// group; any other file is a player level.
Status SolverGame::startFile(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    if (!levelNumberFromScene(stem)) return startPlayerLevel(path);
    if (Status s = game_.startFile(path); !s) return s;
    level_ = levelNumberFromScene(stem).value_or(0);
    if (auto group = BallGroups::ofLevel(level_)) tested_ = static_cast<int>(BallGroups::testedBalls(*group));
    return Ok{};
}

// There is no level number to look up a ball group by, so every ball in the manager's list counts
// as tested. The playerLevel_ flag makes progressStored() skip the stored progress.
Status SolverGame::startPlayerLevel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot read the file"};
    std::ostringstream text;
    text << in.rdbuf();
    if (Status s = game_.startText(text.str(), path, kPlayerLevelScene); !s) return s;
    level_ = 0;
    playerLevel_ = true;
    // The manager exists only once the scene has been created, so this has to follow startText.
    if (const gameMnanger* m = levelManager(*game_.engine().scene())) tested_ = static_cast<int>(m->balls.ids.size());
    return Ok{};
}

// The pointer moves first so that press and release both happen at the aim. The caller plays the
// shot out with frames().
void SolverGame::shoot(int pixelX, int pixelY) {
    game_.move(static_cast<float>(pixelX), static_cast<float>(pixelY));
    game_.press();
    game_.release();
}

void SolverGame::frames(int n) { game_.frames(n); }

bool SolverGame::winStarted() const { return shared::gameMnanger::gameOver && shared::DragBall::end == shared::DragBall::kEndPressed; }

bool SolverGame::progressStored() const {
    if (playerLevel_) return shared::gameMnanger::gameEnd;  // it keeps no progress
    // The level_ > 0 test keeps a scene without a number from matching a stored 0.
    return shared::gameMnanger::gameEnd && level_ > 0 && game_.store().get(kSavedLevelKey) == level_;
}

float SolverGame::fastestSpeed() const {
    float fastest = 0;
    for (const auto& o : game_.engine().scene()->objects()) {
        const Body* b = o->body();
        // Sensors and kinematic bodies are left out, so their motion does not count. The result is
        // 0 when nothing else moves.
        if (!b || o->destroyed() || b->isSensor() || b->isKinematic()) continue;
        const Vec2 v = b->velocity();
        fastest = std::max(fastest, std::sqrt(v.x * v.x + v.y * v.y));
    }
    return fastest;
}

bool SolverGame::gatesOpened() const { return shared::box_Move::move; }

int SolverGame::testedProgress() const {
    int sum = 0;
    // Touches are capped per face, so extra hits on one cannot make up for another: with a cap of
    // 4, touches of 6 and 1 count as 5. Each call builds a full view.
    for (const BallView& b : view().balls)
        if (b.tested) sum += std::min(b.touches, kLastTouch);
    return sum;
}

GameView SolverGame::view() const {
    GameView v;
    const Scene& scene = *game_.engine().scene();
    const gameMnanger* manager = levelManager(scene);
    // The tested balls are the first tested_ entries of the manager's list; the double bound copes
    // with a list shorter than that.
    std::vector<ObjectId> tested;
    if (manager)
        for (std::size_t i = 0; i < manager->balls.ids.size() && i < static_cast<std::size_t>(tested_); ++i)
            tested.push_back(manager->balls.ids[i]);

    // Shared by both passes below. A face without a body keeps the default velocity.
    auto describe = [](const Object& o, const FaceBall& face) {
        BallView b;
        b.name = o.name();
        const Vec3 p = o.position();
        b.position = {p.x, p.y};
        if (const Body* body = o.body()) b.velocity = body->velocity();
        b.radius = o.spriteRenderer() ? o.spriteRenderer()->size.x / 2 : kDefaultRadius;
        b.counted = dynamic_cast<const ballMove*>(&face) != nullptr;
        b.touches = face.touches;
        return b;
    };
    // Tested balls first, in list order, so the search can weigh them.
    for (ObjectId id : tested) {
        // A ball destroyed since the start is skipped, so the view can hold fewer tested balls
        // than tested_.
        const auto found = std::find_if(scene.objects().begin(), scene.objects().end(),
                                        [id](const auto& o) { return o->id() == id && !o->destroyed(); });
        if (found == scene.objects().end()) continue;
        const Object* o = found->get();
        if (const FaceBall* face = o->behaviour<FaceBall>()) {
            BallView b = describe(*o, *face);
            b.tested = true;
            v.balls.push_back(b);
        }
    }
    bool sliders = false;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        sliders = sliders || o->behaviour<box_Move>();
        if (o->behaviour<Destroyer>()) {
            const Vec3 p = o->position();
            v.stars.push_back({p.x, p.y});
        }
        if (o->behaviour<Portal>() || o->behaviour<LaunchPad>()) {
            const Vec3 p = o->position();
            v.throughs.push_back({p.x, p.y});
        }
        // The pad counts only while its body is a sensor.
        if (o->name() == "block" && o->body() && o->body()->isSensor()) {
            const Vec3 p = o->position();
            v.trigger = Vec2{p.x, p.y};
        }
        if (o->tag() == kPlayerTag && o->behaviour<DragBall>()) {
            const Vec3 p = o->position();
            v.player = {p.x, p.y};
            if (o->spriteRenderer()) v.playerRadius = o->spriteRenderer()->size.x / 2;
        }
        // Already added by the first pass; without this a tested ball would be listed twice.
        if (std::find(tested.begin(), tested.end(), o->id()) != tested.end()) continue;
        if (const FaceBall* face = o->behaviour<FaceBall>()) v.balls.push_back(describe(*o, *face));
    }
    // Shut gates need a slider, a pad and the shared flag still off. Otherwise the pad is dropped
    // from the view, so no shots are aimed at it.
    v.gatesShut = sliders && v.trigger && !shared::box_Move::move;
    if (!v.gatesShut) v.trigger.reset();

    v.screen.width = game_.engine().width();
    v.screen.height = game_.engine().height();
    const Vec3 cam = scene.camera().position;
    v.screen.centre = {cam.x, cam.y};
    v.screen.halfHeight = scene.camera().halfHeight(v.screen.width, v.screen.height);
    // The width follows from the height and the aspect ratio: a half height of 9 at 1280x720 gives
    // 16.
    v.screen.halfWidth = v.screen.halfHeight * static_cast<float>(v.screen.width) / static_cast<float>(v.screen.height);
    // These rectangles are in screen pixels, unlike the positions above, and are compared directly
    // with aim pixels.
    for (const DrawEntry& d : game_.engine().drawList())
        if (d.kind == DrawKind::Button) v.buttons.push_back(d.rect);
    v.field = fieldInside(scene);
    return v;
}

}  // namespace smile
