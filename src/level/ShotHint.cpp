/*
 * Follows the shots of a try against the level's solution and draws the aim of the next one when a
 * hint is due. start() clears what belongs to a single try, and update() keeps the row of losses.
 * Each GUI pass first lets noteShot() register a shot fired since the last pass, then goes through
 * the conditions for showing the hint, and draws from the ball to the aim.
 */
#include "level/ShotHint.hpp"

#include <algorithm>
#include <cmath>

#include "game/SceneCatalogue.hpp"
#include "platform/api/Body.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

constexpr float kRestSpeed = 0.05f;        // world units a second: slower is at rest
constexpr float kDotSize = 1.0f / 70;      // of the screen's height
constexpr float kDotSpacing = 1.0f / 28;   // of the screen's height, centre to centre
constexpr float kTargetSize = 1.0f / 14;   // of the screen's height
constexpr int kMostDots = 80;
constexpr float kNoPull = 0.1f;            // world units from the ball: a release there moves nothing

}  // namespace

void ShotHint::bindFields(FieldBinder& b) {
    b.field("hintDot", hintDot);
    b.field("hintTarget", hintTarget);
}

bool ShotHint::offeredFor(int level) { return lostLevel == level && lostInARow >= kLossesBeforeHint; }

// `shotsTaken` doubles as the index of the next shot: 0 gives the first, and a count equal to the
// solution's length gives nothing.
std::optional<SolutionShot> ShotHint::nextShot(int level, int shotsTaken) {
    const auto shots = solutionShots(level);
    if (shotsTaken < 0 || shotsTaken >= static_cast<int>(shots.size())) return std::nullopt;
    return shots[shotsTaken];
}

void ShotHint::start() {
    shown = false;
    lossSeen_ = winSeen_ = false;
    // Left empty so that the first pass only records the shots left and cannot take them for a
    // drop.
    seenChance_.reset();
    firedShots_ = 0;
    onSolution_ = true;
    level_ = levelNumberFromScene(scene().name());
}

void ShotHint::update() {
    if (!level_) return;
    // One loss per try, counted when its panel comes up; a win ends the row.
    if (shared::gameMnanger::gameLooses && !lossSeen_) {
        lossSeen_ = true;
        // Losing level 7 once and then level 8 leaves a row of 1, not 2.
        if (lostLevel != *level_) lostInARow = 0;
        lostLevel = *level_;
        lostInARow = saturatingAdd(lostInARow, 1);
    }
    if (shared::gameMnanger::gameEnd && !winSeen_) {
        winSeen_ = true;
        lostInARow = 0;
    }
}

Vec2 ShotHint::aimOnScreen(const SolutionShot& shot) const {
    // The stored pixel belongs to a 1280x720 screen, so it goes through the world to reach its
    // place on this one.
    const Vec2 aim = scene().screenToWorldOn(shot.x, shot.y, kSolutionScreenWidth, kSolutionScreenHeight);
    return scene().worldToScreen({aim.x, aim.y, 0});
}

void ShotHint::noteShot(const DragBall& ball, float screenHeight) {
    const std::int32_t chance = shared::DragBall::chance;
    // Only a drop in the shots left marks a shot; a rise, as from a refund, just updates the
    // remembered count.
    const bool spent = seenChance_ && chance < *seenChance_;
    seenChance_ = chance;
    if (!spent) return;
    const Vec3 from = ball.lastpoint, to = ball.currentPoint;
    if (std::hypot(to.x - from.x, to.y - from.y) < kNoPull) return;
    // Looked up before the count goes up: the try's first shot is compared with solution shot 0.
    const auto meant = nextShot(*level_, firedShots_);
    firedShots_ = saturatingAdd(firedShots_, 1);
    if (!meant) {
        onSolution_ = false;
        return;
    }
    const Vec2 released = scene().worldToScreen({to.x, to.y, 0});
    const Vec2 ring = aimOnScreen(*meant);
    // The limit is the drawn ring's radius: on a screen 720 high, 720 / 14 / 2, about 26 pixels.
    if (std::hypot(released.x - ring.x, released.y - ring.y) > screenHeight * kTargetSize / 2) onSolution_ = false;
}

void ShotHint::onGui(Gui& gui) {
    if (!level_) return;
    Object* player = scene().findWithTag(kPlayerTag);
    const DragBall* ball = player ? player->behaviour<DragBall>() : nullptr;
    if (!ball) return;
    const float H = static_cast<float>(gui.height());
    // Comes before the tests below, so that shots fired while no hint is offered still move the
    // solution on.
    noteShot(*ball, H);
    if (!offeredFor(*level_) || !onSolution_) return;
    if (shared::gameMnanger::gameEnd || shared::gameMnanger::gameLooses || shared::gameMnanger::gameOver) return;
    if (scene().timeScale() == 0 || shared::pauseButton::isPause || shared::DragBall::chance <= 0) return;
    if (const Body* body = player->body()) {
        const Vec2 v = body->velocity();
        if (std::hypot(v.x, v.y) > kRestSpeed) return;
    }
    const auto shot = nextShot(*level_, firedShots_);
    if (!shot) return;

    const Vec2 from = scene().worldToScreen(player->position());
    const Vec2 to = aimOnScreen(*shot);
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // At height 720 the spacing is about 25.7 pixels, so a length of 300 gives 11 steps and 10
    // drawn dots. The lower bound of 1 leaves the target alone; the upper one spreads the dots of
    // a very long line.
    const int dots = std::clamp(static_cast<int>(length / (H * kDotSpacing)), 1, kMostDots);
    const float dot = H * kDotSize;
    // From one step out of the ball; the last step's dot would lie under the target.
    for (int n = 1; n < dots; ++n) {
        const float t = static_cast<float>(n) / dots;
        gui.picture(hintDot, {from.x + dx * t - dot / 2, from.y + dy * t - dot / 2, dot, dot});
    }
    const float target = H * kTargetSize;
    gui.picture(hintTarget, {to.x - target / 2, to.y - target / 2, target, target});
    shown = true;
}

}  // namespace smile
