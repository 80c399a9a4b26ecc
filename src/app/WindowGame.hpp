#pragma once
// The game in a window, one loop iteration at a time: what runWindow loops over, and what the
// window tests drive.
//
// One WindowGame at a time (it owns the SDL window), on the thread that opened it.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/ExitStatus.hpp"
#include "app/WindowOptions.hpp"
#include "platform/api/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/api/Result.hpp"
#include "platform/engine/SaveFolderLock.hpp"

namespace smile {

class BestStore;
class Engine;
class Game;
class IntStore;
class MixerOutput;
class Window;

class WindowGame {
public:
    /// Process exit statuses, by what went wrong.
    static constexpr int kExitNoWindow = kExitFailed;
    static constexpr int kExitBadScene = kExitBadInput;
    static constexpr int kExitSaveFolderBusy = kExitFailed;

    WindowGame();
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    /// Opens the save folder (or keeps progress in memory without one), the window and the
    /// first scene; call once. The log goes to standard output. On an error exitStatus() says
    /// how the process should end, and nothing else may be called but the destructor.
    Status open(const WindowOptions& options);
    /// One iteration of the loop, unless the game has finished: events, size, a frame of the
    /// real time since the last one (capped), the fullscreen setting, present. Returns whether
    /// the game goes on.
    bool step();
    /// The window was closed or the game quit.
    bool finished() const;
    /// kExitOk unless open() failed.
    int exitStatus() const { return exitStatus_; }

    /// What a page asks for, applied in the next iteration. Back: the game's own back (escape).
    void askBack() { backAsked_ = true; }
    /// A pause, as a level's pause icon gives; that iteration passes no game time.
    void askPause() { pauseAsked_ = true; }
    /// The page's fullscreen changed outside the game (the browser left it): the setting follows.
    void fullscreenChanged(bool on);
    /// More of the game's files are there: pictures drawn without them are read again. Held
    /// scenes (see WindowOptions::filesArriving) come in once the levels' files are among them.
    void filesArrived(bool levelFilesHere);

    /// Valid after a successful open().
    Engine& engine();
    Window& window() { return *window_; }
    IntStore& settings() { return *settings_; }
    /// The last iteration's input.
    const InputState& input() const { return input_; }
    Log& log() { return log_; }

private:
    Status fail(int status, std::string message);

    // Declared in the order they are made, so they go in reverse: the game before the
    // window whose renderer it never sees and the sound output it plays through, the stores
    // after all of them.
    Log log_;
    SaveFolderLock saveFolder_;  // held for the whole run
    std::unique_ptr<IntStore> store_;
    std::unique_ptr<IntStore> ownSettings_;  ///< only when the store holds none (no save folder)
    IntStore* settings_ = nullptr;
    BestStore* best_ = nullptr;  ///< the store's; the game keeps its own in memory when none
    std::unique_ptr<Window> window_;
    std::unique_ptr<MixerOutput> sound_;
    std::unique_ptr<Game> game_;
    InputState input_;
    std::uint64_t last_ = 0;
    bool soundOpened_ = false;
    bool restoreFullscreen_ = true;
    bool fullscreenSetting_ = false;
    bool canQuit_ = true;
    std::function<void(bool)> switchFullscreen_;
    bool backAsked_ = false;
    bool pauseAsked_ = false;
    int exitStatus_ = kExitOk;
};

}  // namespace smile
