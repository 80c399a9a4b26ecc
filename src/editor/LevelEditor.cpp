/*
 * Runs the level editor: every edit builds a changed copy of the document and hands it to
 * change(), which keeps the old one for undo. Pointer presses and releases arrive through
 * update(), while onGui() draws everything and acts on the buttons in the same pass, leaving
 * behind the palette rectangles that pointer() tests next. A proof runs on a snapshot of the level
 * beside the editing, and saving is open while the document still equals the proven one. Whatever
 * leaves for another scene stores a session first, which start() restores on the way back.
 */
#include "editor/LevelEditor.hpp"

#include "editor/ShareCode.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <future>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

#include "game/Language.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/gameMnanger.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/Clipboard.hpp"
#include "platform/api/FieldBinder.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {

constexpr float kGrid = 0.5f;  // world units the props snap to
// Past this many steps change() drops the oldest. Undo and redo move steps between the two stacks,
// so neither needs a limit of its own.
constexpr std::size_t kMostUndo = 200;
constexpr std::size_t kMostProps = 60;
// The largest number three digits can hold: savedStem() refuses a longer name, so a higher limit
// here would save levels the list never shows.
constexpr int kMostSavedLevels = 999;

constexpr Rect kFieldInside = FieldLayout::kInside;
constexpr const Rect (&kHudBoxes)[3] = FieldLayout::kHudBoxes;
constexpr const Rect (&kWalls)[4] = FieldLayout::kWalls;
constexpr float kPlayerSize = FieldLayout::kPlayerSize;
// The selection picture is drawn this much larger than its prop, so it shows around the edges.
constexpr float kSelectionScale = 1.3f;
// The solver's screen and the levels' view (scenes/prefabs/level.json: the field 8.9 wide each way).
constexpr float kSolverWidth = 1280, kSolverHeight = 720, kLevelHalfWidth = 8.9f;
constexpr int kGhostDots = 12;
constexpr float kGhostDotSize = 0.22f;
constexpr std::size_t kGhostShotFrames = 90;  // each shot of the solution shown this long
// Skipped by pointer arithmetic to turn a tool's draw name into the word shown: "tool_face" + 5
// reads "face".
constexpr std::size_t kToolPrefix = 5;  // "tool_"

// Screen layout, as shares of the screen: the palette down the left, actions along the bottom.
constexpr float kPaletteW = 0.085f, kToolH = 1.0f / 16;
// Thirteen actions fit in the row: the last starts at 0.09 + 12 * 0.068 = 0.906 of the width and
// ends at 0.971.
constexpr float kActionY = 0.905f, kActionH = 0.085f, kActionW = 0.065f, kActionGap = 0.003f;
constexpr float kStatusX = 0.1f, kStatusY = 0.005f, kStatusH = 0.045f;

