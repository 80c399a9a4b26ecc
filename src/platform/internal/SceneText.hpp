#pragma once
// Loading, step 1: a scene or prefab file read and parsed. Size, emptiness and nesting are
// checked before the parser sees the text: nesting is refused from a plain bracket count, so no
// recursive walk ever meets a pathological document.

#include <string>
#include <string_view>

#include "platform/internal/LoadMessages.hpp"

namespace smile::loading {

/// The whole file; `label` names it in messages.
std::string readFileText(const std::string& path, const std::string& label);
OJson parseDocument(std::string_view text, const std::string& label);

}  // namespace smile::loading
