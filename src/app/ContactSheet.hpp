#pragma once
// `smileshot contact-sheet FILE.png [--levels 0-99] [--columns 10] [--tries 40] [--seed 1]
//                          [--seeds report]`
//
// One PNG with a thumbnail of every chosen level as its first frame looks at 1280x720 (HUD
// included), drawn by the off-screen renderer, each labelled with its scene name, its world,
// its budget, its par (the shots of its shipped solution) and how often the player model wins
// it (the tries of `smileshot playtest` with the same seed), and above that the win rates of
// the compared models (`playtest --compare` with the same seeds); --tries 0 leaves the win
// rates out. For looking over the whole game at once.

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace smile {

struct ContactSheetOptions {
    std::string file;
    std::string levels = "0-99";
    int columns = 10;
    int tries = 40;
    std::uint32_t seed = 1;
    std::string seeds = "report";  ///< of the compared models' tries
};

class ContactSheet {
public:
    static CLI::App* add(CLI::App& app, ContactSheetOptions& options);
    static int run(const ContactSheetOptions& options);
};

}  // namespace smile
