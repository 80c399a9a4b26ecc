#pragma once
// A level being built in the editor: the player ball, its props on the field, the budget and
// the background, written out in the scene format every level uses (the "level" and
// "hudWalls" prefabs, then one object per prop), so the one scene loader reads it back.

#include <optional>
#include <string>
#include <vector>

#include "platform/api/Math.hpp"

namespace smile {

/// What can be placed, in the palette's order.
enum class PropKind { Face, BlueFace, BlockSmall, BlockLong, BlockTall, Star, Gate, GatePad, Bumper, Breakable, PortalPair, Mover, LaunchPad, Spinner };

struct PropInfo {
    PropKind kind;
    const char* tool;   ///< its palette button's draw name: "tool_face" ...
    const char* asset;  ///< how it looks
    Vec2 size;          ///< world units, lying along x
};

/// Every prop, in the palette's order.
const std::vector<PropInfo>& propTable();
const PropInfo& propInfo(PropKind kind);

struct Placed {
    PropKind kind = PropKind::Face;
    Vec2 at;
    bool turned = false;  ///< a quarter turn: blocks stand up, a mover goes up and down
    int touches = 2;      ///< a yellow face's hits already taken

    bool operator==(const Placed& o) const;
};

bool sameSpot(Vec2 a, Vec2 b);

/// The field inside its walls and the HUD's boxes, world units (scenes/prefabs/level.json,
/// hudWalls.json): nothing is placed where it could not be seen or aimed at.
struct FieldLayout {
    static constexpr Rect kInside{-8.4f, -4.6f, 16.8f, 9.2f};
    static constexpr Rect kHudBoxes[] = {{-8.4f, 3.4f, 3.6f, 1.2f}, {5.7f, 3.4f, 2.7f, 1.2f}, {7.6f, -4.6f, 0.8f, 1.1f}};
    static constexpr Rect kWalls[] = {{-8.8f, 4.6f, 17.6f, 0.4f}, {-8.8f, -5.0f, 17.6f, 0.4f}, {-8.8f, -4.6f, 0.4f, 9.2f}, {8.4f, -4.6f, 0.4f, 9.2f}};
    static constexpr float kPlayerSize = 1.0f;

    /// A thing of `size` centred at `at` lies inside the walls and clear of the HUD.
    static bool fits(Vec2 at, Vec2 size);
};

struct EditorDocument {
    static constexpr int kDefaultBudget = 3;
    static constexpr int kMostBudget = 30;
    static constexpr int kBackgrounds = 4;

    Vec2 player{-6, 0};
    std::vector<Placed> props;
    int budget = kDefaultBudget;
    int background = 1;  ///< 1 .. kBackgrounds: "bg_level1" ...

    /// The player ball and one yellow face: a level that can be proven and saved as it is.
    static EditorDocument starter();

    /// The level as scene JSON text.
    std::string sceneText() const;
    /// The size on the field of a placed prop, turned or not.
    static Vec2 sizeOf(const Placed& p);
    /// Where a portal pair's second portal lies.
    static Vec2 twinOf(const Placed& p);
    /// The prop fits the field, a portal pair's twin too.
    static bool fits(const Placed& p);
    /// The ball and every prop fit the field (FieldLayout::fits), and there is a face.
    bool fitsTheField() const;

    bool operator==(const EditorDocument& o) const;
};

}  // namespace smile
