#pragma once
// The level editor (scene "Level_Editor"): a palette of every prop down the left, the field
// with its walls and the HUD's rectangles shaded, action buttons along the bottom. A prop is
// dragged from the palette onto the field (snapped to a half-unit grid), dragged again to
// move it, tapped to select; `turn` turns the selected one a quarter, `delete` removes it;
// `undo` and `redo` step through every change. `play` plays the level under the real rules
// (kPlayerLevelScene) and comes back here as it was. `prove` proves the level off the game thread
// (a progress bar; tapping it again cancels) and shows the solution's shots (one after another
// as dotted ghosts of their aims), the player
// models' win rates and a suggested budget; `save` is offered only once the level as it stands
// is proven, and writes it into `levels/` in the save folder with its solution beside it.
// `levels` lists the saved levels (My levels) to play, edit or delete. `share` shows the level's text code (ShareCode). Buttons draw under the names of what they do, so scripts find them in `draws`.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorDocument.hpp"
#include "editor/EditorServices.hpp"
#include "game/Language.hpp"
#include "platform/api/Assets.hpp"
#include "platform/api/Behaviour.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class LevelEditor : public Behaviour {
public:
    const char* className() const override { return "LevelEditor"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    // Designer-set.
    Texture background;
    Texture shade;   ///< drawn over the walls and the HUD's rectangles
    Texture button;  ///< the action buttons' face
    Texture selection;  ///< a ring round the selected prop
    LabelStyle font;

    const EditorDocument& document() const { return doc_; }
    /// Forgets the level being built (a new game); the editor keeps it while a level it
    /// plays runs, and when left for another screen.
    static void resetSession() { session_.reset(); }

private:
    struct Session {
        EditorDocument doc;
        std::vector<EditorDocument> undo, redo;
        std::optional<EditorDocument> provenDoc;
        EditorProof proof;
        std::string status;
    };
    static inline thread_local std::optional<Session> session_;
    void keepSession();
    void ghostShot(Gui& gui);
    /// My levels: the saved levels' names (level001 ...), the list drawn over the field.
    std::vector<std::string> savedLevels() const;
    void myLevels(Gui& gui, float W, float H);
    void openSaved(const std::string& stem);
    void playSaved(const std::string& stem);
    void deleteSaved(const std::string& stem);
    void play();
    void change(const EditorDocument& next);
    void undo();
    void redo();
    void startProof();
    void finishProof(EditorProof proof);
    void dropProof();
    void save();
    void pointer();
    std::optional<std::size_t> propAt(Vec2 world) const;
    Vec2 snap(Vec2 world) const;
    Rect rectOf(Vec2 at, Vec2 size) const;

    EditorDocument doc_ = EditorDocument::starter();
    std::vector<EditorDocument> undo_, redo_;
    std::optional<std::size_t> selected_;
    std::optional<PropKind> carrying_;
    bool draggingSelected_ = false;
    bool draggingPlayer_ = false;
    std::vector<Rect> toolRects_;

    // The proof running (a behaviour is copied from its prototype, so shared).
    std::shared_ptr<ProofRun> job_;
    std::optional<EditorDocument> provenDoc_;
    EditorDocument proofOf_;
    EditorProof proof_;
    std::string status_ = tr("drag a prop from the left onto the field");
    std::string proofFile_;
    std::string code_;  ///< the share code last asked for
    bool listShown_ = false;
    std::size_t listPage_ = 0;  ///< of My levels
    std::string importNotes_;  ///< what the palette changed in the file opened
    std::size_t ghostFrame_ = 0;  ///< frames since the proof came, for the ghost's shot
};

}  // namespace smile