// The left and lower-value edges count as inside, the opposite ones do not, so two rectangles that
// touch never both claim a point. It serves world and screen coordinates alike.
bool inside(Rect r, float x, float y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Turns a centre and a size into the corner form inside() takes: centre (2, 1) and size (1, 1)
// give {1.5, 0.5, 1, 1}.
Rect around(Vec2 at, Vec2 size) { return {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y}; }

bool placeable(Vec2 at, Vec2 size) { return FieldLayout::fits(at, size); }

/// A proof on a thread of its own: the solver's games live on threads without one of the game's.
class ThreadProofRun : public ProofRun {
public:
    ThreadProofRun(const EditorServices::Prover& prover, const std::string& file) {
        // The lambda owns copies of the prover, the path and the flags pointer, so the worker
        // never touches this object. The copy of the prover matters: EditorServices::prover is
        // thread_local, and the worker thread would find its own one empty.
        result_ = std::async(std::launch::async, [flags = flags_, prover, file] {
            return prover(file, flags->cancel, [flags](float share) { flags->progress = share; });
        });
    }
    // The future's end waits for the proof: make it short.
    ~ThreadProofRun() override { flags_->cancel = true; }
    float progress() const override { return flags_->progress.load(); }
    void cancel() override { flags_->cancel = true; }
    // Polls with a zero timeout, so without `wait` it never holds up a frame. get() empties the
    // future and may succeed just once, so the caller must drop the run after receiving a proof,
    // as finishProof() does. An exception from the prover comes out here.
    std::optional<EditorProof> result(bool wait) override {
        if (wait) result_.wait();
        if (result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
        return result_.get();
    }

private:
    // Shared by the editor's thread and the worker, hence atomics, and held by a shared_ptr on
    // both sides.
    struct Flags {
        std::atomic<bool> cancel{false};
        std::atomic<float> progress{0};
    };
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    // Declared last so that it is destroyed first: its destructor blocks until the worker ends,
    // after the destructor's body has raised the cancel flag.
    std::future<EditorProof> result_;
};

}  // namespace

void LevelEditor::bindFields(FieldBinder& b) {
    b.field("background", background);
    b.field("shade", shade);
    b.field("button", button);
    b.field("font", font);
    b.field("selection", selection);
}

// Picks what to edit, in this order: a kept session, a share code, a level file. The code and the
// file are cleared once taken, so they are read a single time; a failed read leaves the document
// as it was and puts the reason in the status.
void LevelEditor::start() {
    scene().sound().music(kMenuMusic);
    scene().setTimeScale(1);
    if (!session_ && EditorServices::openCode) {
        auto read = ShareCode::decode(*EditorServices::openCode);
        EditorServices::openCode.reset();
        if (read) {
            doc_ = *read;
            status_ = tr("opened a shared level");
        } else {
            status_ = read.error().message;
        }
        return;
    }
    // Without an importer the file request stays set and is passed over.
    if (!session_ && EditorServices::openFile && EditorServices::importer) {
        const std::string path = *EditorServices::openFile;
        EditorServices::openFile.reset();
        std::string why;
        // Blocks until the importer's thread is finished, which is also what makes lending it the
        // local `why` by reference valid. The importer is copied on this thread before the new one
        // starts, since the services are thread_local.
        const std::optional<EditorDocument> read =
            std::async(std::launch::async, EditorServices::importer, path, std::ref(why)).get();
        if (read) {
            doc_ = *read;
            status_ = fillIn(tr("opened {file}"), "file", std::filesystem::path(path).filename().string());
            // What the palette changed, under the status until the level is changed.
            importNotes_ = why;
        } else {
            status_ = fillIn(tr("cannot open the level: {why}"), "why", why);
            scene().log("editor: cannot open the level: " + why);
        }
        return;
    }
    if (!session_) return;
    doc_ = session_->doc;
    undo_ = session_->undo;
    redo_ = session_->redo;
    provenDoc_ = session_->provenDoc;
    proof_ = session_->proof;
    status_ = session_->status;
}

// Call it after setting status_ and before loading another scene: the status stored here is the
// one shown on return. A proof under way is not part of the session.
void LevelEditor::keepSession() { session_ = Session{doc_, undo_, redo_, provenDoc_, proof_, status_}; }

// Plays the document as it stands, proven or not. The running proof is ended first, since the
// session does not carry it over the scene change.
void LevelEditor::play() {
    dropProof();
    gameMnanger::ownLevel.reset();  // not a saved one: it keeps no best
    status_ = tr("back from playing");
    keepSession();
    scene().loadSceneText(kPlayerLevelScene, doc_.sceneText());
}

// Collects a finished proof before looking at input. With settleEachFrame set, result() blocks
// until the proof is done, so it lands on the same frame in every run.
void LevelEditor::update() {
    ++ghostFrame_;
    if (job_)
        if (std::optional<EditorProof> done = job_->result(EditorServices::settleEachFrame)) finishProof(std::move(*done));
    // Returns before pointer(), so a press in the same frame cannot edit a level whose session is
    // already stored.
    if (scene().input().keyPressed("escape")) {
        dropProof();
        keepSession();
        scene().loadScene(kSettingScene);
        return;
    }
    pointer();
}

// Rounds each coordinate to the nearest grid step: 2.3 / 0.5 = 4.6 rounds to 5 and gives 2.5, and
// -1.2 gives -1.0.
Vec2 LevelEditor::snap(Vec2 w) const { return {std::round(w.x / kGrid) * kGrid, std::round(w.y / kGrid) * kGrid}; }

// Searches from the last prop back, because onGui() draws later props over earlier ones and the
// topmost should be picked. The test sits in `i-- > 0` since an unsigned index cannot go below
// zero. A portal pair is found by its first portal, not by its twin.
std::optional<std::size_t> LevelEditor::propAt(Vec2 w) const {
    for (std::size_t i = doc_.props.size(); i-- > 0;) {
        const Rect r = around(doc_.props[i].at, EditorDocument::sizeOf(doc_.props[i]));
        if (inside(r, w.x, w.y)) return i;
    }
    return std::nullopt;
}

// A press decides what is held (a new prop, the ball or a placed prop) and the release applies it
// as one change, so a drag costs a single undo step. Both may come in the same frame, which is why
// the release is tested after the press and not instead of it.
void LevelEditor::pointer() {
    const InputState& in = scene().input();
    const float px = in.pointerX, py = in.pointerY;
    const Vec2 w = scene().screenToWorld(px, py);
    if (listShown_) return;  // My levels lies over the field
    if (in.primaryPressed) {
        carrying_.reset();
        // toolRects_ comes from the last onGui() pass, filled in propTable()'s order, so an index
        // into one is valid for the other. Before the first pass it is empty and no tool matches.
        for (std::size_t t = 0; t < toolRects_.size(); ++t)
            if (inside(toolRects_[t], px, py)) carrying_ = propTable()[t].kind;
        // A press on a button must leave the selection alone; otherwise pressing turn or delete
        // would first deselect the prop it is meant for.
        if (!carrying_ && !scene().buttonAt(px, py)) {
            // The ball is tested before the props, so it wins where they overlap.
            const Rect player = around(doc_.player, {kPlayerSize, kPlayerSize});
            if (inside(player, w.x, w.y)) {
                draggingPlayer_ = true;
                selected_.reset();
            } else {
                // A press on bare field finds nothing and so clears the selection.
                selected_ = propAt(w);
                draggingSelected_ = selected_.has_value();
            }
        }
    }
    if (!in.primaryReleased) return;
    const Vec2 at = snap(w);
    if (carrying_) {
        const Placed p{*carrying_, at, false, 2};
        if (doc_.props.size() >= kMostProps) {
            status_ = tr("the field is full");
        } else if (!EditorDocument::fits(p)) {
            status_ = tr("not there: inside the walls, clear of the HUD");
        } else if (!inside(toolRects_.empty() ? Rect{} : toolRects_.front(), px, py)) {
            EditorDocument next = doc_;
            // The new prop makes `next` differ from the document, so change() surely takes it over
            // and the last index is the prop just added.
            next.props.push_back(p);
            change(next);
            selected_ = doc_.props.size() - 1;
            status_ = fillIn(tr("placed {prop}"), "prop", propInfo(p.kind).tool + kToolPrefix);
        }
        carrying_.reset();
    } else if (draggingSelected_ && selected_ && *selected_ < doc_.props.size() && !sameSpot(doc_.props[*selected_].at, at)) {
        // The prop's centre goes to the snapped pointer position; no offset from where it was
        // grabbed is kept. If it would not fit there it stays where it was, with no undo step.
        Placed moved = doc_.props[*selected_];
        moved.at = at;
        if (EditorDocument::fits(moved)) {
            EditorDocument next = doc_;
            next.props[*selected_] = moved;
            change(next);
            status_ = tr("moved");
        }
    } else if (draggingPlayer_ && !sameSpot(doc_.player, at) && placeable(at, {kPlayerSize, kPlayerSize})) {
        EditorDocument next = doc_;
        next.player = at;
        change(next);
        status_ = tr("moved the ball");
    }
    draggingSelected_ = draggingPlayer_ = false;
}

namespace {

constexpr std::size_t kStemDigits = 3;
// Must agree with the "level%03d" that save() writes, or saved levels would not be recognised.
constexpr std::string_view kStemPrefix = "level";
constexpr std::size_t kListed = 8;  // rows of My levels on a page
constexpr float kRowX = 0.2f, kRowY = 0.16f, kRowH = 0.08f, kNameW = 0.1f, kBestW = 0.285f, kRowButtonW = 0.085f;
constexpr float kListW = 0.72f;  // the panel, from a little left of the rows

/// Only the editor's own names: "level" and three digits.
bool savedStem(const std::string& s) {
    // Checks the length first, then the prefix, then that only digits follow: "level007" passes,
    // while "level7", "level0071" and "level00a" do not.
    if (s.size() != kStemPrefix.size() + kStemDigits || !s.starts_with(kStemPrefix)) return false;
    return s.find_first_not_of("0123456789", kStemPrefix.size()) == std::string::npos;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives nothing, an
// empty one gives an empty string.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> LevelEditor::savedLevels() const {
    std::vector<std::string> stems;
    if (!EditorServices::saveFolder) return stems;
    std::error_code ec;
    // With the error code, a folder that does not exist yet yields an empty range instead of an
    // exception, so the list is just empty.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(*EditorServices::saveFolder) / "levels", ec)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() == ".json" && savedStem(file.stem().string())) stems.push_back(file.stem().string());
    }
    // Directory order is unspecified; with zero-padded numbers, text order is number order.
    std::sort(stems.begin(), stems.end());
    return stems;
}

void LevelEditor::openSaved(const std::string& stem) {
    if (!EditorServices::saveFolder) return;
    const std::filesystem::path dir = std::filesystem::path(*EditorServices::saveFolder) / "levels";
    // This text is what the user sees when there is no importer and no code file could be read
    // either.
    std::string why = "this build reads saved levels by their codes only, and it has none";
    std::optional<EditorDocument> read;
    if (EditorServices::importer) {
        read = std::async(std::launch::async, EditorServices::importer, (dir / (stem + ".json")).string(), std::ref(why)).get();
    } else if (const auto code = readText(dir / (stem + ".code"))) {
        // Without a thread for the importer's game (the browser), the code saved beside the
        // level gives the document exactly.
        auto decoded = ShareCode::decode(*code);
        if (decoded) read = *decoded;
        else why = decoded.error().message;
    }
    if (!read) {
        status_ = fillIn(fillIn(tr("cannot open {level}: {why}"), "level", stem), "why", why);
        return;
    }
    // Goes through change(), so undo brings back the level that was being edited. The selection is
    // an index into the old props and has to go.
    change(*read);
    selected_.reset();
    listShown_ = false;
    status_ = fillIn(tr("editing {level}"), "level", stem);
}

// Plays the saved file's own text and not the document in hand, which goes into the session and is
// there again on return.
void LevelEditor::playSaved(const std::string& stem) {
    if (!EditorServices::saveFolder) return;
    const auto text = readText(std::filesystem::path(*EditorServices::saveFolder) / "levels" / (stem + ".json"));
    if (!text) {
        status_ = fillIn(tr("cannot read {level}"), "level", stem);
        return;
    }
    listShown_ = false;
    status_ = fillIn(tr("back from playing {level}"), "level", stem);
    // Its win is rated against its proven solution's shots and kept under its name.
    const auto solution = readText(std::filesystem::path(*EditorServices::saveFolder) / "levels" / (stem + ".txt"));
    // Counts the places where a line begins with "press": "wait 5\npress 1\nwait 9\npress 2" gives
    // 2. The ++at steps past each match so the search moves on. With no solution file the count
    // stays 0, and the par below is raised to 1.
    int par = 0;
    for (std::size_t at = 0; solution && (at = solution->find("\npress", at)) != std::string::npos; ++at) ++par;
    gameMnanger::ownLevel = OwnLevel{stem, std::max(par, 1)};
    keepSession();
    scene().loadSceneText(kPlayerLevelScene, *text);
}

void LevelEditor::deleteSaved(const std::string& stem) {
    if (!EditorServices::saveFolder) return;
    const std::filesystem::path dir = std::filesystem::path(*EditorServices::saveFolder) / "levels";
    // Errors are collected here and not thrown, so a level without its .txt or .code file is still
    // removed.
    std::error_code ec;
    std::filesystem::remove(dir / (stem + ".json"), ec);
    std::filesystem::remove(dir / (stem + ".txt"), ec);
    std::filesystem::remove(dir / (stem + ".code"), ec);
    // A level saved later under the same name starts with no best.
    scene().best().forgetOwn(stem);
    status_ = fillIn(tr("deleted {level}"), "level", stem);
    if (EditorServices::filesChanged) EditorServices::filesChanged();
}

// Reads the folder again on each pass, so a save or delete shows on the next one. The rows walk
// this pass's own copy of the names, so a button handler that deletes a file does not disturb the
// loop.
void LevelEditor::myLevels(Gui& gui, float W, float H) {
    const std::vector<std::string> stems = savedLevels();
    // Pages of kListed rows; a page emptied by a delete gives way to the one before.
    const std::size_t pages = std::max<std::size_t>(1, (stems.size() + kListed - 1) / kListed);
    // Nine levels make two pages; deleting the ninth while on page index 1 leaves one page, and
    // the index falls to 0. Without this `first` could pass the end and stems.size() - first would
    // wrap around.
    listPage_ = std::min(listPage_, pages - 1);
    const std::size_t first = listPage_ * kListed;
    // At least one row, so the panel has room for the message when the list is empty, and one more
    // for the page buttons. Twelve levels on the first page give 8 + 1 = 9 rows, or 0.08 * 9 +
    // 0.06 = 0.78 of the height.
    const float rows = static_cast<float>(std::clamp<std::size_t>(stems.size() - first, 1, kListed)) + (pages > 1 ? 1 : 0);
    Texture panel = shade;
    panel.field = "myLevels";
    gui.picture(panel, {W * (kRowX - 0.02f), H * (kRowY - 0.03f), W * kListW, H * (kRowH * rows + 0.06f)});
    LabelStyle l = font;
    if (stems.empty()) {
        l.field = "noLevels";
        gui.label(l, {W * kRowX, H * kRowY, W * 0.6f, H * kRowH}, EditorServices::saveFolder ? tr("no saved levels yet") : tr("no save folder"));
        return;
    }
    if (pages > 1) {
        const float y = H * (kRowY + kRowH * static_cast<float>(kListed));
        auto pageButton = [&](const char* name, const char* text, float x) {
            const Rect r{W * x, y, W * kRowButtonW, H * kRowH * 0.9f};
            const bool clicked = gui.button(ButtonStyle{name, button.asset, button.asset, button.asset}, r);
            LabelStyle t = font;
            t.field = std::string(name) + "Text";
            gui.label(t, r, text);
            return clicked;
        };
        l.field = "levelsPage";
        gui.label(l, {W * (kRowX + kNameW), y, W * kRowButtonW, H * kRowH * 0.9f},
                  std::to_string(listPage_ + 1) + " / " + std::to_string(pages));
        // The page test comes first, so the button is not drawn where there is no page to go to.
        // The new page shows from the next pass, as `first` is already fixed.
        if (listPage_ > 0 && pageButton("levelsPrev", "<", kRowX)) --listPage_;
        if (listPage_ + 1 < pages && pageButton("levelsNext", ">", kRowX + kNameW + kRowButtonW + 0.01f)) ++listPage_;
    }
    for (std::size_t i = first; i < stems.size() && i < first + kListed; ++i) {
        const std::string& stem = stems[i];
        const float y = H * (kRowY + kRowH * static_cast<float>(i - first));
        // The name of the level is part of the draw name, which keeps the labels of different rows
        // apart.
        l.field = "name_" + stem;
        l.shrinkToFit = true;
        gui.label(l, {W * kRowX, y, W * kNameW, H * kRowH * 0.9f}, stem);
        const LevelBest best = scene().best().ownBest(stem);
        l.field = "best_" + stem;
        gui.label(l, {W * (kRowX + kNameW), y, W * kBestW, H * kRowH * 0.9f},
                  best.rating > 0 ? fillIn(fillIn(tr("best {marks} marks, {stars} stars"), "marks", std::to_string(best.rating)),
                                           "stars", std::to_string(best.stars))
                                  : tr("not won yet"));
        float x = W * (kRowX + kNameW + kBestW);
        // Moves x along after each button: the three start at 0.585, 0.68 and 0.775 of the width
        // and end at 0.86, inside the panel's right edge at 0.90.
        auto rowButton = [&](const std::string& name, const char* text) {
            const Rect r{x, y, W * kRowButtonW, H * kRowH * 0.9f};
            x += W * (kRowButtonW + 0.01f);
            const bool clicked = gui.button(ButtonStyle{name, button.asset, button.asset, button.asset}, r);
            LabelStyle t = font;
            t.field = name + "Text";
            gui.label(t, r, text);
            return clicked;
        };
        if (rowButton("play_" + stem, tr("play").c_str())) playSaved(stem);
        if (rowButton("edit_" + stem, tr("edit").c_str())) openSaved(stem);
        if (rowButton("delete_" + stem, tr("delete").c_str())) deleteSaved(stem);
    }
}

// The way in for every edit. An equal document is ignored, so an edit without effect adds no undo
// step and keeps the redo steps. provenDoc_ is left alone: it is compared by value, so undoing
// back to the proven level makes it savable again.
void LevelEditor::change(const EditorDocument& next) {
    if (next == doc_) return;
    undo_.push_back(doc_);
    if (undo_.size() > kMostUndo) undo_.erase(undo_.begin());
    // The redo steps led on from the state being replaced, so they no longer apply.
    redo_.clear();
    doc_ = next;
}

void LevelEditor::undo() {
    if (undo_.empty()) return;
    redo_.push_back(doc_);
    doc_ = undo_.back();
    undo_.pop_back();
    // The selection is an index, and the restored document may have fewer props or others in that
    // place.
    selected_.reset();
    status_ = tr("undone");
}

void LevelEditor::redo() {
    if (redo_.empty()) return;
    undo_.push_back(doc_);
    doc_ = redo_.back();
    redo_.pop_back();
    selected_.reset();
    status_ = tr("redone");
}

// Writes a snapshot of the level to a temporary file, starts a prover on it and returns at once;
// update() picks up the result. Editing can go on meanwhile.
void LevelEditor::startProof() {
    if (!EditorServices::prover && !EditorServices::proofStarter) {
        status_ = tr("this build cannot prove levels");
        return;
    }
    // A name of its own made by the system: games running side by side (and their tests) must
    // not share it, and nobody may plant a file or link at a name guessed in advance.
    std::string name = (std::filesystem::temp_directory_path() / "smileshot-edit-XXXXXX.json").string();
    constexpr int kSuffixLength = 5;  // ".json"
    // Replaces the six X's inside `name` itself, so afterwards the string holds the real path. The
    // suffix length tells it to leave ".json" at the end.
    const int fd = ::mkstemps(name.data(), kSuffixLength);
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "w");
    // Once fdopen() succeeds the stream owns the descriptor and fclose() closes it; if it fails,
    // the descriptor must be closed by hand.
    if (fd >= 0 && !out) ::close(fd);
    const std::string text = doc_.sceneText();
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fwrite() may only fill a buffer, so a full disk can show first when fclose() flushes. Both
    // results count.
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::error_code ec;
        if (fd >= 0) std::filesystem::remove(name, ec);
        status_ = tr("cannot write the level to prove it");
        return;
    }
    proofFile_ = name;
    if (EditorServices::proofStarter) {
        job_ = EditorServices::proofStarter(proofFile_);
    } else {
        job_ = std::make_shared<ThreadProofRun>(EditorServices::prover, proofFile_);
    }
    // A starter may return nothing, which leaves job_ empty; the file then has no reader and is
    // removed here.
    if (!job_) {
        std::error_code ec;
        std::filesystem::remove(proofFile_, ec);
        status_ = tr("the prover could not be started");
        return;
    }
    // Takes away the last proof's save button, ghost shots and rates while a new one runs.
    provenDoc_.reset();
    status_ = tr("proving...");
    // Remembers which level is being proven, since doc_ may have changed by the time finishProof()
    // runs.
    proofOf_ = doc_;
}

