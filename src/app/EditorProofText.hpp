#pragma once
// An editor's proof as text, for the browser's prover to hand to the page: a line each for the
// verdict, the suggested budget, the summary and the rates, one per aim, then the solution's
// script to the end.

#include <optional>
#include <string>

#include "editor/EditorServices.hpp"

namespace smile {

class EditorProofText {
public:
    static std::string encode(const EditorProof& proof);
    /// Nothing for text not made by encode.
    static std::optional<EditorProof> decode(const std::string& text);
};

}  // namespace smile
