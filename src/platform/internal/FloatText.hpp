#pragma once
// Floats as text: the shortest decimal that reads back as the same float.

#include <string>

namespace smile {

std::string shortestText(float v);

}  // namespace smile
