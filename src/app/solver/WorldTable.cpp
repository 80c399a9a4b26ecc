/*
 * Rows of per-level figures become one summary per stretch of levels, and those summaries become a
 * padded text table. Both entry points share the same summing, so a stretch with no measured level
 * is left out of the text as well. A row is matched by its level number alone, so one level can
 * count in its world, in the late stretch and in the total. Nothing is kept between calls.
 */
#include "app/solver/WorldTable.hpp"

#include <algorithm>
#include <cstdio>

#include "game/Worlds.hpp"

namespace smile {

namespace {

constexpr int kLastLevel = 100;
constexpr int kLabelWidth = 22;

WorldSummary summarizeRange(std::string label, int first, int last, const std::vector<LevelFigureRow>& rows,
                            std::size_t columns) {
    WorldSummary w;
    w.label = std::move(label);
    w.firstLevel = first;
    w.lastLevel = last;
    w.columns.resize(columns);
    std::vector<double> sums(columns, 0);
    std::vector<int> counts(columns, 0);
    for (const LevelFigureRow& r : rows) {
        if (r.level < first || r.level > last) continue;
        ++w.levels;
        // A row may carry fewer shares than there are columns; the rest count as missing. Its
        // level is counted in `levels` all the same, so a mean can rest on fewer levels than the
        // row shows.
        for (std::size_t c = 0; c < columns && c < r.shares.size(); ++c) {
            if (!r.shares[c]) continue;
            const double s = *r.shares[c];
            sums[c] += s;
            ++counts[c];
            ColumnSummary& col = w.columns[c];
            // A lowest level of 0 means no figure yet, so the first one is taken whatever its
            // value. The strict comparison keeps the earlier row on a tie: 0.4 at level 3, then
            // 0.4 at level 7, leaves level 3.
            if (col.lowestLevel == 0 || s < col.lowest) {
                col.lowest = s;
                col.lowestLevel = r.level;
            }
        }
    }
    // A column without figures keeps an empty mean, which prints as "-" and not as 0%. Shares 0.5,
    // missing and 0.7 give 1.2 / 2 = 0.6.
    for (std::size_t c = 0; c < columns; ++c)
        if (counts[c] > 0) w.columns[c].mean = sums[c] / counts[c];
    return w;
}

std::string percent(const std::optional<double>& share) {
    if (!share) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * *share);
    return text;
}

}  // namespace

std::vector<WorldSummary> WorldTable::summarize(const std::vector<LevelFigureRow>& rows, std::size_t columns) {
    std::vector<WorldSummary> out;
    for (std::size_t w = 0; w < kWorlds.size(); ++w) {
        const World& world = kWorlds[w];
        WorldSummary s = summarizeRange(std::to_string(w + 1) + " " + world.name, world.firstLevel, world.lastLevel,
                                        rows, columns);
        if (s.levels > 0) out.push_back(std::move(s));
    }
    for (auto [label, first] : {std::pair{std::string("21-100"), kLateFirstLevel}, std::pair{std::string("all"), 1}}) {
        WorldSummary s = summarizeRange(label, first, kLastLevel, rows, columns);
        if (s.levels > 0) out.push_back(std::move(s));
    }
    return out;
}

std::string WorldTable::text(const std::vector<std::string>& titles, const std::vector<LevelFigureRow>& rows,
                             const std::vector<std::size_t>& lowestOf) {
    std::string out;
    char cell[96];
    std::snprintf(cell, sizeof cell, "%-*s %7s  %6s", kLabelWidth, "world", "levels", "played");
    out += cell;
    for (const std::string& t : titles) out += "  " + t;
    // Each index in `lowestOf` must be below the number of titles; it is used unchecked here and
    // in the rows.
    for (std::size_t c : lowestOf) out += "  lowest (" + titles[c] + ")";
    out += '\n';
    for (const WorldSummary& w : summarize(rows, titles.size())) {
        // The range takes 3 + 1 + 3 = 7 characters, the width of the "levels" heading, so the two
        // change together.
        std::snprintf(cell, sizeof cell, "%-*s %3d-%-3d  %6d", kLabelWidth, w.label.c_str(), w.firstLevel, w.lastLevel,
                      w.levels);
        out += cell;
        for (std::size_t c = 0; c < titles.size(); ++c) {
            // The title's length is the column's width, which keeps the figure's right edge under
            // the title's.
            std::snprintf(cell, sizeof cell, "  %*s", static_cast<int>(titles[c].size()), percent(w.columns[c].mean).c_str());
            out += cell;
        }
        for (std::size_t c : lowestOf) {
            const ColumnSummary& col = w.columns[c];
            const std::string title = "lowest (" + titles[c] + ")";
            std::string value = col.lowestLevel ? "level " + std::to_string(col.lowestLevel) + ", " + percent(col.lowest) : "-";
            std::snprintf(cell, sizeof cell, "  %-*s", static_cast<int>(title.size()), value.c_str());
            out += cell;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

}  // namespace smile
