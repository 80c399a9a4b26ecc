#pragma once
// The worlds: runs of levels built around one idea each, taught on the world's first level and
// closed by a finale on its last. The selection screen marks where a world begins; the level
// tools report their figures per world.

#include <array>

namespace smile {

struct World {
  int firstLevel;    // 1-based
  int lastLevel;     // 1-based, inclusive; the world's finale
  const char* name;  // shown to the player
  const char* idea;  // the prop or skill the world teaches, for the tools and the help
};

// Contiguous, in order, covering 1..100.
inline constexpr std::array<World, 7> kWorlds{{
    {1, 14, "First Smiles", "aim and chain"},
    {15, 28, "Stone Garden", "blocks and banks"},
    {29, 42, "Blue Crowd", "blue faces in the way"},
    {43, 56, "Gatehouse", "gates and pads"},
    {57, 70, "Bounce House", "bumpers"},
    {71, 85, "Turnstiles", "turning bars"},
    {86, 100, "Far Side", "portals"},
}};

/// Index into kWorlds of the world holding level K (1..100); -1 outside.
constexpr int worldOfLevel(int level) {
  for (int w = 0; w < static_cast<int>(kWorlds.size()); ++w) {
    if (level >= kWorlds[w].firstLevel && level <= kWorlds[w].lastLevel) return w;
  }
  return -1;
}

}  // namespace smile
