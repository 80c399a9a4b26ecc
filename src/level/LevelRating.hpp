#pragma once
// The marks a won level earns for how it was won, 1 to 3: one for the win; two with every star
// pickup of the level collected or a shot to spare; three within par, the shots of the level's
// shipped solution. A try in which a hint was shown earns at most two.
//
// WinRating follows one win through the level manager: the shots are taken when the win is
// found (shots spent during the win sequence change nothing), the marks when the win panel first
// shows, and it draws them on the panel, above its card, with a line saying what earned them.

#include <optional>
#include <string>

#include "platform/api/Assets.hpp"

namespace smile {

class Gui;

inline constexpr int kMostMarks = 3;
inline constexpr int kMostMarksWithHint = 2;

struct WinRecord {
    int shotsUsed = 0;  ///< shots spent when the win was found, refunds taken back
    int shotsLeft = 0;
    int pickups = 0;    ///< star pickups the level holds
    int collected = 0;  ///< of them, collected in this try
    int par = 0;        ///< shots of the shipped solution; 0 when there is none
    bool hinted = false;
};

/// 1 to 3.
int ratingOf(const WinRecord& win);
/// What earned the marks, as the win panel says it.
std::string ratingReason(const WinRecord& win);

/// The art of the marks on the win panel: designer fields of the level manager, all optional.
struct RatingArt {
    const Texture& lit;
    const Texture& dim;
    const LabelStyle& caption;
};

class WinRating {
public:
    /// The shots when the win is found; later calls of the same win keep the first.
    void noteWinFound(int shotsUsed, int shotsLeft);
    /// Settles the marks from the shots noted and what the panel now knows, once.
    int settle(int par, int pickups, int collected, bool hinted);
    /// Settled marks, 0 before.
    int marks() const { return marks_; }
    void draw(Gui& gui, const RatingArt& art) const;

private:
    std::optional<WinRecord> found_;
    int marks_ = 0;
    std::string reason_;
};

}  // namespace smile
