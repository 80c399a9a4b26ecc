/*
 * Gathers the problems of a built scene as lines of text, and check() folds them into one Status.
 * problems() returns early when the name is no level's or there is not exactly one manager,
 * because the later checks build on both. It then reads the manager's `balls` through its field
 * binding, tests the leading entries the rules look at, and adds what Prop reports.
 */
#include "level/LevelValidator.hpp"

#include <algorithm>
#include <optional>

#include "game/SceneCatalogue.hpp"
#include "level/BallGroups.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/Prop.hpp"
#include "playfield/ballMove.hpp"

namespace smile {

namespace {

// The level manager is found by its class name and its `balls` read as the scene file gives
// them, so the check needs no header of the manager, which calls it.
constexpr std::string_view kManagerClass = "gameMnanger";
constexpr std::string_view kBallsField = "balls";

// Gives the first match, so an object carrying the class twice still counts as one manager.
Behaviour* managerOf(const Object& o) {
    for (const auto& b : o.behaviours())
        if (b->className() == kManagerClass) return b.get();
    return nullptr;
}

ObjectList ballsOf(Behaviour& manager) {
    struct Reader : FieldVisitor {
        ObjectList balls;
        // Called for each ObjectList the manager binds, hence the test of the name.
        void field(std::string_view name, ObjectList& v, Need) override {
            if (name == kBallsField) balls = v;
        }
    } reader;
    // Binding only hands out the members; the reader copies one and writes nothing.
    manager.bindFields(reader);
    return reader.balls;
}

// A destroyed object counts as absent, so an entry pointing at one is reported as naming no
// object.
const Object* byId(const SceneContext& scene, ObjectId id) {
    for (const auto& o : scene.objects())
        if (o->id() == id && !o->destroyed()) return o.get();
    return nullptr;
}

const char* groupName(BallGroup g) {
    switch (g) {
        case BallGroup::FourBall: return "four-ball";
        case BallGroup::FiveBall: return "five-ball";
        case BallGroup::ThreeBall: return "three-ball";
    }
    return "?";
}

}  // namespace

std::vector<std::string> LevelValidator::problems(const SceneContext& scene, const std::string& file) {
    std::vector<std::string> found;
    auto report = [&](const std::string& what) { found.push_back(file + ": " + what); };

    const std::optional<int> level = levelNumberFromScene(scene.name());
    const bool playerLevel = scene.name() == kPlayerLevelScene;
    if (!level && !playerLevel) {
        report("scene '" + scene.name() + "' is not a level (level00 .. level99)");
        return found;
    }

    std::vector<const Object*> managers;
    bool player = false;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        if (managerOf(*o)) managers.push_back(o.get());
        player = player || o->tag() == kPlayerTag;
    }
    if (!player) report("no object is tagged \"Player\"");
    if (managers.size() != 1) {
        report(managers.empty() ? "no object carries gameMnanger" : "more than one object carries gameMnanger");
        return found;
    }

    const ObjectList balls = ballsOf(*managerOf(*managers.front()));
    const std::string field = "object '" + managers.front()->name() + "': field 'gameMnanger.balls'";
    const std::size_t entries = balls.ids.size();
    // FourBall only fills the variable for a player's level; the message that prints the group is
    // limited to numbered levels.
    const BallGroup group = level ? *BallGroups::ofLevel(*level) : BallGroup::FourBall;
    // A player's level tests every entry it lists, and needs one at least.
    const std::size_t tested = level ? BallGroups::testedBalls(group) : entries;
    if (playerLevel && entries == 0) report(field + " lists no face: a level needs one at least");
    if (level && entries < tested)
        report(field + " has " + std::to_string(entries) + " entries, but level " + std::to_string(*level) +
               " (" + groupName(group) + " group) tests " + std::to_string(tested));

    std::vector<ObjectId> seen;
    // A short list has been reported above and is still checked to its end: with 3 entries on a
    // five-ball level, entries 0 to 2 are looked at.
    for (std::size_t i = 0; i < std::min(tested, entries); ++i) {
        const std::string name = i < balls.names.size() ? balls.names[i] : "?";
        const std::string entry = field + " entry " + std::to_string(i) + " '" + name + "'";
        const Object* o = byId(scene, balls.ids[i]);
        if (!o) {
            report(entry + " names no object");
            // Skips the duplicate test, so two entries without an object are each reported as such
            // and not as a repeat.
            continue;
        }
        if (!o->behaviour<ballMove>()) report(entry + " carries no ballMove face ball");
        if (std::find(seen.begin(), seen.end(), o->id()) != seen.end())
            report(entry + " is listed twice among the tested entries");
        // Recorded even if the entry was faulted; a ball listed three times is reported twice, at
        // its second and third place.
        seen.push_back(o->id());
    }
    for (const std::string& p : Prop::problems(scene)) report(p);
    return found;
}

Status LevelValidator::check(const SceneContext& scene, const std::string& file) {
    const std::vector<std::string> found = problems(scene, file);
    if (found.empty()) return Ok{};
    std::string message = found.front();
    // Relies on report() having put the file name and ": " before each problem, which are the two
    // extra characters cut here. "f: a" and "f: b" become "f: a; b". A problem added to the list
    // without that prefix would lose the start of its text.
    for (std::size_t i = 1; i < found.size(); ++i) message += "; " + found[i].substr(file.size() + 2);
    return Error{message};
}

}  // namespace smile
