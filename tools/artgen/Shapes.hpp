#pragma once
// Path and paint helpers shared by every painter. Paths are only traced; the caller fills or
// strokes them, so one shape serves for its shadow, its fill and its outline.

#include <cairo.h>

#include <initializer_list>

#include "Color.hpp"

namespace artgen {

void setColor(cairo_t* cr, Color c);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
/// A rounded rectangle whose ends are half circles.
void pill(cairo_t* cr, double x, double y, double w, double h);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
/// A star of `points` tips, the first pointing straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
/// A tear drop hanging from its tip at (cx, tipY).
void dropPath(cairo_t* cr, double cx, double tipY, double r);

struct Stop {
    double at;
    Color color;
};

/// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void linearSource(cairo_t* cr, double x0, double y0, double x1, double y1,
                  std::initializer_list<Stop> stops);
/// Sets a radial gradient between two circles as the source.
void radialSource(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                  std::initializer_list<Stop> stops);

/// Strokes the current path with a round-joined line in `c`, keeping the path.
void strokeKeep(cairo_t* cr, Color c, double width);

/// The cartoon body fill every round thing shares: a light spot up-left, the base colour,
/// a deeper shade towards the lower right. Fills the current path, keeping it.
void glossyFill(cairo_t* cr, double cx, double cy, double r, Color light, Color base, Color shade);

/// A soft white highlight near the top-left of a round body of radius r.
void gloss(cairo_t* cr, double cx, double cy, double r, double strength = 0.6);

}  // namespace artgen
