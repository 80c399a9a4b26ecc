#pragma once
// Headless runs: frames without a window, driven by a script of one command a line.
//
//   frames N | move X Y | press | release | key NAME down|up | resize W H
//   send CLASS OPERATION [ARG] | store-set KEY VALUE | state | objects | draws | screenshot FILE
//   sounds | clipboard TEXT (the clipboard a paste reads, for this run)
//
// Output lines: "log TEXT" for every log line as it is written, "state {json}", "objects [json]",
// "draws [json]", "sounds [json]", "quit". Headless runs are silent and open no audio device. The same binary, script and scene files give the same output.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitStatus.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/api/Input.hpp"
#include "platform/api/Result.hpp"

namespace smile {

class Engine;
class Scene;
class IntStore;

struct ScriptCommand {
    enum class Kind { Frames, Move, Press, Release, Key, Pad, Axis, Resize, Send, StoreSet, State, Objects, Draws, Screenshot, Sounds, Clipboard };
    Kind kind = Kind::Frames;
    int line = 0;
    long long count = 0;        ///< frames
    float x = 0, y = 0;         ///< move
    int width = 0, height = 0;  ///< resize
    bool down = false;          ///< key
    std::string a, b;           ///< key name / class and operation / store key / file
    std::optional<std::string> arg;  ///< send's argument
    std::int32_t value = 0;     ///< store-set
};

/// Parses a whole script; a malformed line is an error naming its line number.
Result<std::vector<ScriptCommand>> parseScript(std::istream& in);

struct HeadlessOptions {
    std::optional<std::string> scene;      ///< catalogue name; default: where the game starts
    std::optional<std::string> sceneFile;  ///< a scene file given directly
    std::optional<std::string> saveDir;    ///< progress store folder; in memory when absent
    int width = 1280, height = 720;
    float dt = 1.0f / 60.0f;
};

/// Renders the engine's current frame to a PNG file at the given size.
using ScreenshotFn = std::function<Status(const std::string& path, const Scene* scene, const DrawList& draws,
                                          int width, int height)>;

/// Runs the script. Returns the process exit status: kExitOk, kExitBadInput for an unknown or
/// broken scene, a save folder that is busy or cannot hold the store, or a screenshot that
/// cannot be written where the script says; kExitFailed when this build takes no screenshots.
int runHeadless(const HeadlessOptions& options, const std::vector<ScriptCommand>& script, std::ostream& out,
                std::ostream& err, const ScreenshotFn& screenshot);

}  // namespace smile
