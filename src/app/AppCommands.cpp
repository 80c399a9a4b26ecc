/*
 * Turns the command line into one run of the game and gives back its exit status. Options are
 * declared and parsed first, then a subcommand that was named takes over and returns, except for
 * the editor, which only picks its scene and goes on into the common path. That path checks the
 * remaining options and then starts either a window or a headless run driven by a script. Bad
 * input found along the way is reported on standard error and ends with kExitBadInput before a
 * window opens or a frame runs.
 */
#include "app/AppCommands.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/ContactSheet.hpp"
#include "app/LanguageSetup.hpp"
#include "app/EditorImport.hpp"
#include "app/ExitStatus.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/Screenshot.hpp"
#include "app/solver/LevelCheckCommand.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/ProveCommand.hpp"
#include "app/solver/SolveCommand.hpp"
#include "app/WindowRunner.hpp"
#include "editor/EditorServices.hpp"
#include "editor/ShareCode.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Result.hpp"

namespace smile {

namespace {

// Limit for one side; the pixel limit below applies as well. 16384x2025 is exactly 33,177,600
// pixels and passes, while 8192x4096 has 33,554,432 and is refused though both sides are in range.
constexpr int kMaxSide = 16384;
// An 8K screen's pixels: a frame of this many takes some 130 MB; 16384 by 16384 took gigabytes.
constexpr long long kMaxPixels = 7680LL * 4320LL;

// Reads number, separator, number, and needs the text to end right after the second number, so
// "800x600px" and "800x600 " fail. Spaces before a part are skipped, so "800 x 600" passes. A
// number too big for int fails the stream. w and h may already be overwritten when this returns
// false, so a caller must not use them then.
bool parseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || !in.eof()) return false;
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && static_cast<long long>(w) * h <= kMaxPixels;
}

// A script is read from a file, a pipe, a terminal or /dev/null; anything else (a folder, a
// device that never ends) is refused before a line is read.
Status checkScriptSource(const std::string& script) {
    struct stat st {};
    const bool isStdin = script == "-";
    // Standard input has no path, so its open descriptor is examined instead; a named script is
    // examined without opening it.
    if ((isStdin ? fstat(STDIN_FILENO, &st) : stat(script.c_str(), &st)) != 0)
        return Error{"cannot read '" + script + "': " + std::strerror(errno)};
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return Ok{};
    // A terminal is a character device like the endless ones, so it is accepted only as standard
    // input, where someone can type the script and end it.
    if (isStdin && isatty(STDIN_FILENO)) return Ok{};
    struct stat null {};
    // Compares device numbers rather than names, so /dev/null is also recognised when it is
    // redirected into standard input or reached through a link.
    if (S_ISCHR(st.st_mode) && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev) return Ok{};  // empty
    return Error{"'" + script + "' is not a file or a pipe" + (S_ISDIR(st.st_mode) ? " (a folder)" : "")};
}

}  // namespace

