#include "app/EditorHookup.hpp"

#include "editor/EditorServices.hpp"

#if defined(__EMSCRIPTEN__)
#include "app/web/WebProver.hpp"
#else
#include "app/EditorImport.hpp"
#include "app/EditorProver.hpp"
#endif

namespace smile {

void hookUpEditor(const std::optional<std::string>& saveFolder, bool settleEachFrame) {
    EditorServices::saveFolder = saveFolder;
    EditorServices::settleEachFrame = settleEachFrame;
#if defined(__EMSCRIPTEN__)
    // Nor a thread for the importer's game: saved levels open from the codes saved beside them.
    EditorServices::importer = nullptr;
    // The page has one thread, the game's: the proof runs in a second copy of the program
    // beside the page, which the game asks each frame how far it is.
    EditorServices::prover = nullptr;
    EditorServices::proofStarter = WebProver::start;
#else
    EditorServices::proofStarter = nullptr;
    EditorServices::importer = [](const std::string& path, std::string& why) -> std::optional<EditorDocument> {
        ImportNotes notes;
        auto doc = EditorImport::read(path, &notes);
        if (!doc) {
            why = doc.error().message;
            return std::nullopt;
        }
        why = notes.text();
        return *doc;
    };
    EditorServices::prover = [](const std::string& path, const std::atomic<bool>& cancel,
                                const std::function<void(float)>& progress) { return proveForEditor(path, cancel, progress); };
#endif
}

}  // namespace smile
