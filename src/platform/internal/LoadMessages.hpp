#pragma once
// What the three loading steps share: the failure that ends a load, and the pieces of its
// messages (quoted designer text, file labels).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace smile::loading {

using OJson = nlohmann::ordered_json;  // keeps file order: objects and behaviours build in it
using Json = nlohmann::json;

/// The first problem ends the load; it travels as this exception inside the loader only.
struct LoadFailure {
    std::string message;
};

[[noreturn]] void failWith(std::string message);

/// Designer text inside a message: quoted, control characters shown as '?', long names cut.
std::string q(std::string_view s);
std::string describe(const OJson& j);
std::string numberText(float v);
/// "scenes" for "/work/main/scenes/": messages name files the way a designer sees the tree.
std::string dirLabel(const std::string& dir);
std::string inDir(const std::string& label, const std::string& rest);
/// Letters, digits and '_', not too long: the only names that ever become file paths.
bool isSceneName(std::string_view s);
/// Messages are one line, whatever a library put into them.
std::string oneLine(std::string s);
/// nlohmann's what() without its "[json.exception.parse_error.101] " prefix.
std::string plainWhat(const char* what);

}  // namespace smile::loading
