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
Buffer bumper();           ///< a bumper kicks a ball: a springy boing with a bright ping
Buffer portal();           ///< a ball goes through a portal: a swirling whoosh up and down
Buffer crack();            ///< a breakable block takes a hit: a short brittle crack
Buffer shatter();          ///< a breakable block breaks: glassy shards scattering
Buffer mover();            ///< a moving platform turns at an end: a soft mechanical clunk
Buffer swat();             ///< a spinner's bar strikes a ball: a whip-like swish and a smack
Buffer launch();           ///< a launch pad throws a ball: a spring's twang and a rising whistle

}  // namespace soundgen
