/*
 * Turns a text script into commands and plays them on a Game without a window. parseScript checks
 * the whole script first, so a malformed line stops the run before any frame. runHeadless then
 * opens the save folder if one is given, builds the Game and walks the commands in order, writing
 * results to one stream and errors to another. The scene is loaded by the first frames command, so
 * commands ahead of it act on a game that has no scene yet.
 */
#include "app/HeadlessRunner.hpp"

#include "app/EditorHookup.hpp"
#include "platform/api/Clipboard.hpp"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Game.hpp"
#include "app/StateDump.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/PadMap.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SaveFolderLock.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile {

namespace {

// Bounds one frames command, not the script, which may hold several.
constexpr long long kMaxFramesPerCommand = 100'000'000;
constexpr int kMaxScreenSide = 16384;
// No command comes near this; a longer line is not a script (an endless device, a binary file).
constexpr std::size_t kMaxScriptLine = 4096;

// End means that nothing at all was left to read; a last line without a newline still comes back
// as Line.
enum class LineRead { Line, End, TooLong };

// One line without its newline, read no further than the limit.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') return LineRead::Line;
        // Tested before the character is added: a line of exactly 4096 characters passes, and the
        // next character makes it TooLong. The buffer thus stays bounded on endless input.
        if (line.size() == kMaxScriptLine) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Splits on any run of whitespace, the carriage return of a Windows line ending included, so such
// scripts give the same words.
std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be the number: for "12x" stoll uses 2 of 3 characters, so the result is
// false. Text that is no number, or one out of range, throws and also gives false. On false, out
// may already have been written, so callers must not use it.
bool toLong(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

bool toFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        // stof also accepts "nan" and "inf"; neither may reach a pointer position or an axis.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

/// The text after the first `skip` words of a line, trimmed; nothing when empty.
std::optional<std::string> restAfter(const std::string& line, int skip) {
    // Each round steps over the blanks before a word and then to the blank after it; a line that
    // ends within the skipped words has no rest. With skip 3, "send A b  x  y" gives "x  y": the
    // spacing inside the rest is kept, which joining split words would lose.
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return std::nullopt;
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return std::nullopt;
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

}  // namespace

// Stops at the first bad line and returns no commands. Blank and comment lines are counted too, so
// line numbers match the script as an editor shows it.
Result<std::vector<ScriptCommand>> parseScript(std::istream& in) {
    using K = ScriptCommand::Kind;
    std::vector<ScriptCommand> cmds;
    std::string raw;
    int lineNo = 0;
    for (LineRead r; (r = readLine(in, raw)) != LineRead::End;) {
        ++lineNo;
        if (r == LineRead::TooLong)
            return Error{"script line " + std::to_string(lineNo) + ": longer than " + std::to_string(kMaxScriptLine) +
                         " characters"};
        // A '#' anywhere starts a comment, so no argument can contain one. Error messages quote
        // raw, with the comment still there.
        std::string line = raw.substr(0, raw.find('#'));
        auto words = splitWords(line);
        if (words.empty()) continue;
        auto bad = [&](const std::string& why) {
            return Error{"script line " + std::to_string(lineNo) + ": " + why + ": '" + raw + "'"};
        };
        ScriptCommand c;
        c.line = lineNo;
        const std::string& w = words[0];
        const std::size_t n = words.size();
        if (w == "frames") {
            c.kind = K::Frames;
            // The tests run left to right, so count is only compared once toLong has filled it.
            // Zero is allowed and useful: "frames 0" loads the scene without playing a frame.
            if (n != 2 || !toLong(words[1], c.count) || c.count < 0 || c.count > kMaxFramesPerCommand)
                return bad("expected 'frames N' with N a whole number from 0");
        } else if (w == "move") {
            c.kind = K::Move;
            if (n != 3 || !toFloat(words[1], c.x) || !toFloat(words[2], c.y)) return bad("expected 'move X Y'");
        } else if (w == "press" || w == "release") {
            c.kind = w == "press" ? K::Press : K::Release;
            if (n != 1) return bad("expected '" + w + "' alone");
        } else if (w == "key") {
            c.kind = K::Key;
            // SDL's names of some keys have two words ("left shift").
            if (n < 3 || (words[n - 1] != "down" && words[n - 1] != "up")) return bad("expected 'key NAME down|up'");
            // Joins everything between the command and the final word with single spaces: "key
            // left shift down" has four words and gives the name "left shift".
            c.a = words[1];
            for (std::size_t k = 2; k + 1 < n; ++k) c.a += " " + words[k];
            c.down = words[n - 1] == "down";
        } else if (w == "pad") {
            c.kind = K::Pad;
            // Game::pad ignores an unknown button, so a misspelt name has to be caught here.
            if (n != 3 || (words[2] != "down" && words[2] != "up") || !findPadButton(words[1]))
                return bad("expected 'pad BUTTON down|up' with a controller button");
            c.a = words[1];
            c.down = words[2] == "down";
        } else if (w == "axis") {
            c.kind = K::Axis;
            if (n != 3 || !isPadAxis(words[1]) || !toFloat(words[2], c.x) || c.x < -1 || c.x > 1)
                return bad("expected 'axis NAME VALUE' with a stick or trigger and a value from -1 to 1");
            c.a = words[1];
        } else if (w == "resize") {
            c.kind = K::Resize;
            long long wv = 0, hv = 0;
            // Sizes are read as long long and checked before the casts to int below, so a huge
            // number is refused instead of being narrowed.
            if (n != 3 || !toLong(words[1], wv) || !toLong(words[2], hv) || wv < 1 || hv < 1 ||
                wv > kMaxScreenSide || hv > kMaxScreenSide)
                return bad("expected 'resize W H' with sizes from 1 to " + std::to_string(kMaxScreenSide));
            c.width = static_cast<int>(wv);
            c.height = static_cast<int>(hv);
        } else if (w == "send") {
            c.kind = K::Send;
            if (n < 3) return bad("expected 'send CLASS OPERATION [ARG]'");
            c.a = words[1];
            c.b = words[2];
            // Stays empty when only a class and an operation are given. Otherwise it is the whole
            // rest of the line, so an argument may have several words.
            c.arg = restAfter(line, 3);
        } else if (w == "clipboard") {
            c.kind = K::Clipboard;
            if (n < 2) return bad("expected 'clipboard TEXT'");
            c.arg = restAfter(line, 1);
        } else if (w == "store-set") {
            c.kind = K::StoreSet;
            long long v = 0;
            if (n != 3 || !toLong(words[2], v) || v < INT32_MIN || v > INT32_MAX)
                return bad("expected 'store-set KEY VALUE' with a 32-bit integer");
            c.a = words[1];
            c.value = static_cast<std::int32_t>(v);
        } else if (w == "state" || w == "objects" || w == "draws") {
            c.kind = w == "state" ? K::State : w == "objects" ? K::Objects : K::Draws;
            if (n != 1) return bad("expected '" + w + "' alone");
        } else if (w == "sounds") {
            c.kind = K::Sounds;
            if (n != 1) return bad("expected 'sounds' alone");
        } else if (w == "screenshot") {
            c.kind = K::Screenshot;
            // Takes the rest of the line instead of one word, so the file name may contain spaces.
            auto file = restAfter(line, 1);
            if (!file) return bad("expected 'screenshot FILE'");
            c.a = *file;
        } else {
            return bad("unknown command '" + w + "'");
        }
        cmds.push_back(std::move(c));
    }
    return cmds;
}

int runHeadless(const HeadlessOptions& options, const std::vector<ScriptCommand>& script, std::ostream& out,
                std::ostream& err, const ScreenshotFn& screenshot) {
    using K = ScriptCommand::Kind;
    // Declared first so that it outlives the store and the game, which are both given it.
    Log log;
    log.setSink([&out](std::string_view line) { out << "log " << line << '\n'; });

    std::unique_ptr<SqliteStore> store;
    SaveFolderLock saveFolder;
    if (options.saveDir) {
        // The lock comes before the database is opened, so a folder that is busy ends the run with
        // its progress file untouched.
        auto locked = SaveFolderLock::acquire(*options.saveDir);
        if (!locked) {
            err << locked.error().message << '\n';
            return kExitBadInput;
        }
        saveFolder = std::move(locked.value());
        auto opened = SqliteStore::open(*options.saveDir + "/progress.db", log);
        if (!opened) {
            err << opened.error().message << '\n';
            return kExitBadInput;
        }
        store = std::move(opened.value());
    }

    GameOptions setup;
    setup.width = options.width;
    setup.height = options.height;
    setup.frameTime = options.dt;
    setup.store = store.get();
    // Without a save folder store is null, and calling best() through it would be invalid; the
    // best results then stay with the engine's own default.
    if (store) setup.best = &store->best();
    setup.log = &log;
    setup.recordSounds = true;  // for `sounds`
    Game game(setup);
    hookUpEditor(options.saveDir, true);

    const std::string firstScene = options.scene.value_or(kMainMenuScene);
    // Checked even if the script never runs a frame. A scene file given directly bypasses the
    // catalogue, so the name does not matter then.
    if (!options.sceneFile && !isCatalogueScene(firstScene)) {
        err << "unknown scene '" << firstScene << "': not in the scene catalogue\n";
        return kExitBadInput;
    }

    bool started = false;
    for (const auto& c : script) {
        switch (c.kind) {
        case K::Frames:
            // Loading waits until here so that a script can prepare first: a store-set ahead of
            // the first frames command is in the store when the scene's creation hooks run, and a
            // press made earlier falls in the first frame.
            if (!started) {
                started = true;
                Status s = options.sceneFile ? game.startFile(*options.sceneFile) : game.start(firstScene);
                if (!s) {
                    err << s.error().message << '\n';
                    return kExitBadInput;
                }
            }
            for (long long f = 0; f < c.count; ++f) {
                game.frame();
                // Quitting ends the run at once with success: the remaining frames and the rest of
                // the script are skipped.
                if (game.quitRequested()) {
                    out << "quit\n";
                    return kExitOk;
                }
            }
            break;
        case K::Move:
            game.move(c.x, c.y);
            break;
        case K::Press:
            game.press();
            break;
        case K::Release:
            game.release();
            break;
        case K::Key:
            game.key(c.a, c.down);
            break;
        case K::Pad:
            game.pad(c.a, c.down);
            break;
        case K::Axis:
            game.axis(c.a, c.x);
            break;
        case K::Resize:
            game.resize(c.width, c.height);
            break;
        case K::Send:
            // Before the first frames command there is no scene, and the message is dropped
            // without an error.
            if (Scene* scene = game.scene()) scene->sendToClass(c.a, c.b, c.arg);
            break;
        case K::StoreSet:
            game.store().set(c.a, c.value);
            break;
        case K::Clipboard:
            Clipboard::setText(c.arg.value_or(""));
            break;
        case K::State:
            out << "state " << jsonLine(stateJson(game.engine(), game.vars())) << '\n';
            break;
        case K::Objects:
            out << "objects " << jsonLine(objectsJson(game.scene())) << '\n';
            break;
        case K::Draws:
            out << "draws " << jsonLine(drawsJson(game.draws())) << '\n';
            break;
        case K::Sounds:
            out << "sounds " << jsonLine(nlohmann::ordered_json(game.engine().sound().takeStarted())) << '\n';
            break;
        case K::Screenshot:
            // An empty function means this build cannot take pictures. The script itself is valid,
            // hence kExitFailed, whereas a picture that fails to be written below counts as bad
            // input.
            if (!screenshot) {
                err << "script line " << c.line << ": screenshots are not available in this build\n";
                return kExitFailed;
            }
            if (Status s = screenshot(c.a, game.scene(), game.draws(), game.engine().width(), game.engine().height());
                !s) {
                err << "script line " << c.line << ": " << s.error().message << '\n';
                return kExitBadInput;
            }
            break;
        }
    }
    out.flush();
    return kExitOk;
}

}  // namespace smile
