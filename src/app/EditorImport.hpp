#pragma once
// Reads a level file into the editor's document through the one scene loader: the player ball
// and budget, the backdrop, and each prop as the palette's nearest (a block by its shape, a
// portal pair by its first portal). Sizes and distances the palette does not offer take the
// palette's. Runs a game of its own: call it on a thread without one.

#include <string>

#include "editor/EditorDocument.hpp"
#include "platform/api/Result.hpp"

namespace smile {

class EditorImport {
public:
    /// The document, or the loader's or the level check's error naming the file and field.
    static Result<EditorDocument> read(const std::string& path);
};

}  // namespace smile
