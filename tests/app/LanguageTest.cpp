// The catalogues, the choice of language, and every run-time text fitting where it is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/EditorHookup.hpp"
#include "app/LanguageSetup.hpp"
#include "game/Language.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/StoreKeys.hpp"
#include "level/LevelEnding.hpp"
#include "level/LevelRating.hpp"
#include "platform/api/Gui.hpp"
#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/TextCache.hpp"
#include "../support/Harness.hpp"
#include "../support/TempFiles.hpp"

namespace smile {
namespace {

// A file that cannot be opened reads as empty text, which ratingStyle() would then fail to parse
// as JSON.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Every language but the source, each with its catalogue as shipped.
std::vector<Catalogue> shippedCatalogues() {
    // A catalogue that does not read is recorded as a failure and left out, so the list can be
    // shorter than kLanguages. A caller that relies on having them all must check the size.
    std::vector<Catalogue> out;
    for (std::string_view code : kLanguages) {
        auto c = readCatalogue(SMILE_LANG_DIR, std::string(code));
        EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().message);
        if (c.ok()) out.push_back(std::move(c.value()));
    }
    return out;
}

// Speaks a catalogue for the length of a scope, also when an ASSERT leaves the test early. The end
// of the scope puts back an empty catalogue, not the one spoken before, so two of these must not
// be nested.
struct ScopedCatalogue {
    explicit ScopedCatalogue(Catalogue c) { useCatalogue(std::move(c)); }
    ~ScopedCatalogue() { useCatalogue(Catalogue{}); }
};

// Quoted lines that follow one another are joined with nothing between them: "Level " and "won"
// become the key "Level won", whose space comes from inside the first quotes.
TEST(Catalogue, ReadsEntriesContinuationsAndEscapes) {
    auto c = parseCatalogue(
        "# a comment\nmsgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"Level \"\n\"won\"\nmsgstr \"Level \"\n"
        "  \"geschafft \\\"!\\\"\"\n\nmsgid \"Not yet\"\nmsgstr \"\"\n",
        "de.po", "de");
    ASSERT_TRUE(c.ok()) << c.error().message;
    EXPECT_EQ(c->texts.size(), 1u);  // the header and the untranslated entry give none
    EXPECT_EQ(c->texts.at("Level won"), "Level geschafft \"!\"");
}

TEST(Catalogue, ABrokenFileIsRefusedNamingFileAndLine) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"msgid \"a\"\nmsgstr \"b\nmsgid \"c\"\n", "x.po:2:"},          // unclosed quote
        {"msgid \"a\"\n\nmsgid \"c\"\nmsgstr \"d\"\n", "x.po:1:"},       // msgid without msgstr
        {"msgstr \"b\"\n", "x.po:1:"},                                   // msgstr first
        {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "x.po:3:"},  // twice
        {"\n\n\"loose\"\n", "x.po:3:"},                                  // a line outside an entry
        {"msgid \"a\"\nmsgstr \"b\\q\"\n", "x.po:2:"},                   // unknown escape
        {"msgctxt \"menu\"\nmsgid \"a\"\nmsgstr \"b\"\n", "x.po:1:"},    // a keyword not read
        {"msgid \"a\"\n", "x.po:1:"},                                    // cut short
    };
    for (const auto& k : cases) {
        auto c = parseCatalogue(k.text, "x.po", "de");
        ASSERT_FALSE(c.ok()) << k.text;
        // rfind() with position 0 tries only the start of the message, so this asks whether the
        // message begins with the file and line.
        EXPECT_EQ(c.error().message.rfind(k.where, 0), 0u) << c.error().message;
    }
}

TEST(Catalogue, ABrokenOrMissingShippedFileLeavesEnglish) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("lang-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "de.po") << "msgid \"Level won\"\nmsgstr \"oops\n";
    auto broken = readCatalogue(dir.string(), "de");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().message.find((dir / "de.po").string() + ":2:"), std::string::npos);
    auto missing = readCatalogue(dir.string(), "fr");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("fr.po"), std::string::npos);
    // A code not spoken never becomes a path.
    EXPECT_FALSE(readCatalogue(dir.string(), "../de").ok());
    std::filesystem::remove_all(dir);
    // Neither failed read has put a catalogue in use, so a text is still its own translation.
    EXPECT_EQ(tr("Level won"), "Level won");
}