int runApp(int argc, char** argv) {
    CLI::App app{"Smile Shot: drag from the ball to aim, release to shoot, cheer every face up to a smile."};
    app.set_version_flag("--version", "smileshot " SMILE_VERSION);

    // An unset optional means the option was not given, which differs from an empty value:
    // --save-dir "" is refused further down. The plain size string makes no such difference, and
    // an empty one keeps the default.
    std::optional<std::string> scene, sceneFile, saveDir, script, lang;
    std::string size;
    bool fullscreen = false, headless = false;
    float dt = 1.0f / 60.0f;
    app.add_option("--scene", scene, "Scene to start in (a catalogue name, default Main_Menu)");
    app.add_option("--scene-file", sceneFile, "Headless: start in this scene file instead of a catalogue scene")
        ->check(CLI::ExistingFile);
    app.add_option("--size", size, "Window or screen size, WxH (default 1280x720)");
    app.add_flag("--fullscreen", fullscreen, "Open the window full screen");
    app.add_option("--lang", lang, "Language of this run: en, de, fr, es, pt-BR or ja (default: the setting, else the system's)");
    app.add_option("--save-dir", saveDir, "Folder of the progress store (default: the per-user data folder)");
    app.add_flag("--headless", headless, "Run frames without a window, driven by --script");
    app.add_option("--dt", dt, "Headless: seconds per frame (default 1/60)")->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--script", script, "Headless: script file, or - for standard input");
    SolveOptions solveOptions;
    // Each add() ties a subcommand's options to the struct passed in, which parse() fills later,
    // so these structs have to live until the matching run() below.
    CLI::App* solve = SolveCommand::add(app, solveOptions);
    PlaytestOptions playtestOptions;
    CLI::App* playtest = PlaytestCommand::add(app, playtestOptions);
    ContactSheetOptions sheetOptions;
    CLI::App* sheet = ContactSheet::add(app, sheetOptions);
    LevelCheckOptions levelCheckOptions;
    CLI::App* levelCheck = LevelCheckCommand::add(app, levelCheckOptions);
    ProveOptions proveOptions;
    CLI::App* prove = ProveCommand::add(app, proveOptions);
    std::optional<std::string> editFile;
    CLI::App* edit = app.add_subcommand("edit", "Open the level editor, on a level file if one is given");
    edit->add_option("FILE", editFile, "A level's scene file to start from");
    std::optional<std::string> editCode;
    edit->add_option("--code", editCode, "A level's share code to start from");
    // Lets options that edit does not know go up to the main app, so "edit level.json --size
    // 800x600" works.
    edit->fallthrough();
    std::string shareFile;
    CLI::App* share = app.add_subcommand("share", "Print a level file's share code");
    share->add_option("FILE", shareFile, "The level's scene file")->required();  // the game's own options (--size, --save-dir, --headless ...) after it

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, the version or the error and returns 0 for the first two;
        // CLI11's own error numbers are all folded into kExitBadInput.
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitBadInput;
    }
    // These subcommands return before the checks further down, so --size, --lang or --dt values
    // are not validated for them beyond what the parser does.
    if (solve->parsed()) return SolveCommand::run(solveOptions);
    if (sheet->parsed()) return ContactSheet::run(sheetOptions);
    if (playtest->parsed()) return PlaytestCommand::run(playtestOptions);
    if (levelCheck->parsed()) return LevelCheckCommand::run(levelCheckOptions);
    if (prove->parsed()) return ProveCommand::run(proveOptions);
    if (share->parsed()) {
        // get() waits for the thread at once, so capturing the local by reference holds, and an
        // exception thrown in the read comes out here.
        auto read = std::async(std::launch::async, [&] { return EditorImport::read(shareFile); }).get();
        if (!read) {
            std::cerr << "share: " << read.error().message << '\n';
            return kExitBadInput;
        }
        std::cout << ShareCode::encode(*read) << '\n';
        return kExitOk;
    }
    if (edit->parsed()) {
        if (editFile) {
            // Refused here with the loader's words, before a window opens.
            auto read = std::async(std::launch::async, [&] { return EditorImport::read(*editFile); }).get();
            if (!read) {
                std::cerr << "edit: " << read.error().message << '\n';
                return kExitBadInput;
            }
            // Only the path is handed on; the level just read served as the check.
            EditorServices::openFile = *editFile;
        }
        if (editCode) {
            // A refused code changes nothing: no window, nothing written.
            auto read = ShareCode::decode(*editCode);
            if (!read) {
                std::cerr << "edit --code: " << read.error().message << '\n';
                return kExitBadInput;
            }
            EditorServices::openCode = *editCode;
        }
        // Replaces any --scene given along with edit.
        scene = kEditorScene;
    }

    // CLI11's range check lets NaN through: no comparison with it is false.
    if (!std::isfinite(dt)) {
        std::cerr << "--dt: expected a number of seconds, got " << dt << '\n';
        return kExitBadInput;
    }
    // An empty folder name would put the store at the file system's root.
    if (saveDir && saveDir->empty()) {
        std::cerr << "--save-dir: the folder name is empty\n";
        return kExitBadInput;
    }
    if (lang) {
        const std::optional<std::string> spoken = spokenLanguage(*lang);
        if (!spoken) {
            std::cerr << "--lang: expected one of en, de, fr, es, pt-BR, ja; got '" << *lang << "'\n";
            return kExitBadInput;
        }
        // From here on the form spokenLanguage() returned is used, not the text as typed.
        lang = spoken;
    }
    int width = 1280, height = 720;
    if (!size.empty() && !parseSize(size, width, height)) {
        std::cerr << "--size: expected WxH with sizes from 1 to " << kMaxSide << " and at most " << kMaxPixels
                  << " pixels in all, got '" << size << "'\n";
        return kExitBadInput;
    }

    if (!headless) {
        if (sceneFile || script) {
            std::cerr << "--scene-file and --script need --headless\n";
            return kExitBadInput;
        }
        // dt is not passed on, so --dt has no effect on a window run.
        WindowOptions w;
        w.scene = scene;
        w.saveDir = saveDir;
        w.width = width;
        w.height = height;
        w.fullscreen = fullscreen;
        w.lang = lang;
        return runWindow(w);
    }

    if (!script) {
        std::cerr << "--headless needs --script FILE (or - for standard input)\n";
        return kExitBadInput;
    }
    if (scene && sceneFile) {
        std::cerr << "give either --scene or --scene-file, not both\n";
        return kExitBadInput;
    }
    if (Status s = checkScriptSource(*script); !s) {
        std::cerr << "--script: " << s.error().message << '\n';
        return kExitBadInput;
    }
    // Declared outside the branch because `in` may point to it until parsing is done.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (*script != "-") {
        file.open(*script);
        if (!file) {
            std::cerr << "--script: cannot read '" << *script << "'\n";
            return kExitBadInput;
        }
        in = &file;
    }
    // The whole script is parsed before the game starts, so a mistake in its last line still means
    // no frame is run.
    auto commands = parseScript(*in);
    if (!commands) {
        std::cerr << commands.error().message << '\n';
        return kExitBadInput;
    }
    // Headless runs speak only what they are told, whatever the machine's locale.
    hookUpLanguageSwitch();
    // Messages about the language go to standard error, apart from the standard output handed to
    // the run below.
    if (lang) speak(*lang, [](std::string_view line) { std::cerr << line << '\n'; });
    HeadlessOptions options;
    options.scene = scene;
    options.sceneFile = sceneFile;
    options.saveDir = saveDir;
    options.width = width;
    options.height = height;
    options.dt = dt;
    std::ios::sync_with_stdio(false);
    return runHeadless(options, *commands, std::cout, std::cerr, screenshotToPng());
}

}  // namespace smile
