#pragma once
// Chunky cartoon buttons in three looks. A button sits on a darker "lip" under it, so the
// pressed look can sink onto the lip; the hover look is brighter.

#include <string>

#include "Canvas.hpp"
#include "Color.hpp"
#include "Icons.hpp"

namespace artgen {

enum class Look { Normal, Hover, Pressed };

enum class ButtonShape {
    Pill,   // rounded ends, fills the picture's width
    Round,  // a circle centred on contentX
    Tile,   // a rounded rectangle filling the picture
};

struct ButtonDesign {
    ButtonShape shape = ButtonShape::Pill;
    Color color;
    std::string label;  ///< English, drawn in the picture's language unless `numeral`
    bool numeral = false;  ///< the label is a number, the same in every language
    IconFn icon = nullptr;
    /// Centre of the icon and label as a fraction of the width: buttons that the game places
    /// partly off screen keep their content in the visible part.
    double contentX = 0.5;
    /// Label size as a fraction of the button body's height.
    double labelSize = 0.36;
    /// Icon size as a fraction of the button body's height.
    double iconSize = 0.52;
    /// Left and right ends of the body, as fractions of the picture's width.
    double bodyLeft = 0, bodyRight = 1;
    /// Top of the body, as a fraction of the picture's height; the lip and shadow stay below.
    /// Buttons whose rectangle runs under an earlier one start below it.
    double bodyTop = 0;
    /// Width the icon and label may take, as a fraction of the body; 0 for the default.
    double contentRoom = 0;
};

/// Paints one look of a button over the whole canvas.
void paintButton(const Canvas& canvas, const ButtonDesign& design, Look look);

/// The locked mark: a translucent tile with a padlock where the level's button lies beneath
/// the much larger mark rectangle; everything else stays transparent.
void paintLockedMark(const Canvas& canvas, Look look);

/// A switch of the settings screen (fullscreen, sound, music): its label and icon on a pill,
/// green with the knob right when on, grey with the knob left when off.
void paintSwitch(const Canvas& canvas, const char* label, IconFn icon, bool on, Look look);

}  // namespace artgen
