#pragma once
// When the engine reads pictures ahead of their first draw, and which: the pictures a scene
// loaded in the background shows first (on the loading thread), what a shown scene's sprites
// may change to, the scenes it says may come next, and the held scene's (the loading screen's)
// pictures while another scene shows. The engine tells it what happens to its scenes; it reads
// on a thread of its own that runs behind the frames. Without a PictureWarmer it does nothing.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace smile {

class BehaviourRegistry;
class PictureWarmer;
class SceneLoader;
struct SceneDef;

class ReadAheadPolicy {
public:
    /// `loader` and `registry` outlive this; wait() before they go.
    ReadAheadPolicy(PictureWarmer* pictures, const SceneLoader& loader, const BehaviourRegistry& registry,
                    std::string heldScene);
    ~ReadAheadPolicy();

    /// On the loading thread: the pictures of the scene's visible sprites, before it comes in.
    void warmShown(const SceneDef& def) const;
    /// The held pictures were stretched to the old size.
    void screenResized() { heldStale_ = true; }
    /// `def` is about to replace the current scene.
    void comingIn(const SceneDef& def);
    /// The old scene is gone: what it might have led to is let go (taken still, if it comes soon).
    void letGoOfScenesAhead(std::optional<std::vector<std::string>>& scenesAhead) const;
    /// The scene now shown, kept to read what its sprites may change to after its first frame.
    void shown(SceneDef&& def);
    /// After a frame of scene `current`, not its first: starts the next reading when one is due
    /// and none is running; takes `scenesAhead` when it does.
    void afterFrame(const std::string& current, std::optional<std::vector<std::string>>& scenesAhead);
    /// Until the reading under way ends.
    void wait();

private:
    PictureWarmer* pictures_;
    const SceneLoader& loader_;
    const BehaviourRegistry& registry_;
    std::string heldScene_;
    std::future<void> holding_;                 ///< the reading under way
    std::shared_ptr<const SceneDef> shownDef_;  ///< the scene swapped in, until afterFrame() reads it
    /// Frames the scenes that may come next wait before they are read: a page just turned
    /// draws its own new pictures meanwhile, and the two never decode side by side (a player
    /// turning pages quickly has only the page he stops at read).
    static constexpr int kAheadAfterFrames = 6;
    std::vector<std::string> aheadWaiting_;  ///< the scenes ahead being waited out
    int aheadFrames_ = 0;                   ///< frames they have waited
    bool backdropsHeld_ = false;  ///< pictures of scenes that may come next were asked to be held
    std::vector<std::string> aheadHeld_;  ///< the scenes they were held for
    bool letGoPending_ = false;           ///< other scenes named since: let them go when no reading runs
    bool heldStale_ = true;      ///< the held scene's pictures were taken, or never read
};

}  // namespace smile