void LevelEditor::dropProof() {
    // Ends the proof (its search stops within a batch) and removes the level file it read.
    if (!job_) return;
    // The job goes before its file: letting go of a ThreadProofRun waits for its thread, so the
    // level is not removed while still being read.
    job_.reset();
    std::error_code ec;
    std::filesystem::remove(proofFile_, ec);
}

// Cancelled and failed proofs end here too: their summary becomes the status, and provenDoc_ stays
// empty as startProof() left it. The proof credits the snapshot, so a level edited meanwhile is
// not taken as proven.
void LevelEditor::finishProof(EditorProof proof) {
    proof_ = std::move(proof);
    job_.reset();
    std::error_code ec;
    std::filesystem::remove(proofFile_, ec);
    status_ = proof_.summary;
    if (proof_.proven) provenDoc_ = proofOf_;
    // Lets the ghost begin with the first shot at its full length.
    ghostFrame_ = 0;
}

void LevelEditor::save() {
    if (!provenDoc_ || !(*provenDoc_ == doc_)) {
        status_ = tr("prove the level first");
        return;
    }
    if (!EditorServices::saveFolder) {
        status_ = tr("no save folder: the level cannot be saved");
        return;
    }
    // File names are the editor's own, never typed in: level001.json ... beside levelNNN.txt.
    const std::filesystem::path dir = std::filesystem::path(*EditorServices::saveFolder) / "levels";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Takes the lowest free number, so a gap left by a deleted level is filled first: with 001 and
    // 003 present, the next is level002.
    for (int n = 1; n <= kMostSavedLevels; ++n) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "level%03d", n);
        const auto file = dir / (std::string(stem) + ".json");
        if (std::filesystem::exists(file, ec)) continue;
        std::ofstream level(file), solution(dir / (std::string(stem) + ".txt")), code(dir / (std::string(stem) + ".code"));
        level << doc_.sceneText();
        solution << proof_.solution;
        code << ShareCode::encode(doc_);
        // Closing flushes the streams, so a late write error is seen by the test below.
        level.close();
        solution.close();
        code.close();
        status_ = (level && solution && code) ? fillIn(tr("saved as {level}"), "level", stem)
                                              : fillIn(tr("could not write {file}"), "file", file.string());
        scene().log("editor: " + ((level && solution && code) ? "saved as " + std::string(stem) : "could not write " + file.string()));
        if (EditorServices::filesChanged) EditorServices::filesChanged();
        return;
    }
    status_ = tr("levels/ is full");
}

