#pragma once
// The game's one palette. Every painter takes its colours from here so the whole set reads as
// one friendly cartoon look: warm yellows for the ordinary faces, cool blues for the faces that
// only count the player's hits, a mint-green player, and one deep plum ink for every outline.

#include "Color.hpp"

namespace artgen::palette {

// Outlines and text rims: a warm near-black reads softer than pure black.
constexpr Color kInk = hex(0x2B1D3A);
constexpr Color kWhite = hex(0xFFFFFF);
constexpr Color kCream = hex(0xFFF8EC);
constexpr Color kCreamShade = hex(0xF6E6CC);

// Face features.
constexpr Color kEyeWhite = hex(0xFFFFFF);
constexpr Color kPupil = hex(0x2B1D3A);
constexpr Color kMouthInside = hex(0x7A1F3D);
constexpr Color kTongue = hex(0xFF7A8A);
constexpr Color kBlush = hex(0xFF6F91, 0.45);
constexpr Color kTear = hex(0x59C3FF);
constexpr Color kAngerRed = hex(0xFF3B30);

// `ballMove` faces: warm yellow to orange.
constexpr Color kWarmLight = hex(0xFFF08A);
constexpr Color kWarmBase = hex(0xFFC93C);
constexpr Color kWarmShade = hex(0xF28A1E);
constexpr Color kWarmRim = hex(0x8A4512);

// `changeSprites` faces: cool blue to violet.
constexpr Color kCoolLight = hex(0xC9D6FF);
constexpr Color kCoolBase = hex(0x7D92FF);
constexpr Color kCoolShade = hex(0x6A3FD8);
constexpr Color kCoolRim = hex(0x2A1E6E);

// The player ball: glossy white over mint green.
constexpr Color kPlayerLight = hex(0xFFFFFF);
constexpr Color kPlayerBase = hex(0xBDF7D6);
constexpr Color kPlayerShade = hex(0x2FC37A);
constexpr Color kPlayerRim = hex(0x135C3A);

// Stars and gold trims.
constexpr Color kGoldLight = hex(0xFFF3A3);
constexpr Color kGold = hex(0xFFD23F);
constexpr Color kGoldShade = hex(0xF59E0B);
constexpr Color kGoldRim = hex(0x8A4B00);
constexpr Color kSlotGrey = hex(0x8C86A3);

// Button families.
constexpr Color kGreen = hex(0x46D160);
constexpr Color kBlue = hex(0x3FA2FF);
constexpr Color kOrange = hex(0xFF9A2E);
constexpr Color kTeal = hex(0x22C3B5);
constexpr Color kPurple = hex(0xB46BFA);
constexpr Color kRed = hex(0xFF5A5F);
constexpr Color kPink = hex(0xFF6FB0);
constexpr Color kFacebookBlue = hex(0x3B5BDB);
constexpr Color kStone = hex(0x9A94B8);

// Props.
constexpr Color kPadGreen = hex(0x3DDC84);
constexpr Color kBlockPink = hex(0xFF7EB6);
constexpr Color kWallTeal = hex(0x3E6C8F);
constexpr Color kObstacleStone = hex(0x8E7CC3);
constexpr Color kBumperRed = hex(0xF2385A);
constexpr Color kIceBlue = hex(0x7FD6F5);
constexpr Color kPortalBlue = hex(0x3F8CFF);
constexpr Color kPortalOrange = hex(0xFF8A1F);
constexpr Color kMoverSteel = hex(0x6F7FA8);
constexpr Color kLaunchGreen = hex(0x2FBF71);
constexpr Color kSpinnerOrange = hex(0xFFA630);

// Overlays: a dark plum veil lets the play field show through.
constexpr Color kVeil = hex(0x1A1030);
constexpr double kOverlayVeilAlpha = 0.45;
constexpr double kWindowVeilAlpha = 0.6;

// Menu skies.
constexpr Color kSkyTop = hex(0x6EC6FF);
constexpr Color kSkyBottom = hex(0xD9F4FF);
constexpr Color kHillNear = hex(0x7ED957);
constexpr Color kHillFar = hex(0xB5EB8C);

}  // namespace artgen::palette
