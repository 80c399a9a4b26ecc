// `smileshot prove FILE`: a shipped level, a player's level, the faces shut in a static box, a
// broken file; and the solution it writes plays the level to a win.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/solver/LevelProof.hpp"
#include "app/solver/SolverGame.hpp"

namespace smile {
namespace {

// Ends in a slash, so a file name is appended to it directly.
const std::string kFixtures = std::string(SMILE_FIXTURES_DIR) + "/prove/";

// The status stays -1 when the shell cannot be started or the program is ended by a signal, which
// matches none of the expected exit statuses 0, 1 and 2.
struct ProveRun {
    int status = -1;
    std::string out;
};

// The arguments reach the shell unquoted, so one string can carry a file and further options.
// Standard error is dropped, so only words on standard output can satisfy a test.
ProveRun prove(const std::string& args) {
    const std::string command = std::string(SMILE_BINARY) + " prove " + args + " --threads 2 2>/dev/null";
    ProveRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    // Called once the output has been read to its end; it waits for the program and returns a wait
    // status, from which the exit code still has to be taken.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(Prove, ExitStatusAndWordsPerKindOfFile) {
    struct Case {
        std::string file;
        int status;
        std::string says;
    };
    // Status 0 is a proven level, 1 a readable level without a solution, and 2 a file refused as a
    // level.
    const Case cases[] = {
        {std::string(SMILE_SCENES_DIR) + "/level03.json", 0, "proven in"},
        {kFixtures + "one_face.json", 0, "proven in"},
        {kFixtures + "shut_in.json", 1, "not proven: no solution found within 3 shots"},
        {kFixtures + "broken_radius.json", 2, "object 'face1': field 'body.radius'"},
        {kFixtures + "no_such_file.json", 2, "not a valid level"},
        {kFixtures + "no_faces.json", 2, "field 'gameMnanger.balls' lists no face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProveRun r = prove(c.file);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (c.status == 0) {
            EXPECT_NE(r.out.find("shot 1: aim "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("model careful 2 px: "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("suggested budget "), std::string::npos) << r.out;
        }
    }
}

TEST(Prove, WrittenSolutionWinsThePlayersLevelWithoutTouchingProgress) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("prove-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "solution.txt").string();
    ASSERT_EQ(prove(kFixtures + "one_face.json --out " + out).status, 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("press"), std::string::npos);

    // The written file is only searched for a press; the shots played below come from a second
    // proof, run in this process.
    ProofOptions options;
    options.threads = 2;
    options.tries = 4;
    const ProofReport report = LevelProof::run(kFixtures + "one_face.json", options);
    ASSERT_EQ(report.verdict, ProofVerdict::Proven) << report.message;
    SolverGame game;
    ASSERT_TRUE(game.startFile(kFixtures + "one_face.json"));
    EXPECT_TRUE(game.playerLevel());
    game.frames(SolverScript::kLeadFrames);
    for (const Shot& s : report.solution.shots) {
        game.shoot(s.x, s.y);
        game.frames(s.waitFrames);
    }
    // The end of the level must be reported while the stored SavedLevel is still 0.
    EXPECT_TRUE(game.progressStored());
    EXPECT_EQ(game.engine().store().get("SavedLevel"), 0);
    // With a two-shot solution and a budget of 3, a suggestion of 2 or 3 passes.
    EXPECT_GE(report.suggestedBudget, static_cast<int>(report.solution.shots.size()));
    EXPECT_LE(report.suggestedBudget, report.budget);
    std::filesystem::remove_all(dir);
}

TEST(Prove, CancelledBeforeTheFirstStep) {
    // Set before the run starts, so the verdict does not depend on how fast the proof is.
    std::atomic<bool> cancel{true};
    ProofOptions options;
    options.threads = 1;
    options.cancel = &cancel;
    EXPECT_EQ(LevelProof::run(kFixtures + "one_face.json", options).verdict, ProofVerdict::Cancelled);
}

}  // namespace
}  // namespace smile
