#pragma once
// The game's one palette. Every painter takes its colours from here so the whole set reads as
// one friendly cartoon look: warm yellows for the ordinary faces, cool blues for the faces that
// only count the player's hits, a mint-green player, and one deep plum ink for every outline.

#include "Color.hpp"

namespace artgen::palette {

// Outlines and text rims: a warm near-black reads softer than pure black.
constexpr Color ink = hex(0x2B1D3A);
constexpr Color white = hex(0xFFFFFF);
constexpr Color cream = hex(0xFFF8EC);
constexpr Color creamShade = hex(0xF6E6CC);

// Face features.
constexpr Color eyeWhite = hex(0xFFFFFF);
constexpr Color pupil = hex(0x2B1D3A);
constexpr Color mouthInside = hex(0x7A1F3D);
constexpr Color tongue = hex(0xFF7A8A);
constexpr Color blush = hex(0xFF6F91, 0.45);
constexpr Color tear = hex(0x59C3FF);
constexpr Color angerRed = hex(0xFF3B30);

// `ballMove` faces: warm yellow to orange.
constexpr Color warmLight = hex(0xFFF08A);
constexpr Color warmBase = hex(0xFFC93C);
constexpr Color warmShade = hex(0xF28A1E);
constexpr Color warmRim = hex(0x8A4512);

// `changeSprites` faces: cool blue to violet.
constexpr Color coolLight = hex(0xC9D6FF);
constexpr Color coolBase = hex(0x7D92FF);
constexpr Color coolShade = hex(0x6A3FD8);
constexpr Color coolRim = hex(0x2A1E6E);

// The player ball: glossy white over mint green.
constexpr Color playerLight = hex(0xFFFFFF);
constexpr Color playerBase = hex(0xBDF7D6);
constexpr Color playerShade = hex(0x2FC37A);
constexpr Color playerRim = hex(0x135C3A);

// Stars and gold trims.
constexpr Color goldLight = hex(0xFFF3A3);
constexpr Color gold = hex(0xFFD23F);
constexpr Color goldShade = hex(0xF59E0B);
constexpr Color goldRim = hex(0x8A4B00);
constexpr Color slotGrey = hex(0x8C86A3);

// Button families.
constexpr Color green = hex(0x46D160);
constexpr Color blue = hex(0x3FA2FF);
constexpr Color orange = hex(0xFF9A2E);
constexpr Color teal = hex(0x22C3B5);
constexpr Color purple = hex(0xB46BFA);
constexpr Color red = hex(0xFF5A5F);
constexpr Color pink = hex(0xFF6FB0);
constexpr Color facebookBlue = hex(0x3B5BDB);
constexpr Color stone = hex(0x9A94B8);

// Props.
constexpr Color padGreen = hex(0x3DDC84);
constexpr Color blockPink = hex(0xFF7EB6);
constexpr Color wallTeal = hex(0x3E6C8F);
constexpr Color obstacleStone = hex(0x8E7CC3);

// Overlays: a dark plum veil lets the play field show through.
constexpr Color veil = hex(0x1A1030);
constexpr double overlayVeilAlpha = 0.45;
constexpr double windowVeilAlpha = 0.6;

// Menu skies.
constexpr Color skyTop = hex(0x6EC6FF);
constexpr Color skyBottom = hex(0xD9F4FF);
constexpr Color hillNear = hex(0x7ED957);
constexpr Color hillFar = hex(0xB5EB8C);

}  // namespace artgen::palette
