// The contact sheet: one PNG holding a thumbnail of each chosen level, in rows.

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/ContactSheet.hpp"
#include "../support/TempFiles.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

TEST(ContactSheet, LaysTheChosenLevelsOutInRowsOfThumbnails) {
    const test::TempDir dir;
    const fs::path file = dir.file("sheet.png");
    ContactSheetOptions o;
    o.file = file.string();
    o.levels = "0-2";
    o.columns = 2;
    ASSERT_EQ(ContactSheet::run(o), 0);

    SDL_Surface* sheet = IMG_Load(o.file.c_str());
    ASSERT_NE(sheet, nullptr) << IMG_GetError();
    // Three 320x180 thumbnails (a quarter of 1280x720) in rows of two, 6 pixels apart.
    EXPECT_EQ(sheet->w, 6 + 2 * (320 + 6));
    EXPECT_EQ(sheet->h, 6 + 2 * (180 + 6));
    SDL_FreeSurface(sheet);
    fs::remove(file);
}

TEST(ContactSheet, RefusesLevelsOutsideTheGame) {
    const test::TempDir dir;
    ContactSheetOptions o;
    o.file = dir.file("never.png");
    o.levels = "99-100";
    EXPECT_EQ(ContactSheet::run(o), 2);
    EXPECT_FALSE(fs::exists(o.file));
}

}  // namespace
}  // namespace smile
