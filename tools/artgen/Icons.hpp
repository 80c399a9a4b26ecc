#pragma once
// Button glyphs: white shapes with a thick ink rim, centred on (cx, cy), about `size` high.

#include <cairo.h>

namespace artgen {

using IconFn = void (*)(cairo_t* cr, double cx, double cy, double size);

void iconPlay(cairo_t* cr, double cx, double cy, double size);
void iconQuestion(cairo_t* cr, double cx, double cy, double size);
void iconGear(cairo_t* cr, double cx, double cy, double size);
void iconInfo(cairo_t* cr, double cx, double cy, double size);
void iconBag(cairo_t* cr, double cx, double cy, double size);
void iconFacebook(cairo_t* cr, double cx, double cy, double size);
void iconArrowRight(cairo_t* cr, double cx, double cy, double size);
void iconArrowLeft(cairo_t* cr, double cx, double cy, double size);
void iconRestart(cairo_t* cr, double cx, double cy, double size);
void iconHome(cairo_t* cr, double cx, double cy, double size);
void iconCheck(cairo_t* cr, double cx, double cy, double size);
void iconCross(cairo_t* cr, double cx, double cy, double size);
void iconPause(cairo_t* cr, double cx, double cy, double size);
void iconScreen(cairo_t* cr, double cx, double cy, double size);
/// A loudspeaker with two sound waves.
void iconSpeaker(cairo_t* cr, double cx, double cy, double size);
/// Two beamed music notes.
void iconNotes(cairo_t* cr, double cx, double cy, double size);
/// A gold padlock; `size` is its full height, shackle included.
void iconPadlock(cairo_t* cr, double cx, double cy, double size);

}  // namespace artgen