void LevelEditor::ghostShot(Gui& gui) {
    // The solution's shots one after another, each from where the ball rests before it, as dots
    // along its aim; then from the first again.
    if (!provenDoc_ || !(*provenDoc_ == doc_) || proof_.aims.empty()) return;
    // With three shots, frame 200 gives 200 / 90 = 2, the third shot, and frame 270 gives 3 % 3 =
    // 0, the first again.
    const std::size_t shot = (ghostFrame_ / kGhostShotFrames) % proof_.aims.size();
    const Vec2 aim = proof_.aims[shot];
    // Maps solver pixels to world units, turning y over because pixels count downwards: (960, 180)
    // becomes (0.5 * 8.9, 0.5 * 8.9 * 720 / 1280), about (4.45, 2.5).
    const Vec2 world{(aim.x / kSolverWidth * 2 - 1) * kLevelHalfWidth,
                     (1 - aim.y / kSolverHeight * 2) * kLevelHalfWidth * kSolverHeight / kSolverWidth};
    const Vec2 from = shot < proof_.from.size() ? proof_.from[shot] : doc_.player;
    // Before the first shot the ball rests at the level's start, where onGui() has already drawn
    // it.
    if (shot > 0) gui.picture(Texture{"ghostBall", "ball_player"}, rectOf(from, {kPlayerSize, kPlayerSize}));
    Texture dot{"ghostShot", "hint_dot"};
    // Starts at 1 so no dot lies on the ball's centre; the twelfth falls exactly on the aim point.
    for (int i = 1; i <= kGhostDots; ++i) {
        const float t = static_cast<float>(i) / kGhostDots;
        const Vec2 at{from.x + (world.x - from.x) * t, from.y + (world.y - from.y) * t};
        gui.picture(dot, rectOf(at, {kGhostDotSize, kGhostDotSize}));
    }
    if (proof_.aims.size() > 1) {
        LabelStyle l = font;
        l.field = "ghostShotNumber";
        gui.label(l, rectOf({from.x, from.y + kPlayerSize}, {kPlayerSize * 3, kPlayerSize / 2}),
                  fillIn(fillIn(tr("shot {n} of {m}"), "n", std::to_string(shot + 1)), "m", std::to_string(proof_.aims.size())));
    }
}

