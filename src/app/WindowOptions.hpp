#pragma once
// How the game in a window starts: what the command line and the web page choose.

#include <functional>
#include <optional>
#include <string>

namespace smile {

struct WindowOptions {
    std::optional<std::string> scene;
    std::optional<std::string> saveDir;
    int width = 1280, height = 720;
    bool fullscreen = false;
    /// --lang: the language of this run, over the setting.
    std::optional<std::string> lang;
    /// Opens fullscreen when the stored setting says so. Off where fullscreen is granted only in
    /// answer to a tap (a browser): the setting then takes effect when it changes.
    bool restoreFullscreen = true;
    /// Called after each commit that made saved progress durable (a page copies the save
    /// folder out then). It may run on the store's own writer thread.
    std::function<void()> onStoreCommit;
    /// Off in a page: there is nothing to quit to, so the game's own quit is not honoured.
    bool canQuit = true;
    /// The game's files are not all there yet (a page fetches the levels' behind its menus):
    /// levels wait on the loading screen, and the editor where it was asked for, until
    /// filesArrived() says the levels' files are here.
    bool filesArriving = false;
    /// Where the page switches fullscreen itself (a browser grants it only within a tap, so the
    /// window's own request would wait for the next one). Empty: the window switches.
    std::function<void(bool on)> switchFullscreen;
};

}  // namespace smile
