#pragma once
// Figures per level gathered into a table per world (kWorlds), plus the levels 21-100 and all
// levels: the mean of each column over the world's measured levels and, for chosen columns,
// the world's lowest level. The level tools print their per-world summaries with it.

#include <optional>
#include <string>
#include <vector>

namespace smile {

/// One level's figures, shares in [0, 1]; a missing figure is left out of its column.
struct LevelFigureRow {
    int level = 0;  ///< 1-based
    std::vector<std::optional<double>> shares;
};

struct ColumnSummary {
    std::optional<double> mean;
    int lowestLevel = 0;  ///< 1-based; 0 when the column has no figure
    double lowest = 0;
};

struct WorldSummary {
    std::string label;  ///< "1 First Smiles", "21-100", "all"
    int firstLevel = 0, lastLevel = 0;
    int levels = 0;     ///< measured levels in it
    std::vector<ColumnSummary> columns;
};

class WorldTable {
public:
    /// First level of the stretch over which a steadier hand must win clearly more.
    static constexpr int kLateFirstLevel = 21;

    /// A row per world with measured levels, then "21-100" and "all" when they hold any.
    static std::vector<WorldSummary> summarize(const std::vector<LevelFigureRow>& rows, std::size_t columns);
    /// The table as text: a column per title, and after them the lowest level of each column
    /// listed in `lowestOf`.
    static std::string text(const std::vector<std::string>& titles, const std::vector<LevelFigureRow>& rows,
                            const std::vector<std::size_t>& lowestOf);
};

}  // namespace smile
