#pragma once
// Writes a cairo picture as the PNG file the game reads.

#include <cairo.h>

#include <string>

namespace artgen {

/// The pixels cairo itself would write (straight alpha; RGB without an alpha channel when every
/// pixel is opaque), stored to be read fast rather than to be small: rows unfiltered (the art's
/// flat fills compress as well without) and deflated at a fast level. A full-screen picture
/// reads in a quarter of the time cairo's own file takes, and the art is about as large.
/// `surface` is ARGB32.
bool writePngFile(cairo_surface_t* surface, const std::string& path);

}  // namespace artgen
