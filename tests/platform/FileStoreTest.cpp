/*
 * Checks a store of named 32-bit integers kept as key=value lines in a text file. The tests open
 * it on a path in a temporary folder and change values through set, then look at the file itself,
 * by its bytes or its inode, and at how many lines reached the log. Where the file cannot be used
 * or written, the store still opens, reports persistent() as false and holds its values in memory.
 * The log and its capture are declared before the store in each scope, so they outlive it.
 */
#include "platform/FileStore.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "StoreTestFiles.hpp"

namespace smile {
namespace {

using test::TempDir;

constexpr const char* kSettingsName = "settings.ini";

// The sink goes in before the open, so lines logged while the file is being read are captured too.
// If the open fails, the test is marked as failed with the error's message and the result is null.
std::unique_ptr<FileStore> openSettings(const std::string& path, LogCapture& capture, Log& log) {
    log.setSink(capture.sink());
    auto opened = FileStore::open(path, log);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return opened.ok() ? std::move(*opened) : nullptr;
}

TEST(FileStore, ValuesSurviveReopenAsPlainLines) {
    TempDir dir;
    const std::string path = dir.file(kSettingsName);
    {
        // The store dies with this block, so the second one below knows just what reached the
        // file.
        LogCapture capture;
        Log log;
        auto settings = openSettings(path, capture, log);
        ASSERT_TRUE(settings->persistent());
        settings->set("fullscreen", 1);
        // The lowest value has no positive counterpart: 2147483648 does not fit in 32 bits, so
        // reading the digits first and negating them afterwards would overflow.
        settings->set("lowest", std::numeric_limits<std::int32_t>::min());
        settings->set("fullscreen", 0);
        EXPECT_TRUE(capture.lines.empty());
    }
    EXPECT_EQ(test::readBytes(path), "fullscreen=0\nlowest=-2147483648\n");
    // A save writes a new file and renames it over the old one; no such helper file may remain in
    // the folder.
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), kSettingsName) << "left behind: " << entry.path();

    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    EXPECT_EQ(settings->all(), (std::map<std::string, std::int32_t>{
                                   {"fullscreen", 0}, {"lowest", std::numeric_limits<std::int32_t>::min()}}));
    EXPECT_TRUE(settings->has("fullscreen"));
    // An absent key reads as 0, the same as the stored fullscreen, so it takes has() to tell the
    // two apart.
    EXPECT_EQ(settings->get("absent"), 0);
    EXPECT_TRUE(capture.lines.empty());
}

TEST(FileStore, MalformedLinesAreSkippedWithOneLogLineAndKeptInTheFile) {
    TempDir dir;
    const std::string path = dir.file(kSettingsName);
    test::writeBytes(path,
                     "# player settings\n"
                     "fullscreen = 1\r\n"
                     "volume=loud\n"
                     "just words\n"
                     "\n"
                     "=4\n"
                     "huge=99999999999\n"
                     "width=640\n"
                     "width=800\n");
    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    EXPECT_EQ(settings->all(), (std::map<std::string, std::int32_t>{{"fullscreen", 1}, {"width", 800}}));
    ASSERT_EQ(capture.lines.size(), 1u);
    // The single log line names the first bad line, 3, and below it the total, 4.
    EXPECT_NE(capture.lines[0].find(path + " line 3"), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[0].find("skipped 4"), std::string::npos) << capture.lines[0];

    // One change rewrites the file. The fullscreen line loses its spaces and carriage return, the
    // skipped lines keep their text and place, and the two width lines become one with the value
    // in force, 800.
    settings->set("fullscreen", 0);
    EXPECT_EQ(test::readBytes(path),
              "# player settings\n"
              "fullscreen=0\n"
              "volume=loud\n"
              "just words\n"
              "\n"
              "=4\n"
              "huge=99999999999\n"
              "width=800\n");
}

TEST(FileStore, UnchangedWriteTouchesNoDisk) {
    TempDir dir;
    const std::string path = dir.file(kSettingsName);
    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    settings->set("fullscreen", 1);
    const struct stat before = test::statOf(path);

    settings->set("fullscreen", 1);

    // Every save renames a new file in, so an untouched file keeps its inode.
    EXPECT_EQ(test::statOf(path).st_ino, before.st_ino);
    // The new file is written while the old one still exists, so the two cannot share an inode and
    // the number has to change.
    settings->set("fullscreen", 0);
    EXPECT_NE(test::statOf(path).st_ino, before.st_ino) << "a changed value must reach the file at once";
}

