#pragma once
// The level selection screen (scene "levelSelection"): nine pages of up to twelve level
// buttons, page p holding levels 12p+1 .. 12p+12 (page 8 only 97..100).
//
// At creation it reads the stored progress N ("SavedLevel", created at 0 when absent) into
// levelSelection.savedLevel, logs "savedlevel = N", opens the page of level N and marks the
// reached level R (N+1, or 100 for N = 100; none for N outside 1..100). Every frame it turns
// the page on PageUp/PageDown (a controller's shoulders) as the arrows would, sets the arrows
// from the page, unlocks levels 1..R, and leaves for "Main_Menu" while escape is held.
// Every GUI pass draws the page: picture, back button, a button per unlocked level with its
// marks (the level's stars, best win lit, and a badge once won), a locked mark over every other
// level, then the arrows. A level button puts its number into
// levelSelection.levelLoadNumber and loads "loadLevels". Answers the 22 ad operations.
//
// Per-level state is held in arrays indexed by level number 1..100 (index 0 unused).

#include <array>
#include <cstdint>

#include "frontend/EscapeHold.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Behaviour.hpp"
#include "game/SharedState.hpp"

namespace smile {

class levelSelection : public Behaviour, public shared::levelSelection {
public:
    static constexpr int kPages = 9;
    static constexpr int kFirstPage = 0;
    static constexpr int kLastPage = kPages - 1;
    static constexpr int kLevelsPerPage = 12;


    /// The designer field of level K's button style: "level01".."level09", "level010"..
    /// "level099", "level100". Empty for K outside 1..100.
    static std::string levelStyleName(int level);

    const char* className() const override { return "levelSelection"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;
    bool receive(std::string_view operation, const std::optional<std::string>& arg) override;

    // What the screen shows, for tests and dumps. Levels outside 1..100 read false.
    int page() const { return l; }
    bool offersPreviousPage() const { return leftButton; }
    bool offersNextPage() const { return rightButton; }
    bool isReached(int level) const;
    bool isUnlocked(int level) const;
    bool isLocked(int level) const;

    // Designer-set.
    std::array<Texture, kPages> selection;  ///< selection01 .. selection09, page 0 .. 8
    ButtonStyle backButton, nextArrow, backArrow, levelLocked;
    std::array<ButtonStyle, kLastLevel + 1> levelStyle;  ///< by level number
    /// Marks on a playable level's button: one star per pickup of the level, lit for the best
    /// win's stars; the badge of a level won at least once. Optional; pictures take no taps.
    Texture starLit, starEmpty, levelFinished;
    /// The best rating's marks on a won level's button; the pennant on a world's first level,
    /// and its gold look once the whole world is won, with the world's number. Optional.
    Texture ratingLit, ratingDim, worldStart, worldFinished;
    LabelStyle worldFont;

    /// Best stars of level K as read at creation, 0 when none is recorded.
    int bestStars(int level) const;
    /// Level K was won at least once: at most the stored progress, or best stars stored.
    bool isFinished(int level) const;
    /// Best rating of level K as read at creation, 0 when none is recorded.
    int bestRating(int level) const;
    /// Every level of world W (an index into kWorlds) was won at least once.
    bool isWorldFinished(int world) const;

private:
    using LevelFlags = std::array<bool, kLastLevel + 1>;
    static LevelFlags only(int level);
    static LevelFlags allLevels();

    std::int32_t l = kFirstPage;  ///< the open page
    std::int32_t pageAhead_ = -1;  ///< the page whose levels were last named as coming next
    bool leftButton = false;      ///< previous-page arrow offered
    bool rightButton = false;     ///< next-page arrow offered
    LevelFlags reached{};              ///< at most one set: the reached level
    LevelFlags unlocked = only(kFirstLevel);
    LevelFlags locked = allLevels();
    LevelFlags finished{};
    std::array<int, kLastLevel + 1> best{};
    std::array<int, kLastLevel + 1> rating_{};

    /// The pennants of the worlds beginning on the open page.
    void drawWorldStarts(Gui& gui, int first, int last, int W, int H);

    void drawMarks(Gui& gui, int level, Rect tile);
    EscapeHold escape_;
};

}  // namespace smile
