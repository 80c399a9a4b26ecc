// The level editor driven through its named buttons as a player would: place, move, undo and
// redo, prove (finishing at the frame boundary), save, play and come back, and the saved file
// read again by the scene loader, its solution winning it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <fstream>
#include <sstream>

#include "app/EditorHookup.hpp"
#include "app/EditorImport.hpp"
#include "app/solver/SolverGame.hpp"
#include "editor/EditorServices.hpp"
#include "editor/LevelEditor.hpp"
#include "editor/ShareCode.hpp"
#include "level/gameMnanger.hpp"
#include "platform/api/Clipboard.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/SharedState.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

namespace fs = std::filesystem;

/// A save folder of the test's own, gone afterwards.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("editor-test-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

struct Editor {
    Harness h;
    explicit Editor(const std::optional<std::string>& save = std::nullopt) {
        hookUpEditor(save, true);
        h.open(kEditorScene);
        h.frames(1);
    }
    const LevelEditor& editor() { return *h.behaviour<LevelEditor>("LevelEditor"); }
    const EditorDocument& doc() { return editor().document(); }
    bool has(const std::string& name) { return h.draw(name) != nullptr; }
    void tap(const std::string& name) {
        ASSERT_TRUE(has(name)) << name;
        h.click(h.draw(name)->rect);
    }
    /// Drags from (x0, y0) to (x1, y1), the press and the release a frame apart.
    void drag(float x0, float y0, float x1, float y1) {
        h.move(x0, y0);
        h.press();
        h.frames(1);
        h.move(x1, y1);
        h.release();
        h.frames(1);
    }
    Vec2 centre(const std::string& name) {
        const Rect r = h.draw(name)->rect;
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    std::string text(const std::string& name) { return has(name) ? h.draw(name)->text : ""; }
};

TEST(LevelEditor, OpensOnTheStarterWithEveryPropInThePaletteAndItsButtonsNamed) {
    Editor e;
    EXPECT_EQ(e.doc(), EditorDocument::starter());
    for (const PropInfo& p : propTable()) EXPECT_TRUE(e.has(p.tool)) << p.tool;
    for (const char* b : {"play", "prove", "undo", "redo", "delete", "turn"}) EXPECT_TRUE(e.has(b)) << b;
    EXPECT_FALSE(e.has("save"));  // nothing proven yet
    EXPECT_TRUE(e.has("wall"));
    EXPECT_TRUE(e.has("hud"));
}

TEST(LevelEditor, PlaceMoveTurnDeleteUndoRedo) {
    Editor e;
    const Vec2 tool = e.centre("tool_bumper");
    e.drag(tool.x, tool.y, 640, 250);
    ASSERT_EQ(e.doc().props.size(), 2u);
    const Placed bumper = e.doc().props.back();
    EXPECT_EQ(bumper.kind, PropKind::Bumper);
    // On the grid.
    EXPECT_FLOAT_EQ(bumper.at.x * 2, std::round(bumper.at.x * 2));
    EXPECT_FLOAT_EQ(bumper.at.y * 2, std::round(bumper.at.y * 2));

    // Dropped under the HUD's score box: refused.
    e.drag(tool.x, tool.y, 230, 120);
    EXPECT_EQ(e.doc().props.size(), 2u);
    EXPECT_NE(e.text("status").find("clear of the HUD"), std::string::npos);

    const Vec2 face = e.centre("prop");
    e.drag(face.x, face.y, face.x, face.y + 140);
    EXPECT_LT(e.doc().props.front().at.y, EditorDocument::starter().props.front().at.y);
    const EditorDocument moved = e.doc();

    e.tap("undo");
    EXPECT_EQ(e.doc().props.front().at.y, EditorDocument::starter().props.front().at.y);
    e.tap("redo");
    EXPECT_EQ(e.doc(), moved);

    // The long block, selected by its drop, turned and deleted.
    const Vec2 block = e.centre("tool_longblock");
    e.drag(block.x, block.y, 640, 500);
    ASSERT_EQ(e.doc().props.size(), 3u);
    e.tap("turn");
    EXPECT_TRUE(e.doc().props.back().turned);
    e.tap("delete");
    EXPECT_EQ(e.doc().props.size(), 2u);
    e.tap("undo");
    EXPECT_EQ(e.doc().props.size(), 3u);
}

TEST(LevelEditor, ProveFinishesAtTheFrameBoundaryThenSaveWritesALevelThatLoadsAndWins) {
    Folder save;
    Editor e(save.path.string());
    e.tap("prove");
    e.h.frames(1);
    EXPECT_NE(e.text("status").find("proven in"), std::string::npos) << e.text("status");
    EXPECT_NE(e.text("rates").find("careful 2 px"), std::string::npos);
    EXPECT_TRUE(e.has("ghostShot"));  // the solution's first aim, dotted from the ball
    ASSERT_TRUE(e.has("save"));

    // A change unproves it: no save until proven again.
    e.tap("budgetUp");
    EXPECT_FALSE(e.has("save"));
    EXPECT_FALSE(e.has("ghostShot"));
    e.tap("undo");
    ASSERT_TRUE(e.has("save"));
    e.tap("save");
    const fs::path level = save.path / "levels" / "level001.json";
    ASSERT_TRUE(fs::exists(level));
    ASSERT_TRUE(fs::exists(save.path / "levels" / "level001.txt"));

    // Read back by the one scene loader, as a player's level, its solution winning it.
    std::ifstream in(save.path / "levels" / "level001.txt");
    std::stringstream script;
    script << in.rdbuf();
    EXPECT_NE(script.str().find("press"), std::string::npos);
    SolverGame game;
    ASSERT_TRUE(game.startFile(level.string()));
    EXPECT_TRUE(game.playerLevel());
    EXPECT_EQ(game.testedBalls(), 1);

    // A second save of the same level takes the next name.
    e.tap("save");
    EXPECT_TRUE(fs::exists(save.path / "levels" / "level002.json"));
}

TEST(LevelEditor, AnUnprovableLevelIsNotOfferedForSaving) {
    Folder save;
    Editor e(save.path.string());
    // The face shut in a box of static blocks; world (x, y) is pixel (640 + 58.06x, 360 - 58.06y).
    const auto px = [](float x, float y) { return Vec2{640 + 58.064f * x, 360 - 58.064f * y}; };
    const Vec2 face = e.centre("prop"), room = px(4, 0);
    e.drag(face.x, face.y, room.x, room.y);
    const Vec2 longBlock = e.centre("tool_longblock"), post = e.centre("tool_post");
    for (Vec2 at : {px(4, 1), px(4, -1)}) e.drag(longBlock.x, longBlock.y, at.x, at.y);
    for (Vec2 at : {px(2.5f, 0), px(5.5f, 0)}) e.drag(post.x, post.y, at.x, at.y);
    ASSERT_EQ(e.doc().props.size(), 5u);
    e.tap("prove");
    e.h.frames(1);
    EXPECT_NE(e.text("status").find("not proven"), std::string::npos) << e.text("status");
    EXPECT_FALSE(e.has("save"));
}

TEST(LevelEditor, PlayRunsTheLevelUnderTheRulesAndComesBackWhereItLeftOff) {
    Editor e;
    const Vec2 tool = e.centre("tool_star");
    e.drag(tool.x, tool.y, 640, 200);
    const EditorDocument built = e.doc();
    e.tap("play");
    e.h.frames(1);
    EXPECT_EQ(e.h.scene().name(), kPlayerLevelScene);
    EXPECT_EQ(shared::DragBall::chance, built.budget);
    // Escape, yes: back in the editor with the level as it was, and its undo.
    e.h.key("escape", true);
    e.h.frames(2);
    e.h.key("escape", false);
    e.h.frames(1);
    ASSERT_NE(e.h.draw("yes"), nullptr);
    e.h.click(e.h.draw("yes")->rect);
    e.h.frames(1);
    EXPECT_EQ(e.h.scene().name(), kEditorScene);
    EXPECT_EQ(e.doc(), built);
    e.tap("undo");
    EXPECT_EQ(e.doc(), EditorDocument::starter());
    EXPECT_EQ(e.h.store().get("SavedLevel"), 0);
}

TEST(LevelEditor, MyLevelsListsTheSavedOnesToPlayEditAndDelete) {
    Folder save;
    Editor e(save.path.string());
    e.tap("levels");
    EXPECT_EQ(e.text("noLevels"), "no saved levels yet");
    e.tap("levels");
    e.tap("prove");
    e.h.frames(1);
    e.tap("save");
    // A second level: the face moved, proven and saved.
    const Vec2 face = e.centre("prop");
    e.drag(face.x, face.y, face.x, face.y - 120);
    const EditorDocument second = e.doc();
    e.tap("prove");
    e.h.frames(1);
    e.tap("save");
    e.tap("levels");
    ASSERT_TRUE(e.has("play_level001"));
    ASSERT_TRUE(e.has("edit_level002"));

    // Edit the first: the editor holds it, and undo goes back to the second.
    e.tap("edit_level001");
    EXPECT_EQ(e.doc(), EditorDocument::starter());
    e.tap("undo");
    EXPECT_EQ(e.doc(), second);

    e.tap("levels");
    e.tap("delete_level001");
    e.h.frames(1);
    EXPECT_FALSE(e.has("play_level001"));
    EXPECT_FALSE(fs::exists(save.path / "levels" / "level001.txt"));
    ASSERT_TRUE(e.has("play_level002"));
    e.tap("play_level002");
    e.h.frames(1);
    EXPECT_EQ(e.h.scene().name(), kPlayerLevelScene);
}

TEST(LevelEditor, ShareCopiesTheCodeAndPasteOpensItABadOneChangingNothing) {
    Editor e;
    const Vec2 tool = e.centre("tool_spinner");
    e.drag(tool.x, tool.y, 640, 200);
    const EditorDocument built = e.doc();
    e.tap("share");
    EXPECT_TRUE(e.text("code").starts_with("SS1-")) << e.text("code");
    EXPECT_EQ(Clipboard::text(), e.text("code"));
    e.tap("undo");
    ASSERT_EQ(e.doc(), EditorDocument::starter());

    for (const std::string bad : {"", "SS1-garbage", "SS7-AAAA"}) {
        Clipboard::setText(bad);
        e.tap("paste");
        EXPECT_EQ(e.doc(), EditorDocument::starter()) << bad;
        EXPECT_TRUE(e.text("status").starts_with("paste: ")) << e.text("status");
    }
    Clipboard::setText(ShareCode::encode(built));
    e.tap("paste");
    EXPECT_EQ(e.doc(), built);
}

TEST(LevelEditor, TheSettingsScreenLeadsThereWithoutMovingItsButtons) {
    Harness h;
    h.open("setting");
    h.frames(1);
    ASSERT_NE(h.draw("editor"), nullptr);
    const Rect editor = h.draw("editor")->rect;
    for (const char* other : {"fullscreenOff", "sound", "music", "back"}) {
        const Rect r = h.draw(other)->rect;
        EXPECT_FALSE(editor.x < r.x + r.w && r.x < editor.x + editor.w && editor.y < r.y + r.h && r.y < editor.y + editor.h) << other;
    }
    h.click(editor);
    h.frames(1);
    EXPECT_EQ(h.scene().name(), kEditorScene);
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

TEST(EditorImport, ReadsEveryPropKindBackFromTheSceneFormat) {
    // A document with one of each prop, written out and read back through the scene loader.
    EditorDocument doc;
    doc.budget = 7;
    doc.background = 3;
    doc.player = {-7, -3};
    float x = -6;
    for (const PropInfo& p : propTable()) {
        doc.props.push_back({p.kind, {x, p.kind == PropKind::PortalPair ? 2.5f : 0.5f}, false, 1});
        x += 1.0f;
    }
    doc.props.push_back({PropKind::Mover, {0, -3}, true, 2});
    const auto file = std::filesystem::temp_directory_path() / ("editor-import-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file);
        out << doc.sceneText();
    }
    auto read = std::async(std::launch::async, [&] { return EditorImport::read(file.string()); }).get();
    std::filesystem::remove(file);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->budget, 7);
    EXPECT_EQ(read->background, 3);
    ASSERT_EQ(read->props.size(), doc.props.size());
    for (std::size_t i = 0; i < doc.props.size(); ++i) EXPECT_EQ(read->props[i], doc.props[i]) << propInfo(doc.props[i].kind).tool;
}

/// Runs the game headless on the editor with `script`; its output.
std::string runEditorScript(const std::string& script) {
    const auto file = std::filesystem::temp_directory_path() / ("editor-script-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(file);
        out << script;
    }
    const std::string command = std::string(SMILE_BINARY) + " --headless --scene Level_Editor --script " + file.string() + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    std::filesystem::remove(file);
    return out;
}

TEST(EditorImport, ALevelSharedInOneRunIsPastedInAnother) {
    // The buttons' places at 1280x720, read from the draw list as a script writer would.
    Harness h;
    h.open(kEditorScene);
    h.frames(1);
    auto at = [&](const char* name) {
        const Rect r = h.draw(name)->rect;
        return std::to_string(static_cast<int>(r.x + r.w / 2)) + " " + std::to_string(static_cast<int>(r.y + r.h / 2));
    };
    const std::string tap = "press\nrelease\nframes 1\n";
    const std::string first = runEditorScript("frames 1\nmove " + at("budgetUp") + "\n" + tap + "move " + at("share") + "\n" + tap);
    const std::size_t code = first.find("log editor: code ");
    ASSERT_NE(code, std::string::npos) << first;
    const std::string shared = first.substr(code + 17, first.find('\n', code) - code - 17);

    const std::string second = runEditorScript("frames 1\nclipboard " + shared + "\nmove " + at("paste") + "\n" + tap + "draws\n");
    EXPECT_NE(second.find("pasted a shared level   budget 4"), std::string::npos) << second;
}

TEST(EditorImport, SaysWhatThePalettesNearestChangedAndPutsEverythingOnTheGrid) {
    // A block of a size the palette has not, a portal pair turned and one whose twin lies
    // elsewhere, the ball off the grid, a bumper the grid alone would push into the wall, and a
    // solid crate no prop stands for.
    const std::string file = std::string(SMILE_FIXTURES_DIR) + "/editor/approximated.json";
    ImportNotes notes;
    auto read = std::async(std::launch::async, [&] { return EditorImport::read(file, &notes); }).get();
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(notes.resized, 1);
    EXPECT_EQ(notes.twinMoved, 1);
    EXPECT_EQ(notes.snapped, 2);
    EXPECT_EQ(notes.left, 1);
    EXPECT_EQ(notes.text(), "the palette's nearest: blocks resized: 1, portal twins moved: 1, moved onto the grid: 2, left out: 1");
    EXPECT_TRUE(read->fitsTheField());
    for (const Placed& p : read->props) {
        if (p.kind == PropKind::Bumper) {
            EXPECT_EQ(p.at.x, 7.5f) << "the nearest grid point clear of the wall";
        }
    }
    EXPECT_EQ(read->player.x, -6);
    EXPECT_EQ(read->player.y, 0);
    EXPECT_EQ(read->background, 2);
    std::vector<Placed> portals;
    for (const Placed& p : read->props)
        if (p.kind == PropKind::PortalPair) portals.push_back(p);
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_TRUE(portals[0].turned);   // its twin three units below
    EXPECT_FALSE(portals[1].turned);
    // What the editor holds is what it shares: the code gives the same document back.
    auto shared = ShareCode::decode(ShareCode::encode(*read));
    ASSERT_TRUE(shared) << shared.error().message;
    EXPECT_EQ(*shared, *read);

    // The editor opened on it says so under its status, until the level is changed.
    LevelEditor::resetSession();
    EditorServices::openFile = file;
    {
        Editor e;
        EXPECT_EQ(e.doc(), *read);
        EXPECT_EQ(e.text("importNotes"), notes.text());
        e.tap("budgetUp");
        EXPECT_FALSE(e.has("importNotes"));
    }

    // A level the palette takes as it is says nothing; one whose file has a star under the HUD
    // keeps it there and says so, its code opening nowhere.
    EditorDocument exact = EditorDocument::starter();
    EditorDocument underHud = exact;
    underHud.props.push_back({PropKind::Star, {-6.5f, 4}});
    const auto path = fs::temp_directory_path() / ("editor-exact-" + std::to_string(::getpid()) + ".json");
    for (const EditorDocument& doc : {exact, underHud}) {
        std::ofstream(path) << doc.sceneText();
        ImportNotes got;
        auto again = std::async(std::launch::async, [&] { return EditorImport::read(path.string(), &got); }).get();
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, doc);
        EXPECT_EQ(got.blocked, doc.props.size() > exact.props.size() ? 1 : 0);
        EXPECT_EQ(got.text(), got.blocked ? "the palette's nearest: in a wall or under the HUD: 1" : "");
    }
    fs::remove(path);
}

