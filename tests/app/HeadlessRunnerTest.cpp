// The headless runner end to end: the real binary, a script, its output and exit status.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"

namespace {

// The status is the program's exit code, or -1 if it could not be started or did not exit by
// itself, for example when a signal ended it. The text holds standard output and standard error
// together.
struct BinaryRun {
    int status = -1;
    std::string out;
};

/// Runs the game binary with `args`, feeding `script` on standard input.
BinaryRun runBinary(const std::string& args, const std::string& script) {
    // ctest runs tests in parallel processes: every call gets a script file of its own.
    static int calls = 0;
    const std::string scriptPath = testing::TempDir() + "/script-" + std::to_string(getpid()) + "-" +
                                   std::to_string(++calls) + ".txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started to read it.
    std::ofstream(scriptPath) << script;
    // popen() reads standard output only, so `2>&1` is what brings error messages into the result.
    // The shell splits the line at spaces, so `args` may hold several options, but no path in it
    // may contain a space.
    const std::string cmd = std::string(SMILE_BINARY) + " " + args + " --script " + scriptPath + " 2>&1";
    BinaryRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose() gives a wait status, not the exit code; the macros take the code out of it, and
    // only when the program exited normally.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the JSON after the first line that starts with the prefix and a space; the space keeps
// "state" from matching a longer word. With no such line the result is JSON null, which the
// callers' is_object() and is_array() checks reject.
nlohmann::json lineJson(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix + " ", 0) == 0) return nlohmann::json::parse(line.substr(prefix.size() + 1));
    return nullptr;
}

TEST(HeadlessRunner, AShotScriptPrintsStateAndObjectsAndRepeatsExactly) {
    const std::string script = readFile(std::string(SMILE_FIXTURES_DIR) + "/app/shot.txt");
    BinaryRun first = runBinary("--headless --scene sandbox", script);
    ASSERT_EQ(first.status, 0) << first.out;
    nlohmann::json state = lineJson(first.out, "state");
    ASSERT_TRUE(state.is_object()) << first.out;
    EXPECT_EQ(state["frame"], 3);
    EXPECT_EQ(state["scene"], "sandbox");
    EXPECT_EQ(state["vars"]["DragBall.end"], 1);
    EXPECT_EQ(state["vars"]["DragBall.chance"], 4) << "one release spends one shot";
    nlohmann::json objects = lineJson(first.out, "objects");
    ASSERT_TRUE(objects.is_array());
    // Stays false when no object carries the tag, so a missing ball fails the test just as one
    // that did not move.
    bool moved = false;
    for (const auto& o : objects)
        if (o["tag"] == "Player") moved = o["position"][0].get<float>() > -4.0f;
    EXPECT_TRUE(moved) << "the shot should carry the ball to the right";

    // The two runs use script files with different names, so the output may not mention the
    // script's path, nor anything else that changes from run to run.
    BinaryRun second = runBinary("--headless --scene sandbox", script);
    EXPECT_EQ(first.out, second.out) << "the same script must print the same output";
}

TEST(HeadlessRunner, BadInputExitsWithStatusTwoAndSaysWhere) {
    struct Case {
        const char* args;
        const char* script;
        const char* needle;
    };
    const std::string brokenFile = std::string(SMILE_FIXTURES_DIR) + "/app/broken_radius.json";
    const Case cases[] = {
        {"--headless --scene sandbox", "frames 1\nfly away\n", "script line 2"},
        {"--headless --scene sandbox", "frames x\n", "script line 1"},
        {"--headless --scene ../../etc/passwd", "frames 1\n", "not in the scene catalogue"},
        {"--headless --scene nosuchscene", "frames 1\n", "not in the scene catalogue"},
    };
    for (const auto& c : cases) {
        BinaryRun r = runBinary(c.args, c.script);
        EXPECT_EQ(r.status, 2) << c.args << " / " << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.needle), std::string::npos) << r.out;
    }
    // A scene file that breaks must be reported by both the file's name and the field at fault.
    BinaryRun broken = runBinary("--headless --scene-file " + brokenFile, "frames 1\n");
    EXPECT_EQ(broken.status, 2) << broken.out;
    EXPECT_NE(broken.out.find("broken_radius.json"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("radius"), std::string::npos) << broken.out;
}

TEST(HeadlessRunner, ScriptParserReadsEveryCommand) {
    std::istringstream in(
        "frames 3 # comment\nmove 1.5 2\npress\nrelease\nkey escape down\nresize 640 480\n"
        "send gameMnanger AdDidReceive banner top\nstore-set SavedLevel 7\nstate\nobjects\ndraws\nscreenshot /tmp/x.png\n"
        "sounds\n");
    auto cmds = smile::parseScript(in);
    ASSERT_TRUE(cmds.ok()) << cmds.error().message;
    ASSERT_EQ(cmds->size(), 13u);
    EXPECT_EQ((*cmds)[12].kind, smile::ScriptCommand::Kind::Sounds);
    std::istringstream soundsWithWord("sounds all\n");
    EXPECT_FALSE(smile::parseScript(soundsWithWord).ok()) << "sounds takes nothing after it";
    EXPECT_EQ((*cmds)[0].count, 3);
    EXPECT_FLOAT_EQ((*cmds)[1].x, 1.5f);
    // The class and method take a word each and the rest of the line is one argument, inner space
    // included.
    EXPECT_EQ((*cmds)[6].arg.value_or(""), "banner top");
    EXPECT_EQ((*cmds)[7].value, 7);
    EXPECT_EQ((*cmds)[11].a, "/tmp/x.png");
    std::istringstream noArg("send levelSelection AdDidReceive\n");
    auto send = smile::parseScript(noArg);
    ASSERT_TRUE(send.ok());
    // A send with nothing after the method has no argument at all, which differs from an empty
    // one.
    EXPECT_FALSE((*send)[0].arg.has_value());
}

}  // namespace

namespace {

TEST(HeadlessRunner, StatePrintsTheBestPerLevelApartFromTheStoredValues) {
    // An older game's best stars arrive as progress keys before the first frame and are moved.
    BinaryRun run = runBinary("--headless --scene levelSelection",
                              "store-set SavedLevel 12\nstore-set Stars12 2\nstore-set Stars3 1\nframes 1\nstate\n");
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json state = lineJson(run.out, "state");
    ASSERT_TRUE(state.is_object()) << run.out;
    // The whole store is compared, so this also proves that both Stars keys are gone from it.
    EXPECT_EQ(state["store"], (nlohmann::json{{"SavedLevel", 12}})) << run.out;
    EXPECT_EQ(state["best"], nlohmann::json::parse(R"({"3": {"stars": 1, "rating": 0}, "12": {"stars": 2, "rating": 0}})"))
        << run.out;
    // The parsed comparison above cannot see the order of keys, so the raw text is searched: both
    // searches land on the same position only if level 3 comes first. Sorted as strings, "12"
    // would come before "3".
    EXPECT_EQ(run.out.find("\"best\":{\"3\""), run.out.find("\"best\":")) << "levels in number order";
}

}  // namespace
