/*
 * Measures win rates for the whole level list first, then starts each level in a game of its own,
 * renders one frame off screen, averages it down to a thumbnail and places it in the sheet, row by
 * row. Results are looked up by position in the parsed list, so that list, the measurements and
 * the sheet cells share one order. Captions go into the frame's draw list at full size and shrink
 * with the picture. A failure on the way returns an exit status at once, and the PNG is written
 * only after the last level has been placed.
 */
#include "app/ContactSheet.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/SolverGame.hpp"
#include "game/Worlds.hpp"
#include "level/LevelSolutions.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

constexpr int kShrink = 4;  // 1280x720 frames become 320x180 thumbnails
constexpr int kGap = 6;     // pixels between thumbnails
// One 32-bit word a pixel with 8 bits a channel, which the casts and shifts in shrinkInto depend
// on.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 kSheetBackground = 0xFF202020;
// The box ends at 636 + 66 = 702, 18 pixels above the frame's bottom edge, and its top at 636 is
// where kModelsCaption ends (570 + 66), so the two lines touch without overlapping. If one moves,
// the other has to follow.
const Rect kCaption{44, 636, 1140, 66};  // in frame pixels, over the bottom-left corner
const Rect kModelsCaption{44, 570, 1140, 66};  // the player models' rates, just above it
// In frame pixels: 4 becomes exactly one thumbnail pixel after shrinking by kShrink. A smaller
// shift would blur into the light text.
constexpr float kCaptionShadow = 4;
constexpr float kCaptionTextSize = 0.7f;  // of the caption's height
constexpr Color kCaptionDark{20, 20, 20, 255}, kCaptionLight{255, 255, 255, 255};

// A level that failed or has no tries gives "-", which also keeps the division below away from
// zero. Halves round away from zero: 13 wins in 40 tries are 32.5 and print as "33%".
std::string percentWon(const LevelTries& l) {
    if (!l.error.empty() || l.tries.empty()) return "-";
    return std::to_string(std::lround(100.0 * l.wins() / static_cast<double>(l.tries.size()))) + "%";
}

/// "2px 80%  12px 60%  power 40%  random 3%" for level `n` of the measured models: the careful
/// aimer by its aim error, the others by name.
std::string modelsLine(const std::vector<ModelChoice>& models, const std::vector<std::vector<LevelTries>>& byModel,
                       std::size_t n) {
    // `byModel` must hold one row per entry of `models`, in the same order, and `n` is the place
    // in the chosen level list, not the level's number: with levels 5-9, n = 0 is level 5.
    std::string line;
    for (std::size_t m = 0; m < models.size(); ++m) {
        const std::string who = models[m].kind == ModelKind::Careful
                                    ? std::to_string(std::lround(models[m].aimErrorPixels)) + "px"
                                    : models[m].label();
        line += (line.empty() ? "" : "  ") + who + " " + percentWon(byModel[m][n]);
    }
    return line;
}

/// Averages each kShrink x kShrink block of `frame` into one pixel of `sheet` at (x0, y0).
void shrinkInto(const SDL_Surface& frame, SDL_Surface& sheet, int x0, int y0) {
    // Integer division: a frame whose size is not a multiple of kShrink loses the pixels left over
    // at its right and bottom edges.
    const int tw = frame.w / kShrink, th = frame.h / kShrink;
    for (int y = 0; y < th; ++y) {
        // Rows are found through the pitch, in bytes, because a surface may pad its rows. x0 is
        // added after the cast and so counts pixels.
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(sheet.pixels) + (y0 + y) * sheet.pitch) + x0;
        for (int x = 0; x < tw; ++x) {
            // One sum per 8-bit channel. A block has 16 pixels, so a sum reaches 16 * 255 = 4080
            // at most.
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kShrink; ++dy) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(frame.pixels) +
                                                                        (y * kShrink + dy) * frame.pitch) + x * kShrink;
                for (int dx = 0; dx < kShrink; ++dx)
                    for (int c = 0; c < 4; ++c) sum[c] += (in[dx] >> (8 * c)) & 0xFFu;
            }
            std::uint32_t px = 0;
            // The average drops its fraction (a sum of 1000 gives 62) and goes back to the bits it
            // came from, so frame and sheet need the same channel order.
            for (int c = 0; c < 4; ++c) px |= (sum[c] / (kShrink * kShrink)) << (8 * c);
            out[x] = px;
        }
    }
}

}  // namespace

// CLI11 keeps references to the fields of `o` and fills them while parsing, so `o` must outlive
// the parse. An option that is not given leaves the struct's default in place.
CLI::App* ContactSheet::add(CLI::App& app, ContactSheetOptions& o) {
    CLI::App* cmd = app.add_subcommand("contact-sheet", "Render a thumbnail of every level into one PNG");
    cmd->add_option("file", o.file, "The PNG to write")->required();
    cmd->add_option("--levels", o.levels, "Levels by scene suffix: N, A-B or a comma list (default 0-99)");
    cmd->add_option("--columns", o.columns, "Thumbnails a row (default 10)")->check(CLI::Range(1, 100));
    cmd->add_option("--tries", o.tries, "Player-model tries a level for the win rate (default 40, 0: none)")
        ->check(CLI::Range(0, 10000));
    cmd->add_option("--seed", o.seed, "Seed of the player model's tries (default 1, as playtest)");
    cmd->add_option("--seeds", o.seeds,
                    "Seeds of the compared models' tries (careful 2 and 12 px, power, random): report (default), tune or run");
    return cmd;
}