TEST(Language, ACatalogueThatArrivesLaterIsSpokenThen) {
    // The web build's catalogues come in a package after the first frame.
    const auto dir = std::filesystem::temp_directory_path() / ("lang-later-" + std::to_string(::getpid()));
    // The folder exists but holds no catalogue yet, so the first attempt to speak German must
    // fail.
    std::filesystem::create_directories(dir / "lang");
    ::setenv(kDataDirVariable, dir.string().c_str(), 1);
    std::vector<std::string> said;
    speak("de", [&](std::string_view line) { said.emplace_back(line); });
    EXPECT_EQ(currentLanguage(), "en");
    EXPECT_EQ(wantedLanguage(), "de");
    // The missing catalogue is mentioned once by speak(). The wanted language is remembered apart
    // from the current one, which is what lets the later calls try again.
    EXPECT_EQ(said.size(), 1u);
    speakWantedLanguage();  // still not there: quietly English
    EXPECT_EQ(tr("Level won"), "Level won");
    std::filesystem::copy_file(std::string(SMILE_LANG_DIR) + "/de.po", dir / "lang" / "de.po");
    speakWantedLanguage();
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(tr("Level won"), "Level geschafft!");
    ::unsetenv(kDataDirVariable);
    std::filesystem::remove_all(dir);
    // The catalogue in use is shared by the whole process, so without this reset the tests that
    // run after this one would speak German.
    useCatalogue(Catalogue{});
}

// Case, region, encoding and the choice of "_" or "-" do not matter. A language spoken in one
// variety only answers for the others, so "pt_PT" gives "pt-BR". A locale that names no spoken
// language gives nothing, not English.
TEST(Language, LocaleNamesMapOntoSpokenLanguages) {
    const struct {
        const char* name;
        const char* spoken;  // nullptr: none
    } cases[] = {{"de_DE.UTF-8", "de"}, {"fr_CA", "fr"}, {"es_MX.utf8", "es"}, {"pt_BR.UTF-8", "pt-BR"},
                 {"pt_PT", "pt-BR"},    {"ja_JP.eucJP", "ja"}, {"en_GB", "en"}, {"pt-BR", "pt-BR"},
                 {"DE", "de"},          {"C", nullptr},   {"POSIX", nullptr}, {"C.UTF-8", nullptr},
                 {"nl_NL", nullptr},    {"", nullptr},    {"sr_RS@latin", nullptr}};
    for (const auto& k : cases) {
        const auto got = spokenLanguage(k.name);
        if (k.spoken) {
            EXPECT_EQ(got.value_or("none"), k.spoken) << k.name;
        } else {
            EXPECT_FALSE(got) << k.name << " -> " << *got;
        }
    }
    // The three names are tried in order, and both null and the empty string count as not set. The
    // first one set decides even if it is not spoken, so "nl_NL" does not fall through to the
    // French after it.
    EXPECT_EQ(languageOfLocale("ja_JP.UTF-8", "de_DE", "fr_FR").value_or(""), "ja");
    EXPECT_EQ(languageOfLocale(nullptr, "", "fr_FR").value_or(""), "fr");
    EXPECT_EQ(languageOfLocale("nl_NL", nullptr, "fr_FR"), std::nullopt);  // the first set decides
    EXPECT_EQ(languageOfLocale(nullptr, nullptr, nullptr), std::nullopt);
}

TEST(Language, CommandLineThenSettingThenLocale) {
    auto quiet = [](std::string_view) {};
    // The store begins empty, so the first start has only the locale to go by. The steps below
    // build on one another through this store and the environment.
    MemoryStore settings;
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(startLanguage(std::nullopt, settings, quiet), "de");  // nothing chosen: the locale
    EXPECT_EQ(tr("Level won"), "Level geschafft!");
    EXPECT_TRUE(settings.all().empty());                             // and nothing written
    settings.set(kLanguageKey, languageSetting("fr"));
    EXPECT_EQ(startLanguage(std::nullopt, settings, quiet), "fr");  // the player's choice
    EXPECT_EQ(startLanguage(std::string("ja"), settings, quiet), "ja");  // --lang, for this run only
    // The choice given for one run has not replaced the stored one: the setting still says French.
    EXPECT_EQ(languageOfSetting(settings.get(kLanguageKey)).value_or(""), "fr");
    settings.set(kLanguageKey, 99);  // a value from a later version: the locale again
    EXPECT_EQ(startLanguage(std::nullopt, settings, quiet), "de");
    ::setenv("LC_ALL", "nl_NL.UTF-8", 1);
    MemoryStore fresh;
    // The locale names a language that is not spoken and nothing is stored, so the last resort is
    // English.
    EXPECT_EQ(startLanguage(std::nullopt, fresh, quiet), "en");
    ::unsetenv("LC_ALL");
    useCatalogue(Catalogue{});
}

