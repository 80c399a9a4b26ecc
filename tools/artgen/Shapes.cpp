/*
 * Traces outlines onto a cairo context and paints them with flat colours or gradients. The path
 * functions add closed sub-paths and leave the painting to the caller; strokeKeep and glossyFill
 * then paint the current path and keep it, so fill and outline can follow each other on one trace.
 * Gradients become the context's source and replace the colour set before. The gloss comes last on
 * a body, since it discards the current path.
 */
#include "Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Capped at half the shorter side so that opposite corners cannot overlap: a radius of 30 on a
    // 100 by 40 box becomes 20.
    const double r = std::min({radius, w / 2, h / 2});
    constexpr double kQuarter = std::numbers::pi / 2;
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
    cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void pill(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    // The points are already transformed when traced, so restoring here keeps the ellipse but
    // gives a later stroke an even pen width. Neither rx nor ry may be 0: cairo rejects such a
    // scale and puts the context in an error state.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half the tip spacing: with 5 points the step is 36
        // degrees, starting at -90, which is up because y grows downwards.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double tipY, double r) {
    // The round end is centred 2.2 r below the tip, so the whole drop stands 3.2 r high.
    const double cy = tipY + 2.2 * r;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, tipY);
    cairo_curve_to(cr, cx + 0.3 * r, tipY + 0.9 * r, cx + r, cy - 0.8 * r, cx + r, cy);
    cairo_arc(cr, cx, cy, r, 0, std::numbers::pi);
    cairo_curve_to(cr, cx - r, cy - 0.8 * r, cx - 0.3 * r, tipY + 0.9 * r, cx, tipY);
    cairo_close_path(cr);
}

namespace {
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
}
}  // namespace

void linearSource(cairo_t* cr, double x0, double y0, double x1, double y1,
                  std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so only ours is dropped here.
    cairo_pattern_destroy(p);
}

void radialSource(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                  std::initializer_list<Stop> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void strokeKeep(cairo_t* cr, Color c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

void glossyFill(cairo_t* cr, double cx, double cy, double r, Color light, Color base, Color shade) {
    radialSource(cr, cx - 0.35 * r, cy - 0.42 * r, 0.05 * r, cx, cy, 1.05 * r,
                 {{0.0, light}, {0.55, base}, {1.0, shade}});
    cairo_fill_preserve(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double r, double strength) {
    // Saving covers the matrix and the source but not the path.
    cairo_save(cr);
    cairo_translate(cr, cx - 0.36 * r, cy - 0.5 * r);
    cairo_rotate(cr, -0.55);
    // The unit circle becomes a tilted ellipse: for r = 100 its half axes are 36 and 20, centred
    // 36 left of and 50 above the body's centre.
    cairo_scale(cr, 0.36 * r, 0.2 * r);
    cairo_new_path(cr);
    circle(cr, 0, 0, 1);
    radialSource(cr, 0, -0.2, 0, 0, 0, 1,
                 {{0.0, withAlpha(hex(0xFFFFFF), strength)}, {1.0, withAlpha(hex(0xFFFFFF), 0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
