/*
 * Writes a proof as lines in a fixed order and reads it back by the same order, so encode and
 * decode must change together. The solution comes last, behind a marker line, because it is the
 * one part that may span lines.
 */
#include "app/EditorProofText.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace smile {

namespace {

constexpr const char* kSolutionLine = "solution";

/// A line of its own whatever it holds.
std::string oneLine(std::string text) {
    // A line break inside the summary or rates would shift every line decode expects after it.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

std::string EditorProofText::encode(const EditorProof& p) {
    std::ostringstream out;
    out << "proven " << (p.proven ? 1 : 0) << "\nbudget " << p.suggestedBudget << "\nsummary " << oneLine(p.summary)
        << "\nrates " << oneLine(p.rates) << "\n";
    for (Vec2 a : p.aims) out << "aim " << a.x << ' ' << a.y << "\n";
    for (Vec2 f : p.from) out << "from " << f.x << ' ' << f.y << "\n";
    out << kSolutionLine << "\n" << p.solution;
    return out.str();
}

std::optional<EditorProof> EditorProofText::decode(const std::string& text) {
    std::istringstream in(text);
    EditorProof p;
    std::string line;
    int proven = 0;
    // Skips the key and one space. The min keeps substr in range when nothing follows the key: a
    // bare "rates" gives an empty string.
    auto rest = [](const std::string& l, const std::string& key) { return l.substr(std::min(l.size(), key.size() + 1)); };
    if (!std::getline(in, line) || !line.starts_with("proven ")) return std::nullopt;
    proven = std::atoi(rest(line, "proven").c_str());
    if (!std::getline(in, line) || !line.starts_with("budget ")) return std::nullopt;
    p.suggestedBudget = std::atoi(rest(line, "budget").c_str());
    if (!std::getline(in, line) || !line.starts_with("summary ")) return std::nullopt;
    p.summary = rest(line, "summary");
    if (!std::getline(in, line) || !line.starts_with("rates")) return std::nullopt;
    p.rates = rest(line, "rates");
    while (std::getline(in, line) && line != kSolutionLine) {
        std::istringstream aim(line);
        std::string word;
        Vec2 a;
        if (!(aim >> word >> a.x >> a.y) || (word != "aim" && word != "from")) return std::nullopt;
        (word == "aim" ? p.aims : p.from).push_back(a);
    }
    // Input that ended before the marker is refused; an empty solution after it is accepted.
    if (line != kSolutionLine) return std::nullopt;
    std::ostringstream solution;
    solution << in.rdbuf();
    p.solution = solution.str();
    p.proven = proven == 1;
    return p;
}

}  // namespace smile
