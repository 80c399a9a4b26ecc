#pragma once
// The words drawn into pictures, in the language a picture is being drawn in.
//
// A painter asks for each text through say("English"); a drawing thread speaks one language
// at a time (Speaking), so the same painters draw every language's pictures. Whatever a text
// runs into while it is drawn (a letter no font has, a line that does not fit its room) is
// noted as a problem of the picture, for the caller to report.

#include <string>
#include <string_view>
#include <vector>

#include "game/Language.hpp"

namespace artgen {

/// While alive, the calling thread draws in `catalogue`'s language (nullptr: English) and
/// collects what the picture says and what went wrong. One per thread at a time.
class Speaking {
public:
    explicit Speaking(const smile::Catalogue* catalogue);
    ~Speaking();
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;

    /// Some text of the picture came through say().
    bool worded() const;
    /// One line per problem, naming the text.
    const std::vector<std::string>& problems() const;
};

/// `english` in the calling thread's language; English when no Speaking is alive or the
/// catalogue lacks it.
std::string say(std::string_view english);

/// Breaks lines between any two letters, not only at spaces (Japanese).
bool breaksAnywhere();

/// Notes a problem of the picture being drawn (ignored when no Speaking is alive).
void noteProblem(std::string what);

}  // namespace artgen