int ContactSheet::run(const ContactSheetOptions& o) {
    auto levels = LevelRange::parse(o.levels);
    if (!levels) {
        std::cerr << levels.error().message << '\n';
        return kExitBadInput;
    }
    const int tw = SolverGame::kWidth / kShrink, th = SolverGame::kHeight / kShrink;
    const int count = static_cast<int>(levels->size());
    // A list shorter than a row narrows the sheet to its own length. Rows round up: 23 levels in
    // 10 columns need (23 + 9) / 10 = 3.
    const int columns = std::min(o.columns, count), rows = (count + columns - 1) / columns;
    // Every thumbnail brings one gap and one more closes the far edge: 10 columns are 6 + 10 * 326
    // = 3266 pixels wide.
    SdlPtr<SDL_Surface> sheet(SDL_CreateRGBSurfaceWithFormat(0, kGap + columns * (tw + kGap), kGap + rows * (th + kGap),
                                                             32, kFormat));
    if (!sheet) {
        std::cerr << "cannot make the sheet: " << SDL_GetError() << '\n';
        return kExitFailed;
    }
    // Stays visible in the gaps and in the unused cells of the last row.
    SDL_FillRect(sheet.get(), nullptr, kSheetBackground);

    // Checked even when --tries is 0, and ahead of the measuring, so a bad value is refused before
    // any tries are played.
    auto seeds = PlayerModels::parseSeeds(o.seeds);
    if (!seeds) {
        std::cerr << seeds.error().message << '\n';
        return kExitBadInput;
    }
    std::vector<LevelTries> played;
    const std::vector<ModelChoice> models = PlaytestCommand::comparedModels();
    std::vector<std::vector<LevelTries>> byModel;
    // With no tries both tables stay empty, and the captions below take empty as the sign to leave
    // the rates out.
    if (o.tries > 0) {
        played = PlaytestCommand::measure(*levels, o.tries, o.seed, PlaytestCommand::kMostJobs);
        for (const ModelChoice& m : models) {
            TrySet set;
            set.model = m;
            set.seeds = *seeds;
            set.runSeed = o.seed;
            set.tries = o.tries;
            byModel.push_back(PlaytestCommand::measure(*levels, set, PlaytestCommand::kMostJobs));
        }
    }

    Log log;
    log.setSink([](std::string_view line) { std::cerr << line << '\n'; });
    OffscreenRenderer renderer(log);
    for (int n = 0; n < count; ++n) {
        const std::string name = LevelRange::sceneName((*levels)[n]);
        SolverGame game;
        if (Status s = game.start(name); !s) {
            std::cerr << s.error().message << '\n';
            return kExitFailed;
        }
        game.frames(1);
        // A copy of its own, so the captions added below stay out of the game's list.
        DrawList draws = game.engine().drawList();
        const int index = (*levels)[n];
        // Scene suffixes count from 0, while levelPar and worldOfLevel are asked with a number one
        // higher: suffix 0 is looked up as 1. The world gets another 1 added for display.
        const int par = levelPar(index + 1);
        // The budget is shared state set by the running level, so it has to be read after start()
        // and before the next level's game replaces it.
        std::string text = name + "  world " + std::to_string(worldOfLevel(index + 1) + 1) + "  " +
                           std::to_string(shared::DragBall::chance) + " shots  par " + (par > 0 ? std::to_string(par) : "-");
        if (!played.empty() && played[n].error.empty() && !played[n].tries.empty()) text += "  won " + percentWon(played[n]);
        std::vector<std::pair<Rect, std::string>> lines{{kCaption, text}};
        if (!byModel.empty()) lines.push_back({kModelsCaption, modelsLine(models, byModel, static_cast<std::size_t>(n))});
        // Dark under light, a little apart, reads on every background.
        for (const auto& [rect, line] : lines)
            for (const auto& [shift, color] : {std::pair{kCaptionShadow, kCaptionDark}, std::pair{0.0f, kCaptionLight}}) {
                DrawEntry caption;
                caption.kind = DrawKind::Label;
                caption.name = "caption";
                caption.rect = {rect.x + shift, rect.y + shift, rect.w, rect.h};
                caption.text = line;
                caption.label.size = kCaptionTextSize;
                caption.label.color = color;
                caption.label.align = TextAlign::Left;
                draws.push_back(caption);
            }
        renderer.render(game.engine().scene(), draws, SolverGame::kWidth, SolverGame::kHeight);
        const SDL_Surface* frame = renderer.pixels();
        if (!frame) {
            std::cerr << name << ": nothing rendered\n";
            return kExitFailed;
        }
        // For n = 23 in 10 columns the cell is column 3, row 2, which puts the corner at x = 6 + 3
        // * 326 = 984 and y = 6 + 2 * 186 = 378.
        shrinkInto(*frame, *sheet, kGap + (n % columns) * (tw + kGap), kGap + (n / columns) * (th + kGap));
        std::cerr << name << '\n';
    }
    if (Status written = writePngFile(*sheet, o.file); !written.ok()) {
        std::cerr << written.error().message << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace smile
