#pragma once
// Reads the asset names that docs/ART.md promises, so artgen can fail the build when the
// document lists a picture it does not draw.

#include <string>
#include <vector>

namespace artgen {

struct DocName {
    std::string name;
    bool threeLooks = false;  // a button style: N, N_hover and N_pressed
};

/// Names from the first column of every table row. "a, b" lists several; "x1 … x4" (or
/// "x1 ... x4") is a numbered run whose width follows the first name ("btn_level001 … 100").
std::vector<DocName> namesInArtDoc(const std::string& markdown);

}  // namespace artgen
