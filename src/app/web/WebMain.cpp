// The game in a browser page: the save folder lives in IndexedDB, the loop runs on the page's
// animation frames.

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "app/WindowGame.hpp"

namespace {

constexpr const char* kSaveDir = "/save";
constexpr const char* kWatchedFiles[] = {"/save/progress.db", "/save/progress.db-journal"};

smile::WindowGame* game = nullptr;
std::string lastSeen;

// What the save files look like now: a committed write changes it.
std::string saveFilesStamp() {
    std::string stamp;
    for (const char* path : kWatchedFiles) {
        struct stat st {};
        if (stat(path, &st) == 0)
            stamp += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec) + ";";
        else
            stamp += "-;";
    }
    return stamp;
}

// A write the store committed reaches IndexedDB in the frame that made it, so closing the tab
// right after a win keeps the win.
void flushIfWritten() {
    std::string now = saveFilesStamp();
    if (now == lastSeen) return;
    lastSeen = std::move(now);
    EM_ASM(Module.smileFlush(););
}

void step() {
    if (!game->step()) {
        emscripten_cancel_main_loop();
        flushIfWritten();
        EM_ASM(Module.smileFinished && Module.smileFinished(););
        return;
    }
    flushIfWritten();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void smileWebStart(int width, int height) {
    smile::WindowOptions options;
    options.saveDir = kSaveDir;
    options.width = width;
    options.height = height;
    // Browsers grant fullscreen only in answer to a tap.
    options.restoreFullscreen = false;
    game = new smile::WindowGame;
    if (smile::Status s = game->open(options); !s) {
        std::cerr << s.error().message << '\n';
        return;
    }
    lastSeen = saveFilesStamp();
    emscripten_set_main_loop(step, 0, 0);
}

int main() {
    // The saved progress is read from IndexedDB before the game opens its store.
    EM_ASM({
        FS.mkdir(UTF8ToString($0));
        FS.mount(IDBFS, {}, UTF8ToString($0));
        let flushing = false, again = false;
        Module.smileFlush = function() {
            if (flushing) { again = true; return; }
            flushing = true;
            FS.syncfs(false, function(err) {
                flushing = false;
                if (err) console.error('saving progress failed: ' + err);
                if (again) { again = false; Module.smileFlush(); }
            });
        };
        FS.syncfs(true, function(err) {
            if (err) console.error('reading saved progress failed: ' + err);
            const canvas = Module.canvas;
            Module._smileWebStart(canvas.clientWidth || 1280, canvas.clientHeight || 720);
        });
    }, kSaveDir);
    return 0;
}
