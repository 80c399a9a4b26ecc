#pragma once
// A game controller's buttons as the keys they stand for, so every screen that answers the
// keyboard answers the controller too. Start asks for a pause, as a hidden page does.

#include <array>
#include <optional>
#include <string_view>

namespace smile {

struct PadKey {
    std::string_view button;  ///< the controller's name for it (SDL's), as scripts spell it
    std::string_view key;     ///< the key it stands for; empty for start
    /// A second key it stands for at the same time, empty for none: the shoulders aim finer in
    /// play and turn the level selection's pages, where nothing else reads them.
    std::string_view alsoKey = {};
};

inline constexpr std::string_view kPadStart = "start";
/// Held for finer aiming, as a shoulder button is.
inline constexpr std::string_view kFineKey = "left shift";

inline constexpr std::array<PadKey, 10> kPadKeys{{
    {"a", "return"},
    {"b", "escape"},
    {kPadStart, ""},
    {"back", "tab"},
    {"dpup", "up"},
    {"dpdown", "down"},
    {"dpleft", "left"},
    {"dpright", "right"},
    {"leftshoulder", kFineKey, "pageup"},
    {"rightshoulder", kFineKey, "pagedown"},
}};

/// The controller's sticks and triggers, each from -1 to 1 (triggers 0 to 1).
inline constexpr std::array<std::string_view, 6> kPadAxes{
    {"leftx", "lefty", "rightx", "righty", "triggerleft", "triggerright"}};

inline const PadKey* findPadButton(std::string_view button) {
    for (const PadKey& p : kPadKeys)
        if (p.button == button) return &p;
    return nullptr;
}

inline bool isPadAxis(std::string_view name) {
    for (std::string_view a : kPadAxes)
        if (a == name) return true;
    return false;
}

}  // namespace smile
