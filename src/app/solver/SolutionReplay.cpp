/*
 * Feeds a solution script to the headless runner in the same process and turns the text it prints
 * into a verdict. A script given as text is parsed first and then takes the same path as a ready
 * one: count the shots, put the earlier progress in front if there is any, run, and read the JSON
 * of the state line. A bad script, a failed run or an unusable state line comes back as an error
 * that starts with the scene's name.
 */
#include "app/solver/SolutionReplay.hpp"

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "level/gameMnanger.hpp"

namespace smile {

namespace {
constexpr const char* kStatePrefix = "state ";
}

Result<ReplayVerdict> SolutionReplay::run(int index, const std::string& scriptText,
                                          std::optional<int> savedLevelBefore) {
    std::istringstream in(scriptText);
    auto script = parseScript(in);
    if (!script) return Error{LevelRange::sceneName(index) + ": " + script.error().message};
    return play(index, std::move(*script), savedLevelBefore);
}

Result<ReplayVerdict> SolutionReplay::play(int index, std::vector<ScriptCommand> script,
                                           std::optional<int> savedLevelBefore) {
    const std::string name = LevelRange::sceneName(index);
    ReplayVerdict verdict;
    for (const ScriptCommand& c : script) verdict.shots += c.kind == ScriptCommand::Kind::Release;
    if (savedLevelBefore) {
        ScriptCommand set;
        set.kind = ScriptCommand::Kind::StoreSet;
        set.a = kSavedLevelKey;
        set.value = *savedLevelBefore;
        // Goes in front of the other commands, so the progress is stored before the script does
        // anything else.
        script.insert(script.begin(), set);
    }

    HeadlessOptions options;
    options.scene = name;
    std::ostringstream out, err;
    if (int status = runHeadless(options, script, out, err, {}); status != 0)
        return Error{name + ": the headless run ended with status " + std::to_string(status) + ": " + err.str()};

    std::istringstream lines(out.str());
    std::optional<std::string> state;
    // A later match replaces an earlier one, so with several state lines the last one decides.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kStatePrefix, 0) == 0) state = line.substr(std::char_traits<char>::length(kStatePrefix));
    if (!state) return Error{name + ": the script printed no state line"};
    try {
        const auto j = nlohmann::json::parse(*state);
        verdict.winPanel = j.at("vars").at("gameMnanger.gameEnd").get<bool>();
        const auto& store = j.at("store");
        // A missing key reads as 0; at() alone would throw and turn it into an error.
        verdict.savedLevel = store.contains(kSavedLevelKey) ? store.at(kSavedLevelKey).get<int>() : 0;
    } catch (const nlohmann::json::exception& e) {
        return Error{name + ": unreadable state line: " + e.what()};
    }
    return verdict;
}

}  // namespace smile