TEST(Language, ShippedCataloguesReadAndTranslateEveryText) {
    const std::vector<Catalogue> all = shippedCatalogues();
    // shippedCatalogues() leaves out what it cannot read, so equal sizes mean that each language
    // was read.
    ASSERT_EQ(all.size(), std::size(kLanguages));
    // German is the reference for which texts there are; every other language has the same.
    const Catalogue* de = nullptr;
    // The pointer leads into `all`, which is const and lives until the end of the test.
    for (const Catalogue& c : all)
        if (c.code == "de") de = &c;
    ASSERT_NE(de, nullptr);
    ASSERT_FALSE(de->texts.empty());
    const std::regex mark(R"(\{[a-z]+\})");
    for (const Catalogue& c : all) {
        if (c.code == kSourceLanguage) continue;
        // The equal size and the lookup of each German key below work together: one finds texts
        // the language has too many of, the other those it lacks.
        EXPECT_EQ(c.texts.size(), de->texts.size()) << c.code;
        for (const auto& [english, text] : de->texts) {
            ASSERT_TRUE(c.texts.count(english)) << c.code << " lacks \"" << english << '"';
            const std::string translated = c.texts.at(english);
            // The marks are compared as sets, so a translation may put them in another order or
            // repeat one. A mark lost or misspelt fails, since fillIn() would then have no place
            // for its value.
            std::set<std::string> wanted, got;
            for (auto it = std::sregex_iterator(english.begin(), english.end(), mark); it != std::sregex_iterator(); ++it)
                wanted.insert(it->str());
            for (auto it = std::sregex_iterator(translated.begin(), translated.end(), mark); it != std::sregex_iterator(); ++it)
                got.insert(it->str());
            EXPECT_EQ(wanted, got) << c.code << ": \"" << translated << '"';
        }
    }
}

// The par and the shots used differ on purpose: the 3 in the expected line is the par, not the 2
// shots the win took.
TEST(Language, RatingLinesSpeakTheCatalogue) {
    auto ja = readCatalogue(SMILE_LANG_DIR, "ja");
    ASSERT_TRUE(ja.ok());
    ScopedCatalogue speaking(std::move(ja.value()));
    WinRecord w;
    w.par = 3;
    w.shotsUsed = 2;
    EXPECT_EQ(ratingReason(w), "パー達成：3ショット");
}

/// The rating line's style, as the level prefab gives it.
LabelStyle ratingStyle() {
    const auto doc = nlohmann::json::parse(fileText(std::string(SMILE_SCENES_DIR) + "/prefabs/level.json"));
    LabelStyle style;
    bool found = false;
    // A lambda cannot refer to itself by name, so it is handed itself as the first argument, and
    // its return type is written out because the recursive calls need it. The walk covers the
    // whole document, wherever the prefab keeps the font. If the key occurred more than once, the
    // last one visited would count.
    auto visit = [&](auto&& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            if (auto it = j.find("ratingFont"); it != j.end()) {
                style.font = it->value("font", style.font);
                style.size = it->value("size", style.size);
                found = true;
            }
            for (const auto& [k, v] : j.items()) self(self, v);
        } else if (j.is_array()) {
            for (const auto& v : j) self(self, v);
        }
    };
    visit(visit, doc);
    EXPECT_TRUE(found);
    return style;
}

// The shrinking may go down this far, so a text too long for its rectangle turns up as unreadably
// small in the check on the share of the height, not as one that is too wide.
constexpr int kLeastPixels = 1;
// On a screen 720 high this is 12.96, so a shrunk label needs at least 13 pixels; on one 360 high
// it is 6.48, so 7.
constexpr float kLeastReadableShare = 0.018f;  // of the screen's height