TEST(EditorImport, EditRefusesABrokenFileBeforeAWindowOpens) {
    const std::string command = std::string(SMILE_BINARY) + " edit " + SMILE_FIXTURES_DIR + "/prove/broken_radius.json 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int raw = pclose(p);
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(out.find("field 'body.radius'"), std::string::npos) << out;
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

/// A proof the test finishes by hand, as the browser's prover page does some frames later.
struct HandProof : ProofRun {
    struct State {
        std::string path;
        bool ended = false;  ///< the run dropped
        std::string levelText;
        float progress = 0.3f;
        bool cancelled = false;
        std::optional<EditorProof> done;
    };
    std::shared_ptr<State> state;
    explicit HandProof(std::shared_ptr<State> s) : state(std::move(s)) {}
    ~HandProof() override { state->ended = true; }
    float progress() const override { return state->progress; }
    void cancel() override { state->cancelled = true; }
    std::optional<EditorProof> result(bool) override {
        if (state->cancelled) {
            EditorProof p;
            p.summary = "proof cancelled";
            return p;
        }
        return state->done;
    }
};

struct HandProver {
    std::shared_ptr<HandProof::State> state = std::make_shared<HandProof::State>();
    int started = 0;
    HandProver() {
        EditorServices::proofStarter = [this](const std::string& path) -> std::unique_ptr<ProofRun> {
            ++started;
            state->path = path;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            state->levelText = text.str();
            return std::make_unique<HandProof>(state);
        };
    }
    ~HandProver() { EditorServices::proofStarter = nullptr; }
};

TEST(LevelEditor, AProofStartedElsewhereIsAskedEachFrameAndCanBeCancelled) {
    Folder save;
    Editor e(save.path.string());
    HandProver prover;
    e.tap("prove");
    e.h.frames(3);
    EXPECT_EQ(prover.started, 1);
    EXPECT_EQ(prover.state->levelText, e.doc().sceneText());
    EXPECT_EQ(e.text("proveText"), "cancel");
    ASSERT_TRUE(e.has("progress"));
    const float partWay = e.h.draw("progress")->rect.w;
    prover.state->progress = 0.9f;
    e.h.frames(1);
    EXPECT_GT(e.h.draw("progress")->rect.w, partWay);
    EXPECT_FALSE(e.has("save"));

    e.tap("prove");  // now "cancel"
    e.h.frames(1);
    EXPECT_TRUE(prover.state->cancelled);
    EXPECT_EQ(e.text("status").rfind("proof cancelled", 0), 0u) << e.text("status");
    EXPECT_FALSE(e.has("progress"));
    EXPECT_FALSE(e.has("save"));

    // Again, and this time it comes back proven: the ghost and save are offered.
    prover.state->cancelled = false;
    e.tap("prove");
    EXPECT_EQ(prover.started, 2);
    EXPECT_FALSE(e.has("save"));
    EditorProof proven;
    proven.proven = true;
    proven.summary = "proven in 1 of 3 shots, suggested budget 2";
    proven.aims = {{900, 360}};
    proven.solution = "frames 30\n";
    prover.state->done = proven;
    e.h.frames(1);
    EXPECT_EQ(e.text("status").rfind(proven.summary, 0), 0u) << e.text("status");
    EXPECT_TRUE(e.has("ghostShot"));
    ASSERT_TRUE(e.has("save"));
}

TEST(LevelEditor, LeavingMidProofEndsTheProofAndRemovesTheFileItRead) {
    for (const bool toPlay : {false, true}) {
        SCOPED_TRACE(toPlay ? "play" : "escape");
        Editor e;
        HandProver prover;
        e.tap("prove");
        e.h.frames(1);
        ASSERT_TRUE(fs::exists(prover.state->path));
        if (toPlay) {
            e.tap("play");
        } else {
            e.h.key("escape", true);
            e.h.frames(1);
            e.h.key("escape", false);
        }
        e.h.frames(1);
        EXPECT_NE(e.h.scene().name(), kEditorScene);
        EXPECT_TRUE(prover.state->ended);
        EXPECT_FALSE(fs::exists(prover.state->path));
    }
}

TEST(LevelEditor, AProverThatCannotStartSaysSoAndTheEditorGoesOn) {
    Editor e;
    EditorServices::proofStarter = [](const std::string&) { return std::unique_ptr<ProofRun>(); };
    e.tap("prove");
    e.h.frames(1);
    EditorServices::proofStarter = nullptr;
    EXPECT_EQ(e.text("status").rfind("the prover could not be started", 0), 0u) << e.text("status");
    EXPECT_EQ(e.text("proveText"), "prove");
    e.tap("budgetUp");
    EXPECT_EQ(e.doc().budget, EditorDocument::kDefaultBudget + 1);
}

TEST(LevelEditor, ASavedLevelIsEditedFromItsCodeWhereNoImporterRuns) {
    // The browser has no thread for the importer's game: the code saved beside the level gives
    // the document back exactly, a damaged one a reason and no change.
    Folder save;
    Editor e(save.path.string());
    const Vec2 tool = e.centre("tool_spinner");
    e.drag(tool.x, tool.y, 640, 200);
    const EditorDocument built = e.doc();
    e.tap("prove");
    e.h.frames(1);
    ASSERT_TRUE(e.has("save"));
    e.tap("save");
    const fs::path code = save.path / "levels" / "level001.code";
    ASSERT_TRUE(fs::exists(code));
    const EditorServices::Importer importer = EditorServices::importer;
    EditorServices::importer = nullptr;
    e.tap("undo");
    ASSERT_EQ(e.doc(), EditorDocument::starter());
    e.tap("levels");
    e.tap("edit_level001");
    EXPECT_EQ(e.doc(), built);

    e.tap("undo");
    std::ofstream(code) << "SS1-damaged";
    e.tap("levels");
    e.tap("edit_level001");
    EXPECT_EQ(e.doc(), EditorDocument::starter());
    EXPECT_EQ(e.text("status").rfind("cannot open level001: ", 0), 0u) << e.text("status");
    EditorServices::importer = importer;

    // The list stays open after a refusal.
    e.tap("delete_level001");
    EXPECT_FALSE(fs::exists(code));
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

TEST(LevelEditor, MyLevelsTurnsPagesPastEightAndAPageEmptiedGivesWay) {
    Folder save;
    fs::create_directories(save.path / "levels");
    const std::string level = EditorDocument::starter().sceneText();
    for (int n = 1; n <= 10; ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "level%03d", n);
        std::ofstream(save.path / "levels" / (std::string(stem) + ".json")) << level;
    }
    Editor e(save.path.string());
    e.tap("levels");
    EXPECT_TRUE(e.has("play_level001"));
    EXPECT_TRUE(e.has("play_level008"));
    EXPECT_FALSE(e.has("play_level009"));
    EXPECT_FALSE(e.has("levelsPrev"));
    EXPECT_EQ(e.text("levelsPage"), "1 / 2");
    // Every row and the page's own buttons clear of the actions along the bottom.
    const Rect play = e.h.draw("play")->rect;
    for (const char* name : {"delete_level008", "levelsNext"}) {
        const Rect r = e.h.draw(name)->rect;
        EXPECT_LE(r.y + r.h, play.y) << name;
    }

    e.tap("levelsNext");
    e.h.frames(1);
    EXPECT_EQ(e.text("levelsPage"), "2 / 2");
    EXPECT_TRUE(e.has("play_level009"));
    EXPECT_TRUE(e.has("play_level010"));
    EXPECT_FALSE(e.has("play_level001"));
    EXPECT_FALSE(e.has("levelsNext"));

    e.tap("delete_level009");
    e.h.frames(1);
    e.tap("delete_level010");
    e.h.frames(1);
    EXPECT_TRUE(e.has("play_level001"));
    EXPECT_FALSE(e.has("levelsPage"));  // one page left: no turning
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

TEST(LevelEditor, TheGhostPlaysEveryShotOfTheSolutionInTurnFromWhereTheBallRests) {
    Editor e;
    HandProver prover;
    e.tap("prove");
    EditorProof proven;
    proven.proven = true;
    proven.summary = "proven in 3 of 3 shots";
    proven.aims = {{900, 360}, {300, 200}, {640, 600}};
    proven.from = {e.doc().player, {2, -3}, {-4, 2.5f}};
    prover.state->done = proven;
    e.h.frames(1);
    ASSERT_TRUE(e.has("ghostShot"));

    // The ball drawn where the shot starts, on the level's own view, centred on the screen at
    // the scale the player ball (a unit across) is drawn at.
    const float perUnit = e.h.draw("player")->rect.w;
    const auto ballAt = [&](Vec2 w) {
        const DrawEntry* ball = e.h.draw("ghostBall");
        if (!ball) return false;
        return std::abs(ball->rect.x + ball->rect.w / 2 - (640 + perUnit * w.x)) < 1 &&
               std::abs(ball->rect.y + ball->rect.h / 2 - (360 - perUnit * w.y)) < 1;
    };
    EXPECT_EQ(e.text("ghostShotNumber"), "shot 1 of 3");
    EXPECT_FALSE(e.has("ghostBall"));  // the first from the ball itself
    const Rect firstDot = e.h.draw("ghostShot")->rect;
    for (std::size_t shot = 1; shot < 3; ++shot) {
        e.h.frames(90);
        EXPECT_EQ(e.text("ghostShotNumber"), "shot " + std::to_string(shot + 1) + " of 3");
        EXPECT_TRUE(ballAt(proven.from[shot])) << shot;
    }
    EXPECT_NE(e.h.draw("ghostShot")->rect.x, firstDot.x);
    e.h.frames(90);
    EXPECT_EQ(e.text("ghostShotNumber"), "shot 1 of 3");
    EXPECT_EQ(e.h.draw("ghostShot")->rect.x, firstDot.x);
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

TEST(LevelEditor, ASavedLevelWonFromMyLevelsKeepsItsBestApartFromTheGamesLevels) {
    Folder save;
    Editor e(save.path.string());
    e.tap("prove");
    e.h.frames(1);
    e.tap("save");
    e.tap("levels");
    EXPECT_EQ(e.text("best_level001"), "not won yet");
    e.tap("play_level001");
    e.h.frames(1);
    ASSERT_EQ(e.h.scene().name(), kPlayerLevelScene);

    // Its proven solution, played as the headless runner plays it.
    std::ifstream in(save.path / "levels" / "level001.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            float x = 0, y = 0;
            words >> x >> y;
            e.h.move(x, y);
        } else if (command == "press") {
            e.h.press();
        } else if (command == "release") {
            e.h.release();
        } else if (command == "frames") {
            int n = 0;
            words >> n;
            e.h.frames(n);
        }
    }
    ASSERT_TRUE(e.has("next")) << "no win panel";
    const LevelBest best = e.h.scene().best().ownBest("level001");
    EXPECT_GE(best.rating, 1);
    EXPECT_TRUE(e.h.scene().best().allBest().empty());  // nothing among the game's levels
    EXPECT_EQ(e.h.store().get("SavedLevel"), 0);

    e.tap("next");
    e.h.frames(1);
    ASSERT_EQ(e.h.scene().name(), kEditorScene);
    // The editor's own unsaved level, played, rates nothing.
    e.tap("play");
    e.h.frames(1);
    EXPECT_FALSE(gameMnanger::ownLevel);
    e.h.key("escape", true);
    e.h.frames(2);
    e.h.key("escape", false);
    e.h.frames(1);
    e.h.click(e.h.draw("yes")->rect);
    e.h.frames(1);
    e.tap("levels");
    EXPECT_EQ(e.text("best_level001"), "best " + std::to_string(best.rating) + " marks, 0 stars");

    e.tap("delete_level001");
    e.h.frames(1);
    EXPECT_EQ(e.h.scene().best().ownBest("level001"), LevelBest{});
}

}  // namespace
}  // namespace smile
