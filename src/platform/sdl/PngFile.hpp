#pragma once
// PNG files written with every write and the close checked: SDL_image's own file writer drops
// the errors of its buffered writes and of the close, so a full disk left a cut-off picture
// behind a success.

#include <string>

#include <SDL2/SDL.h>

#include "platform/api/Result.hpp"

namespace smile {

/// Encodes `surface` as PNG and writes it to `path`. The error names the path and the reason
/// ("No space left on device", "File too large"); a regular file left cut off is removed.
Status writePngFile(SDL_Surface& surface, const std::string& path);

}  // namespace smile
