// Writes the seeds of the fuzzers that play: every level's solution as play bytes (from its
// level, and after its scene's text), and short tours of the menus, the pause menu and the exit
// dialog.
//
//   fuzz_seeds SCENES_DIR OUT_DIR   (OUT_DIR/game and OUT_DIR/scene_play are filled)

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "FuzzInputs.hpp"

namespace fs = std::filesystem;
using namespace smile;
using namespace smile::fuzz;

namespace {

constexpr int kTourButtons = 8;
constexpr std::uint16_t kSettle = 30;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void frames(ByteWriter& w, std::uint16_t n) {
    w.op(PlayOp::Frames);
    w.u16(n);
}

void tap(ByteWriter& w, int button) {
    w.op(PlayOp::Tap);
    w.u8(static_cast<std::uint8_t>(button));
    frames(w, kSettle);
}

// Through the buttons on screen: the first tap picks `first`, later ones walk on from it.
std::string tour(int first, bool unlockAll) {
    ByteWriter w;
    if (unlockAll) {
        w.op(PlayOp::StoreSet);
        w.u8(0);  // SavedLevel
        w.i32(kLastLevel);
    }
    frames(w, 2);
    for (int step = 0; step < 4; ++step) tap(w, first + step * 3);
    return w.bytes();
}

// In a level: the pause icon, one of the pause menu's buttons; escape, then yes or no.
std::string pauseTour(int menuButton, bool answerYes) {
    ByteWriter w;
    frames(w, kSettle);
    tap(w, 0);
    tap(w, menuButton);
    w.op(PlayOp::KeyDown);
    w.u8(0);  // escape
    frames(w, 2);
    w.op(PlayOp::KeyUp);
    w.u8(0);
    frames(w, 2);
    tap(w, answerYes ? 0 : 1);
    frames(w, 120);
    return w.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds SCENES_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path scenes = argv[1], out = argv[2];
    fs::create_directories(out / "game");
    fs::create_directories(out / "scene_play");
    int written = 0;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        const std::string name = *levelSceneName(level);
        const fs::path solution = scenes / "solutions" / (name + ".txt");
        std::istringstream text(readFile(solution));
        auto script = parseScript(text);
        if (!script) {
            std::cerr << solution.string() << ": " << script.error().message << '\n';
            return 1;
        }
        const std::string play = encode(*script);
        writeFile(out / "game" / (name + "-solution"), std::string(1, static_cast<char>(gameStartByte(name))) + play);
        writeFile(out / "scene_play" / (name + "-solution"),
                  readFile(scenes / (name + ".json")) + '\0' + noNumberEdits() + play);
        written += 2;
    }
    for (int start = 0; start < 7; ++start)
        for (int first = 0; first < kTourButtons; ++first) {
            const char startByte = static_cast<char>(start);
            writeFile(out / "game" / ("tour-" + std::to_string(start) + "-" + std::to_string(first)),
                      startByte + tour(first, first % 2 == 1));
            ++written;
        }
    const std::string sceneText = readFile(scenes / "level00.json");
    for (int button = 0; button < 5; ++button)
        for (bool yes : {false, true}) {
            const std::string play = pauseTour(button, yes);
            const std::string suffix = std::to_string(button) + (yes ? "-yes" : "-no");
            writeFile(out / "game" / ("pause-" + suffix),
                      std::string(1, static_cast<char>(gameStartByte("level00"))) + play);
            writeFile(out / "scene_play" / ("pause-" + suffix), sceneText + '\0' + noNumberEdits() + play);
            written += 2;
        }
    // Every number of one level at the 32-bit limits, played through the pause menu's refund.
    const std::string refund = pauseTour(0, false);
    const auto numbers = static_cast<std::uint16_t>(numberSpans(sceneText).size());
    for (std::uint16_t which = 0; which < numbers; ++which)
        for (std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{1}}) {
            const std::string edit = std::string(1, '\1') + numberEdit(which, kind);
            writeFile(out / "scene_play" / ("limit-" + std::to_string(which) + "-" + std::to_string(kind)),
                      sceneText + '\0' + edit + refund);
            ++written;
        }
    std::cout << "fuzz_seeds: " << written << " seeds in " << out.string() << '\n';
    return 0;
}
