/*
 * Turns the document's text into a flat list of asset names, in document order and with repeats
 * kept. Each table row that is neither a separator nor a header gives up its first cell, which is
 * cut at commas; every piece is then either expanded as a numbered run or kept as a single name if
 * it looks like one.
 */
#include "ArtDoc.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace artgen {

namespace {

// Backticks are stripped along with white space, so a name set as code in the table comes out
// bare.
std::string trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c) && c != '`'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool isName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_';
    });
}

// Splits "prefix123" into "prefix" and "123".
std::pair<std::string, std::string> splitNumber(const std::string& s) {
    // Without trailing digits the second part is empty, which addEntry takes as "not a run".
    std::size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    return {s.substr(0, i), s.substr(i)};
}

void addEntry(std::vector<DocName>& out, const std::string& entry, bool threeLooks) {
    for (const std::string ellipsis : {"\xE2\x80\xA6", "..."}) {
        const std::size_t at = entry.find(ellipsis);
        if (at == std::string::npos) continue;
        const std::string first = trim(entry.substr(0, at));
        const std::string last = trim(entry.substr(at + ellipsis.size()));
        const auto [prefix, from] = splitNumber(first);
        const auto [lastPrefix, to] = splitNumber(last);
        // The last name may leave out its prefix: "btn_level001 … 100" splits into "btn_level",
        // "001" and "100". An entry with an ellipsis that fails here adds nothing.
        if (from.empty() || to.empty() || (!lastPrefix.empty() && lastPrefix != prefix)) return;
        const int width = static_cast<int>(from.size());
        for (int n = std::stoi(from); n <= std::stoi(to); ++n) {
            std::string digits = std::to_string(n);
            // With a width of 3, 7 becomes "007" while 100 stays as it is.
            if (static_cast<int>(digits.size()) < width)
                digits.insert(0, width - digits.size(), '0');
            out.push_back({prefix + digits, threeLooks});
        }
        return;
    }
    const std::string name = trim(entry);
    // Prose, capitals and empty entries are dropped here without an error.
    if (isName(name)) out.push_back({name, threeLooks});
}

bool isSeparatorRow(const std::string& line) {
    return line.size() > 1 && line[0] == '|' &&
           line.find_first_not_of("|-: ") == std::string::npos;
}

}  // namespace

std::vector<DocName> namesInArtDoc(const std::string& markdown) {
    std::vector<std::string> lines;
    std::istringstream in(markdown);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::vector<DocName> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] != '|' || isSeparatorRow(line)) continue;
        // A header row is the one right above a separator row.
        if (i + 1 < lines.size() && isSeparatorRow(lines[i + 1])) continue;
        const std::size_t end = line.find('|', 1);
        if (end == std::string::npos) continue;
        const std::string names = line.substr(1, end - 1);
        // The search starts after the first cell, and the result applies to every name in the row.
        const bool threeLooks = line.find("three looks", end) != std::string::npos;
        std::istringstream entries(names);
        std::string entry;
        while (std::getline(entries, entry, ',')) addEntry(out, entry, threeLooks);
    }
    return out;
}

}  // namespace artgen
