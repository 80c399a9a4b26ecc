#pragma once
// A level as a short text code to paste: "SS" and the format's version, a dash, then the
// document packed compactly (a byte or two a value, positions on the editor's half-unit grid)
// with a CRC-32 of it, in URL-safe base64. A code that is damaged, too long, of a version this
// game does not read, or that unpacks to a level the editor could not have built, is refused
// with one line saying which; nothing is changed by a refused code.

#include <string>

#include "editor/EditorDocument.hpp"
#include "platform/api/Result.hpp"

namespace smile {

class ShareCode {
public:
    static constexpr int kVersion = 1;
    /// The longest code read: a full field of props is well under it.
    static constexpr std::size_t kMostChars = 512;

    static std::string encode(const EditorDocument& doc);
    static Result<EditorDocument> decode(const std::string& code);
};

}  // namespace smile