TEST(FileStore, FailedWriteKeepsTheValueAndIsSavedWithTheNextChange) {
    TempDir dir;
    const std::string path = dir.file(kSettingsName);
    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    settings->set("fullscreen", 1);
    {
        // Saves fail for as long as this object lives. The block ends it before the next change,
        // which can then be written.
        test::FilesCannotGrow diskFull;
        settings->set("fullscreen", 0);
        settings->set("width", 800);
    }
    EXPECT_EQ(test::readBytes(path), "fullscreen=1\n") << "the old file must survive a failed save whole";
    EXPECT_EQ(settings->get("fullscreen"), 0);
    EXPECT_EQ(capture.lines.size(), 1u) << "one line for the failure, not one per write";
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), kSettingsName) << "left behind: " << entry.path();

    // Setting height also writes the two values that missed the disk. New keys are added at the
    // end in the order they were set, so width stands before height although it sorts after it.
    settings->set("height", 600);
    EXPECT_EQ(test::readBytes(path), "fullscreen=0\nwidth=800\nheight=600\n");
}

TEST(FileStore, KeyThatCannotBeALineStaysInMemory) {
    TempDir dir;
    const std::string path = dir.file(kSettingsName);
    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    // An equals sign or a line break inside a key would make its line read back as something else,
    // so such keys are held in memory and never written.
    settings->set("a=b", 1);
    settings->set("two\nlines", 2);
    // A new value for a key already reported must not log again: three such calls with two keys
    // make two lines.
    settings->set("a=b", 3);
    settings->set("fullscreen", 1);
    EXPECT_EQ(settings->get("a=b"), 3);
    EXPECT_EQ(capture.lines.size(), 2u) << "one line per key";
    EXPECT_EQ(test::readBytes(path), "fullscreen=1\n");
}

// One place where settings cannot be kept. The path depends on the test's own temporary folder, so
// make runs inside the test; name ends up in the test's name and may hold only letters, digits and
// underscores.
struct UnusableSettings {
    const char* name;
    std::function<std::string(const TempDir& dir)> make;  ///< returns the settings path
};

const UnusableSettings kUnusableSettings[] = {
    {"FolderAtThePath",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir.file(kSettingsName));
         return dir.file(kSettingsName);
     }},
    {"FileTooLargeForSettings",
     [](const TempDir& dir) {
         // One byte past the limit, to test right at the boundary.
         test::writeBytes(dir.file(kSettingsName), std::string(FileStore::kMaxFileBytes + 1, 'x'));
         return dir.file(kSettingsName);
     }},
    {"MissingFolder", [](const TempDir& dir) { return dir.file("missing/") + kSettingsName; }},
};

class FileStoreUnusable : public ::testing::TestWithParam<UnusableSettings> {};

TEST_P(FileStoreUnusable, SettingsAreKeptInMemoryAndTheFileLeftAlone) {
    TempDir dir;
    const std::string path = GetParam().make(dir);
    // Taken before the store opens, so the comparison at the end covers opening, setting and
    // closing together.
    const std::string before = test::readBytes(path);
    LogCapture capture;
    Log log;
    auto settings = openSettings(path, capture, log);
    EXPECT_FALSE(settings->persistent());
    settings->set("fullscreen", 1);
    EXPECT_EQ(settings->get("fullscreen"), 1);
    EXPECT_EQ(capture.lines.size(), 1u);
    // Closing comes before the last read, so that anything written on destruction would show up as
    // well.
    settings.reset();
    EXPECT_EQ(test::readBytes(path), before);
}

// The function names each case after its table row, so a failure reads MissingFolder and not just
// an index.
INSTANTIATE_TEST_SUITE_P(Places, FileStoreUnusable, ::testing::ValuesIn(kUnusableSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStore, ReadOnlyFolderReadsSettingsAndLeavesTheFileAlone) {
    TempDir dir;
    const std::string folder = dir.file("saves");
    const std::string path = folder + "/" + kSettingsName;
    std::filesystem::create_directory(folder);
    // The file has to exist before the folder loses its write permission. Mode 0555 then forbids
    // creating and renaming files in it, which a save needs, while the file can still be read.
    test::writeBytes(path, "fullscreen=1\n");
    ::chmod(folder.c_str(), 0555);

    // The checks return their failures as text instead of using EXPECT inside the callback. Empty
    // text means all of them held; no result at all means the folder could not be made read-only,
    // and the test is skipped.
    auto failures = test::runWithoutWriteAccess(folder, [&] {
        std::string failed;
        LogCapture capture;
        Log log;
        log.setSink(capture.sink());
        auto settings = std::move(*FileStore::open(path, log));
        if (settings->persistent()) failed += "store claims to write; ";
        if (settings->get("fullscreen") != 1) failed += "setting not read; ";
        settings->set("fullscreen", 0);
        settings.reset();
        if (capture.lines.size() != 1) failed += std::to_string(capture.lines.size()) + " log lines; ";
        if (test::readBytes(path) != "fullscreen=1\n") failed += "file changed; ";
        return failed;
    });
    if (!failures) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(*failures, "");
}

}  // namespace
}  // namespace smile
