#pragma once
// The play field's moving parts beyond stars and sliding blocks: bumpers, portals, breakable
// blocks, moving platforms and launch pads. Each reads at a glance as what it does.

#include <cairo.h>

#include "Canvas.hpp"
#include "Color.hpp"

namespace artgen {

/// A round bumper: a red rubber ring round a gold cap; `lit` glows as it kicks.
void paintBumper(const Canvas& canvas, bool lit);
/// The icon of a bumper for the help screen.
void paintBumperShape(cairo_t* cr, double cx, double cy, double r, bool lit);

/// A breakable block of blue ice; `cracks` 0..3 draws that many stages of cracks over it.
void paintBreakable(const Canvas& canvas, int cracks);
void paintBreakableShape(cairo_t* cr, double x, double y, double w, double h, int cracks);

/// A portal: a glowing ring round a swirl, in the colour that tells its pair apart.
void paintPortal(const Canvas& canvas, Color glow);
void paintPortalShape(cairo_t* cr, double cx, double cy, double r, Color glow);

/// A moving platform: a steel plank with chevrons pointing both ways along it.
void paintMover(const Canvas& canvas);
/// The same plank standing upright, for platforms that go up and down.
void paintMoverUpright(const Canvas& canvas);
void paintMoverShape(cairo_t* cr, double x, double y, double w, double h);

/// A launch pad: a green spring pad with a big arrow the way it throws, `angle` in radians
/// counter-clockwise from pointing right (as the play field's axes turn).
void paintLaunchPad(const Canvas& canvas, double angle);
void paintLaunchPadShape(cairo_t* cr, double cx, double cy, double r, double angle);

/// A spinner's bar: a striped plank with a pin at its centre, lying along the picture.
void paintSpinner(const Canvas& canvas);
/// The help screen's spinner: its bar at `angle` radians (counter-clockwise) with a turning arrow.
void paintSpinnerShape(cairo_t* cr, double cx, double cy, double r, double angle);

}  // namespace artgen