// World y grows upwards and screen y downwards, so it converts the upper left and lower right
// corners; that keeps width and height positive.
Rect LevelEditor::rectOf(Vec2 at, Vec2 size) const {
    const Vec2 a = scene().worldToScreen({at.x - size.x / 2, at.y + size.y / 2, 0});
    const Vec2 b = scene().worldToScreen({at.x + size.x / 2, at.y - size.y / 2, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Draws from back to front, so the order of the calls is the layering: field, walls, props, ball,
// buttons, ghost, list, status. Buttons act as they are drawn, so later parts of the pass already
// see the changed document.
void LevelEditor::onGui(Gui& gui) {
    const float W = static_cast<float>(gui.width()), H = static_cast<float>(gui.height());
    gui.picture(background, {0, 0, W, H});
    Texture field{"field", "bg_level" + std::to_string(doc_.background)};
    gui.picture(field, rectOf({0, 0}, {kFieldInside.w, kFieldInside.h}));
    // A copy of the shade under another draw name; the bound field itself stays unchanged.
    Texture wall = shade;
    wall.field = "wall";
    for (Rect r : kWalls) gui.picture(wall, rectOf({r.x + r.w / 2, r.y + r.h / 2}, {r.w, r.h}));
    Texture hud = shade;
    hud.field = "hud";
    for (Rect r : kHudBoxes) gui.picture(hud, rectOf({r.x + r.w / 2, r.y + r.h / 2}, {r.w, r.h}));

    for (std::size_t i = 0; i < doc_.props.size(); ++i) {
        const Placed& p = doc_.props[i];
        // An empty selection compares unequal to every index, so no separate check is needed.
        Texture t{selected_ == i ? "selected" : "prop", propInfo(p.kind).asset};
        gui.picture(t, rectOf(p.at, EditorDocument::sizeOf(p)));
        if (selected_ == i) gui.picture(selection, rectOf(p.at, {EditorDocument::sizeOf(p).x * kSelectionScale, EditorDocument::sizeOf(p).y * kSelectionScale}));
        if (p.kind == PropKind::PortalPair) {
            Texture twin{"prop", "portal_orange"};
            gui.picture(twin, rectOf(EditorDocument::twinOf(p), EditorDocument::sizeOf(p)));
        }
    }
    gui.picture(Texture{"player", "ball_player"}, rectOf(doc_.player, {kPlayerSize, kPlayerSize}));

    // The palette: a button per prop, under its tool's name.
    toolRects_.clear();
    for (std::size_t t = 0; t < propTable().size(); ++t) {
        const PropInfo& p = propTable()[t];
        // Half a step down from the top, so fourteen tools end at (13.5 + 0.9) / 16 = 0.9 of the
        // height, just above the actions at 0.905.
        const Rect r{0, H * kToolH * static_cast<float>(t) + H * kToolH / 2, W * kPaletteW, H * kToolH * 0.9f};
        toolRects_.push_back(r);
        // The click result is not used: pointer() picks the tool up on the press, so it can be
        // dragged onto the field.
        gui.button(ButtonStyle{p.tool, p.asset, p.asset, p.asset}, r);
    }

    // The actions along the bottom.
    const bool proving = job_ != nullptr;
    int slot = 0;
    auto action = [&](const char* name, const std::string& text) {
        const Rect r{W * (kPaletteW + 0.005f + (kActionW + kActionGap) * static_cast<float>(slot++)), H * kActionY, W * kActionW, H * kActionH};
        const bool clicked = gui.button(ButtonStyle{name, button.asset, button.asset, button.asset}, r);
        LabelStyle l = font;
        l.field = std::string(name) + "Text";
        gui.label(l, r, text);
        return clicked;
    };
    if (action("play", tr("play"))) play();
    if (action("undo", tr("undo"))) undo();
    if (action("redo", tr("redo"))) redo();
    // action() stands first in the condition so the button is drawn and takes its slot even with
    // nothing selected. A turn that would no longer fit is dropped.
    if (action("turn", tr("turn")) && selected_ && *selected_ < doc_.props.size()) {
        EditorDocument next = doc_;
        next.props[*selected_].turned = !next.props[*selected_].turned;
        if (EditorDocument::fits(next.props[*selected_])) change(next);
    }
    if (action("delete", tr("delete")) && selected_ && *selected_ < doc_.props.size()) {
        EditorDocument next = doc_;
        next.props.erase(next.props.begin() + static_cast<std::ptrdiff_t>(*selected_));
        change(next);
        selected_.reset();
        status_ = tr("deleted");
    }
    if (action("budgetDown", tr("shots-")) && doc_.budget > 1) {
        EditorDocument next = doc_;
        --next.budget;
        change(next);
    }
    if (action("budgetUp", tr("shots+")) && doc_.budget < EditorDocument::kMostBudget) {
        EditorDocument next = doc_;
        ++next.budget;
        change(next);
    }
    if (action("backgroundNext", tr("scene"))) {
        EditorDocument next = doc_;
        // Steps through 1 .. 4 and round again: 3 % 4 + 1 = 4, then 4 % 4 + 1 = 1.
        next.background = next.background % EditorDocument::kBackgrounds + 1;
        change(next);
    }
    if (action("levels", listShown_ ? tr("close") : tr("levels"))) listShown_ = !listShown_;
    if (action("share", tr("share"))) {
        code_ = ShareCode::encode(doc_);
        Clipboard::setText(code_);
        status_ = tr("the level's code (copied):");
        scene().log("editor: code " + code_);
    }
    if (action("paste", tr("paste"))) {
        // A refused code leaves the level as it is.
        auto read = ShareCode::decode(Clipboard::text());
        if (read) {
            change(*read);
            selected_.reset();
            status_ = tr("pasted a shared level");
        } else {
            status_ = fillIn(tr("paste: {why}"), "why", read.error().message);
        }
    }
    if (action("prove", proving ? tr("cancel") : tr("prove"))) {
        // Asks job_ and not `proving`, since play in this same pass may have ended the proof.
        // cancel() is only a request: the job stays until update() receives its result, so the
        // editor does not freeze.
        if (job_) {
            job_->cancel();
            status_ = tr("cancelling...");
        } else {
            startProof();
        }
    }
    // After the changes above: a level changed in this pass is no longer the one proven.
    const bool canSave = provenDoc_ && *provenDoc_ == doc_;
    // Here the condition comes first, so the button is absent until the level is proven. Being the
    // last slot, it shifts no other button.
    if (canSave && action("save", tr("save"))) save();

    // After the actions, so what a tap changed shows in the same pass.
    ghostShot(gui);
    if (listShown_) myLevels(gui, W, H);

    LabelStyle l = font;
    l.field = "status";
    l.align = TextAlign::Left;
    gui.label(l, {W * kStatusX, H * kStatusY, W * 0.8f, H * kStatusH}, status_ + "   " + fillIn(tr("budget {n}"), "n", std::to_string(doc_.budget)));
    // The code stays on screen until another status replaces this one. The text must match the one
    // set by share, as the comparison is what ties them together.
    if (!code_.empty() && status_ == tr("the level's code (copied):")) {
        l.field = "code";
        gui.label(l, {W * kStatusX, H * (kStatusY + kStatusH), W * 0.8f, H * kStatusH}, code_);
    } else if (!importNotes_.empty() && undo_.empty()) {
        l.field = "importNotes";
        gui.label(l, {W * kStatusX, H * (kStatusY + kStatusH), W * 0.8f, H * kStatusH}, importNotes_);
    } else if (!proof_.rates.empty() && canSave) {
        l.field = "rates";
        gui.label(l, {W * kStatusX, H * (kStatusY + kStatusH), W * 0.8f, H * kStatusH}, proof_.rates);
    }
    // Asked again: `play` in this pass ends the proof.
    if (job_) {
        Texture bar = shade;
        bar.field = "progress";
        // At least 2% of the width, so the bar can be seen as soon as a proof starts.
        gui.picture(bar, {W * kStatusX, H * (kStatusY + kStatusH), W * 0.8f * std::clamp(job_->progress(), 0.02f, 1.0f), H * kStatusH / 2});
    }
}

}  // namespace smile
