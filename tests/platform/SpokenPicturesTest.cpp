// Pictures with words drawn in the picture language: a picture's language copy (NAME--CODE)
// stands in for it, in that language only, and a language switch takes effect on the next frame.

#include <gtest/gtest.h>

#include <string>

#include "OffscreenFixture.hpp"
#include "platform/sdl/SpokenPictures.hpp"

namespace smile {
namespace {

using namespace test;

struct SpokenPicturesTest : OffscreenFixture {
    ~SpokenPicturesTest() override { setPictureLanguage("en"); }
};

TEST_F(SpokenPicturesTest, ALanguagesCopyStandsInForThePictureInThatLanguageOnly) {
    art.add("sign", kRed);
    art.add("sign--de", kGreen);
    art.add("plain", kBlue);
    art.add("other--ja", kYellow);  // a copy in another language changes nothing in German
    art.add("other", kRed);
    // Stretched (through the cache's copies) and at the picture's own size.
    const DrawList draws = {picture("sign", {0, 0, 100, 100}), picture("sign", {100, 0, 16, 16}),
                            picture("plain", {100, 50, 50, 50}), picture("other", {150, 0, 50, 50})};
    const struct {
        const char* language;
        Color sign, other;
    } steps[] = {{"en", kRed, kRed}, {"de", kGreen, kRed}, {"fr", kRed, kRed}, {"ja", kRed, kYellow}, {"de", kGreen, kRed}};
    for (const auto& step : steps) {
        setPictureLanguage(step.language);
        const SDL_Surface* s = frame(draws, 200, 100);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(isColour(pixelAt(s, 50, 50), step.sign)) << step.language;
        EXPECT_TRUE(isColour(pixelAt(s, 108, 8), step.sign)) << step.language << ", at its own size";
        EXPECT_TRUE(isColour(pixelAt(s, 125, 75), kBlue)) << step.language;
        EXPECT_TRUE(isColour(pixelAt(s, 175, 25), step.other)) << step.language;
    }
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST_F(SpokenPicturesTest, ACopyThatArrivesLaterIsFoundOnceFilesAreSaidToHaveArrived) {
    art.add("sign", kRed);
    SpokenPictures spoken(art.dir());
    setPictureLanguage("de");
    EXPECT_EQ(spoken.of("sign"), "sign");
    art.add("sign--de", kGreen);  // the web build's later package
    EXPECT_EQ(spoken.of("sign"), "sign") << "the folder is looked through once per language";
    spoken.lookAgain();
    EXPECT_EQ(spoken.of("sign"), "sign--de");
    EXPECT_EQ(spoken.of("sign--de"), "sign--de") << "a copy's own name stays as it is";
    setPictureLanguage("en");
    EXPECT_EQ(spoken.of("sign"), "sign");
}

TEST_F(SpokenPicturesTest, ACodeThatIsNoPlainNameReachesNoFile) {
    art.add("sign", kRed);
    art.add("sign--de", kGreen);
    setPictureLanguage("../de");
    const SDL_Surface* s = frame({picture("sign", {0, 0, 50, 50})}, 50, 50);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(isColour(pixelAt(s, 25, 25), kRed));
}

}  // namespace
}  // namespace smile
