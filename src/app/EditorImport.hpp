#pragma once
// Reads a level file into the editor's document through the one scene loader: the player ball
// and budget, the backdrop, and each prop as the palette's nearest (a block by its shape, a
// portal pair by its first portal). Sizes and distances the palette does not offer take the
// palette's, and every position goes onto the editor's half-unit grid (the nearest point clear
// of the walls and the HUD where the grid alone would put it in one), so the document is the
// level it proves, saves and shares. Runs a game of its own: call it on a thread without one.

#include <string>

#include "editor/EditorDocument.hpp"
#include "platform/api/Result.hpp"

namespace smile {

/// What the palette could not take as it was, counted.
struct ImportNotes {
    int resized = 0;    ///< blocks of a size the palette has not, taken at the nearest's
    int twinMoved = 0;  ///< portal pairs whose second portal lay elsewhere than three units on
    int snapped = 0;    ///< moved onto the grid
    int left = 0;       ///< solid things no prop stands for, left out
    int blocked = 0;    ///< in a wall or under the HUD in the file already: its code opens nowhere

    /// One line for the editor's status, empty when the level came in as it was.
    std::string text() const;
};

class EditorImport {
public:
    /// The document, or the loader's or the level check's error naming the file and field;
    /// `notes`, when given, gets what was approximated.
    static Result<EditorDocument> read(const std::string& path, ImportNotes* notes = nullptr);
};

}  // namespace smile
