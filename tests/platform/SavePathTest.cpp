/*
 * Checks how resolveSaveDir picks and creates the folder for saves: an explicit override first,
 * then XDG_DATA_HOME, then HOME. The cases without an override pass nullopt and steer the result
 * through environment variables, which an Environment object puts back when its scope ends.
 * Expected folders lie under a TempDir, and failures are read from the returned result. One case
 * instead searches the README for the two default folders.
 */
#include "platform/sdl/SavePath.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "StoreTestFiles.hpp"

namespace smile {
namespace {

using test::TempDir;

/// Sets or clears environment variables for one test and puts them back afterwards.
class Environment {
public:
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first change of a name records its old value; a second set would otherwise save
        // the test's own value as the one to restore.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // A variable that was unset is kept as nullopt, so the destructor removes it again
            // instead of leaving it set but empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SavePath, OverrideFolderIsCreatedWhenMissing) {
    TempDir dir;
    const std::string wanted = dir.file("a/b/saves");
    // The slash added here must not come back: the resolved path is compared with the one without
    // it.
    auto resolved = resolveSaveDir(wanted + "/");
    ASSERT_TRUE(resolved.ok()) << resolved.error().message;
    EXPECT_EQ(*resolved, wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(SavePath, OverrideThatIsAFileOrEmptyIsAnError) {
    TempDir dir;
    test::writeBytes(dir.file("plain"), "x");
    auto file = resolveSaveDir(dir.file("plain"));
    ASSERT_FALSE(file.ok());
    EXPECT_NE(file.error().message.find(dir.file("plain")), std::string::npos) << file.error().message;
    EXPECT_FALSE(resolveSaveDir(std::string()).ok());
}

TEST(SavePath, DataHomeThatIsAnAbsoluteFolderIsUsed) {
    TempDir dir;
    Environment env;
    env.set("XDG_DATA_HOME", dir.file("data"));
    auto resolved = resolveSaveDir(std::nullopt);
    ASSERT_TRUE(resolved.ok()) << resolved.error().message;
    EXPECT_EQ(*resolved, dir.file("data/SmileShot/smileshot"));
    EXPECT_TRUE(std::filesystem::is_directory(*resolved));
}

TEST(SavePath, EmptyOrRelativeDataHomeCountsAsUnset) {
    for (const std::string dataHome : {"", "relative/data"}) {
        SCOPED_TRACE("XDG_DATA_HOME=\"" + dataHome + "\"");
        TempDir dir;
        Environment env;
        // HOME points into the temporary folder, so the fallback creates its folders there and not
        // in the real home.
        env.set("HOME", dir.path());
        env.set("XDG_DATA_HOME", dataHome);
        auto resolved = resolveSaveDir(std::nullopt);
        ASSERT_TRUE(resolved.ok()) << resolved.error().message;
        EXPECT_EQ(*resolved, dir.file(".local/share/SmileShot/smileshot"));
        EXPECT_STREQ(std::getenv("XDG_DATA_HOME"), dataHome.c_str()) << "the environment must be left as it was";
    }
}

// The two tests above pin the folders down; players read them in the README.
TEST(SavePath, TheReadmeNamesTheFoldersTheGameUses) {
    const std::string readme = test::readBytes(std::string(SMILE_SCENES_DIR) + "/../README.md");
    for (const char* folder : {"`$XDG_DATA_HOME/SmileShot/smileshot/`", "`~/.local/share/SmileShot/smileshot/`"})
        EXPECT_NE(readme.find(folder), std::string::npos) << folder;
}

TEST(SavePath, NoPerUserFolderIsAnErrorNotTheRoot) {
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? std::string("HOME=\"") + home + "\"" : std::string("HOME unset"));
        Environment env;
        env.set("XDG_DATA_HOME", std::string());
        // Unset and empty are different states of HOME, so the null case becomes nullopt and the
        // others stay strings.
        env.set("HOME", home ? std::optional<std::string>(home) : std::nullopt);
        auto resolved = resolveSaveDir(std::nullopt);
        // The streamed value is evaluated only when the expectation fails, which is when there is
        // a path to print.
        EXPECT_FALSE(resolved.ok()) << *resolved;
    }
}

}  // namespace
}  // namespace smile
