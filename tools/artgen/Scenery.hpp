#pragma once
// Backdrop pieces shared by the full-screen pictures: skies, clouds, hills, confetti, the
// translucent veil of the overlays and the cream cards that carry their titles.


#include "Canvas.hpp"
#include "Color.hpp"

namespace artgen {

/// A vertical gradient over the whole canvas.
void paintSky(const Canvas& canvas, Color top, Color bottom);
/// A fluffy cloud about 2w wide, centred at (cx, cy).
void paintCloud(cairo_t* cr, double cx, double cy, double w, double alpha = 0.85);
/// Two rolling hill bands along the bottom edge.
void paintHills(const Canvas& canvas, Color far, Color near);
/// Soft round dots scattered over the canvas, for texture without busy detail.
void paintBubbles(const Canvas& canvas, unsigned seed, int count, Color color, double minR,
                  double maxR);
/// Small twinkles (four-point stars) scattered over a band of the canvas.
void paintTwinkles(const Canvas& canvas, unsigned seed, int count, Color color, double top,
                   double bottom, double size);
/// Paper confetti over a rectangle.
void paintConfetti(const Canvas& canvas, unsigned seed, int count, double x, double y, double w,
                   double h);
/// The dark see-through veil of the overlays.
void paintVeil(const Canvas& canvas, double alpha);

/// A cream card with a thick outline and a soft drop shadow; `ribbon` colours a header band
/// of `ribbonHeight` (0 for none).
void paintCard(const Canvas& canvas, double x, double y, double w, double h, Color ribbon,
               double ribbonHeight);

/// A four-point twinkle.
void twinkle(cairo_t* cr, double cx, double cy, double s, Color color);

}  // namespace artgen
