#pragma once
// The game's sound effects, one function each. Each returns its sound at its own natural
// loudness; the catalogue levels them.

#include "Synth.hpp"

namespace soundgen {

Buffer shot();             ///< the player ball leaving: a soft thump under an air puff
Buffer hit(int stage);     ///< a face hit into stage 1..4: a rubbery bonk, higher each stage
Buffer smile();            ///< a face reaching its smile: a rising three-bell chime
Buffer star();             ///< a star picked up: a quick sparkle
Buffer slide();            ///< a sliding block or gate on its way: stone grinding on stone
Buffer win();              ///< the level won: a short bright jingle
Buffer lose();             ///< the level lost: a falling, wobbling "oh no"
Buffer tap();              ///< a button clicked
Buffer page();             ///< a page of the selection screen turned: a paper swish
Buffer pause();            ///< the game paused: two notes down
Buffer resume();           ///< the game goes on: the same two notes up

}  // namespace soundgen