struct ScreenSize {
    int w, h;
};
// Landscape desktop and phone sizes, and the narrow portrait phone.
constexpr ScreenSize kSizes[] = {{640, 360}, {800, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {720, 1280}, {1080, 2340}};

/// Every label of the pass fits its rectangle at the size the renderer draws it, still to be
/// read, with every letter in a font; returns how many labels there were.
int checkLabels(const DrawList& draws, TextCache& texts, const std::string& code, ScreenSize s) {
    int labels = 0;
    for (const DrawEntry& e : draws) {
        if (e.kind != DrawKind::Label) continue;
        ++labels;
        const std::string where = code + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + ": \"" + e.text + '"';
        // The label's size is a share of its rectangle's height: 0.5 in a rectangle 40 high gives
        // 20 pixels.
        const int designed = static_cast<int>(std::lround(e.label.size * e.rect.h));
        int pixels = designed;
        // A label that does not shrink keeps its designed size and must fit the width as it is.
        if (e.label.shrinkToFit) pixels = texts.fittedSize(e.label.font, pixels, kLeastPixels, e.text, e.rect.w);
        // A label designed smaller than that (the editor's status line) may not shrink at all.
        EXPECT_GE(pixels, std::min<double>(designed, s.h * kLeastReadableShare)) << where;
        const auto size = texts.measure(e.label.font, pixels, e.text);
        if (!size) {
            ADD_FAILURE() << "no font for " << where;
            continue;
        }
        EXPECT_TRUE(size->allGlyphs) << "a letter missing in " << where;
        EXPECT_LE(size->width, e.rect.w) << where;
        // A line may be up to half as high again as its rectangle, so 30 pixels are still accepted
        // in one 20 high.
        EXPECT_LE(size->height, std::ceil(e.rect.h * 1.5f)) << where;
    }
    // The count lets a caller notice an empty pass, in which the checks above would have had
    // nothing to fail on.
    return labels;
}

TEST(Language, EveryRatingLineFitsItsRectangleWithEveryGlyph) {
    // Each way a win is rated, with the widest numbers a level gives.
    std::vector<WinRecord> wins;
    // The loops make 24 wins: hinted or not, three pars, shots left or none, and pickups all
    // collected or none.
    for (bool hinted : {false, true})
        for (int par : {0, 1, 12})
            for (int left : {0, 2})
                for (int collected : {0, 3}) {
                    WinRecord w;
                    w.hinted = hinted;
                    w.par = par;
                    // With a par, a win that has shots left used exactly the par and one with none
                    // left used one more: par 12 gives 12 or 13. Par 0 takes a fixed 5 shots.
                    w.shotsUsed = par == 0 ? 5 : (left > 0 ? par : par + 1);
                    w.shotsLeft = left;
                    w.pickups = 3;
                    w.collected = collected;
                    wins.push_back(w);
                }
    Log log;
    TextCache texts(nullptr, log);
    const LabelStyle style = ratingStyle();
    const Texture mark{"", "rating_lit"};
    InputState input;
    for (Catalogue& c : shippedCatalogues()) {
        // The code is copied first because the next line moves the catalogue away; `c` must not be
        // read after that.
        const std::string code = c.code;
        ScopedCatalogue speaking(std::move(c));
        for (const WinRecord& w : wins) {
            WinRating rating;
            // The rating is built in this order: the win's shots are noted, settle() adds the par
            // and the pickups, and only then is it drawn.
            rating.noteWinFound(w.shotsUsed, w.shotsLeft);
            rating.settle(w.par, w.pickups, w.collected, w.hinted);
            for (const ScreenSize& s : kSizes) {
                Gui gui;
                gui.beginPass(s.w, s.h, input);
                rating.draw(gui, {mark, mark, style});
                gui.endFrame();
                const int labels = checkLabels(gui.drawList(), texts, code, s);
                EXPECT_GT(labels, 0);
            }
        }
    }
}

TEST(Language, BothEndingLinesFitTheCardWithEveryGlyph) {
    Log log;
    TextCache texts(nullptr, log);
    const LabelStyle font = ratingStyle();
    const Texture card{"", "panel_ending"};
    // Two records of earlier wins, so both endings are tried: no level won, and each level before
    // the last one won. The last level itself is left out of the full record, since it is the one
    // being decided.
    const std::map<int, LevelBest> none, all = [] {
        std::map<int, LevelBest> m;
        for (int K = kFirstLevel; K < kLastLevel; ++K) m[K] = {};
        return m;
    }();
    InputState input;
    for (Catalogue& c : shippedCatalogues()) {
        const std::string code = c.code;
        ScopedCatalogue speaking(std::move(c));
        for (const auto* recorded : {&none, &all}) {
            LevelEnding ending;
            ending.decide(kLastLevel, false, *recorded);
            for (const ScreenSize& s : kSizes) {
                Gui gui;
                gui.beginPass(s.w, s.h, input);
                ending.draw(gui, card, font);
                gui.endFrame();
                // Exactly two labels are expected, so an ending that drops one of its lines fails
                // even if the other fits.
                EXPECT_EQ(checkLabels(gui.drawList(), texts, code, s), 2) << code;
            }
        }
    }
}

/// Screens whose labels a player reads, and the sizes each is shown at: the editor is a
/// desktop tool, shown landscape only.
struct ScreenCase {
    const char* scene;
    bool portraitToo;
};
constexpr ScreenCase kScreens[] = {{"Main_Menu", true}, {"levelSelection", true}, {"setting", true},
                                   {"store", true},     {"level01", true},        {"Level_Editor", false}};

TEST(Language, EveryScreensLabelsFitInEveryLanguageAtEverySize) {
    Log log;
    TextCache texts(nullptr, log);
    for (Catalogue& c : shippedCatalogues()) {
        const std::string code = c.code;
        ScopedCatalogue speaking(std::move(c));
        for (const ScreenCase& screen : kScreens)
            for (const ScreenSize& s : kSizes) {
                if (!screen.portraitToo && s.h > s.w) continue;
                test::Harness h({s.w, s.h});
                h.open(screen.scene);
                h.frames(2);
                checkLabels(h.draws(), texts, code + " " + screen.scene, s);
                // The editor's list of saved levels, open.
                if (const DrawEntry* levels = h.draw("levels")) {
                    // Only a screen with a "levels" button comes here. No saved level is set up in
                    // this test, so the list opens with its "noLevels" text, which also proves
                    // that the click worked.
                    h.click(levels->rect);
                    h.frames(1);
                    EXPECT_NE(h.draw("noLevels"), nullptr) << "the list did not open";
                    checkLabels(h.draws(), texts, code + " " + screen.scene + " (levels open)", s);
                }
            }
    }
}

/// My levels with a row of each kind, won and not, and the page turner, in every language.
TEST(Language, MyLevelsRowsFitInEveryLanguage) {
    test::TempDir save;
    std::filesystem::create_directories(std::filesystem::path(save.path()) / "levels");
    constexpr int kRows = 9;  // a page and one: the page turner shows
    // The names get three digits only while the number has one, so more than 9 rows would need a
    // different padding.
    for (int n = 1; n <= kRows; ++n)
        std::ofstream(std::filesystem::path(save.path()) / "levels" / ("level00" + std::to_string(n) + ".json")) << "{}";
    Log log;
    TextCache texts(nullptr, log);
    for (Catalogue& c : shippedCatalogues()) {
        const std::string code = c.code;
        ScopedCatalogue speaking(std::move(c));
        for (const ScreenSize& s : kSizes) {
            if (s.h > s.w) continue;
            test::Harness h({s.w, s.h});
            // The save folder is hooked up before the editor scene is opened, so that its list
            // finds the files written above.
            hookUpEditor(save.path(), true);
            // Gives one level a best result, so that the page shows a won row beside rows without
            // one. The "best_level001" entry below shows that it was drawn.
            h.best().raiseOwnBest("level001", 12, 3);
            h.open("Level_Editor");
            h.frames(1);
            h.click(h.draw("levels")->rect);
            h.frames(1);
            ASSERT_NE(h.draw("best_level001"), nullptr);
            ASSERT_NE(h.draw("levelsNext"), nullptr);
            checkLabels(h.draws(), texts, code + " My levels", s);
        }
    }
    // Hooks the editor up without a save folder again, so that later tests in this process are not
    // handed this test's temporary one.
    hookUpEditor(std::nullopt, true);
}

/// The editor's status lines, the longest way each is filled in, with the budget after it.
TEST(Language, EveryEditorStatusLineFitsInEveryLanguage) {
    // The first member is the English text, which is also the catalogue's key, with its marks
    // still in it; the values are what goes into them.
    const struct {
        const char* text;
        std::vector<std::pair<const char*, const char*>> values;
    } lines[] = {
        {"opened a shared level", {}},
        {"opened {file}", {{"file", "my-longest-level.json"}}},
        {"back from playing", {}},
        {"back from playing {level}", {{"level", "level100"}}},
        {"the field is full", {}},
        {"not there: inside the walls, clear of the HUD", {}},
        {"placed {prop}", {{"prop", "launchpad"}}},
        {"moved", {}},
        {"moved the ball", {}},
        {"editing {level}", {{"level", "level100"}}},
        {"cannot read {level}", {{"level", "level100"}}},
        {"deleted {level}", {{"level", "level100"}}},
        {"deleted", {}},
        {"undone", {}},
        {"redone", {}},
        {"this build cannot prove levels", {}},
        {"cannot write the level to prove it", {}},
        {"proving...", {}},
        {"cancelling...", {}},
        {"prove the level first", {}},
        {"no save folder: the level cannot be saved", {}},
        {"saved as {level}", {{"level", "level100"}}},
        {"levels/ is full", {}},
        {"the level's code (copied):", {}},
        {"pasted a shared level", {}},
        {"proof cancelled", {}},
        {"the prover could not be started", {}},
        {"the prover failed: {why}", {{"why", "no answer"}}},
        {"proven in {shots} of {budget} shots, suggested budget {suggested}",
         {{"shots", "12"}, {"budget", "12"}, {"suggested", "12"}}},
        // The line under it after a level file is read in, every change counted.
        {"the palette's nearest: {changes}",
         {{"changes", "blocks resized: 12, portal twins moved: 12, moved onto the grid: 12, left out: 12, in a wall or under the HUD: 12"}}},
    };
    Log log;
    TextCache texts(nullptr, log);
    for (Catalogue& c : shippedCatalogues()) {
        const std::string code = c.code;
        // A text missing from a catalogue has to be looked for here, because the fit check alone
        // could not tell a translation from English left in its place. The source language has no
        // entries to look up.
        for (const auto& line : lines)
            EXPECT_TRUE(code == kSourceLanguage || c.texts.count(line.text)) << code << " lacks \"" << line.text << '"';
        ScopedCatalogue speaking(std::move(c));
        for (const ScreenSize& s : kSizes) {
            if (s.h > s.w) continue;
            test::Harness h({s.w, s.h});
            h.open("Level_Editor");
            h.frames(1);
            // The status entry the editor drew serves as the pattern: each line below is a copy
            // with its rectangle and style and another text, so the many states behind the lines
            // need not be played through.
            const DrawEntry* status = h.draw("status");
            ASSERT_NE(status, nullptr);
            DrawList draws;
            for (const auto& line : lines) {
                // The translation comes before the values, since a text whose marks are already
                // filled in is no longer a key of the catalogue.
                std::string text = tr(line.text);
                for (const auto& [name, value] : line.values) text = fillIn(text, name, value);
                DrawEntry e = *status;
                // The line is measured together with the budget behind it: in English, "moved"
                // becomes "moved   budget 12".
                e.text = text + "   " + fillIn(tr("budget {n}"), "n", "12");
                draws.push_back(e);
            }
            checkLabels(draws, texts, code, s);
        }
    }
}

TEST(Language, TheSettingsScreensLabelsFitInEveryLanguage) {
    Log log;
    TextCache texts(nullptr, log);
    for (std::string_view code : kLanguages)
        for (const ScreenSize& s : kSizes) {
            // The catalogue carries only a language code and no texts, so this varies which
            // language counts as current, not the wording of the labels.
            useCatalogue(Catalogue{std::string(code), {}});
            test::Harness h({s.w, s.h});
            h.open("setting");
            h.frames(1);
            EXPECT_GT(checkLabels(h.draws(), texts, std::string(code), s), 0) << code;
        }
    // No ScopedCatalogue is used in this test, so the catalogue has to be reset by hand.
    useCatalogue(Catalogue{});
}

}  // namespace
}  // namespace smile
