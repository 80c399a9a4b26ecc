#pragma once
// `smileshot contact-sheet FILE.png [--levels 0-99] [--columns 10]`
//
// One PNG with a thumbnail of every chosen level as its first frame looks at 1280x720 (HUD
// included), drawn by the off-screen renderer, each labelled with its scene name and budget.
// For looking over the whole game's layouts at once.

#include <string>

namespace CLI {
class App;
}

namespace smile {

struct ContactSheetOptions {
    std::string file;
    std::string levels = "0-99";
    int columns = 10;
};

class ContactSheet {
public:
    static CLI::App* add(CLI::App& app, ContactSheetOptions& options);
    static int run(const ContactSheetOptions& options);
};

}  // namespace smile
