// The game in a browser page: the save folder lives in IndexedDB, the loop runs on the page's
// animation frames.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <atomic>
#include <iostream>
#include <string>

#include "app/LanguageSetup.hpp"
#include "app/StateDump.hpp"
#include "app/WindowGame.hpp"
#include "app/web/WebProver.hpp"
#include "editor/EditorServices.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Clipboard.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/sdl/Window.hpp"

namespace {

constexpr const char* kSaveDir = "/save";
// In page pixels, which a phone makes about a 160th of an inch: text no smaller than this, and
// the pause icon no smaller than a thumb.
constexpr float kLeastTextPagePixels = 13;
constexpr float kLeastTouchPagePixels = 56;

smile::WindowGame* game = nullptr;
int framesShown = 0;
// Set by the store after each durable commit; the page copies the folder out on the next frame.
std::atomic<bool> committed{false};
// A shared level's link (the page's address ending "#SS1-..."): the editor opens on its code
// once the levels' files have arrived.
bool sharedLevelWaiting = false;

void openSharedLevelOnceHere() {
    if (!sharedLevelWaiting || EM_ASM_INT({ return Module.smileLevelsPending ? 1 : 0; })) return;
    sharedLevelWaiting = false;
    if (smile::Status s = game->engine().loadSceneNow(smile::kEditorScene); !s) std::cerr << s.error().message << '\n';
}

// A write the store committed reaches IndexedDB in the frame that made it, so closing the tab
// right after a win keeps the win.
void flushIfCommitted() {
    if (!committed.exchange(false)) return;
    EM_ASM(Module.smileFlush(););
}

// The drawing buffer's pixels a page pixel may change (fewer where frames fall short).
void keepPhoneSizes() {
    const auto perPagePixel = static_cast<float>(emscripten_get_device_pixel_ratio());
    game->window().setLeastTextPixels(kLeastTextPagePixels * perPagePixel);
    game->engine().setLeastTouchSide(kLeastTouchPagePixels * perPagePixel);
}

void step() {
    keepPhoneSizes();
    openSharedLevelOnceHere();
    if (!game->step()) {
        emscripten_cancel_main_loop();
        flushIfCommitted();
        EM_ASM(Module.smileFinished && Module.smileFinished(););
        return;
    }
    flushIfCommitted();
    // What the page's tests read: frames drawn, and when the first one was.
    if (++framesShown == 1) {
        EM_ASM(Module.smileFirstFrameAt = performance.now(););
        // The rest of the files are fetched once the menu shows, never ahead of it.
        EM_ASM(Module.smileFirstFrameShown && Module.smileFirstFrameShown(););
    }
    // And the size that frame was laid out at, which the drawing buffer may have left since.
    const smile::Engine& engine = game->engine();
    EM_ASM({ Module.smileFrame = $0; Module.smileScreen = Array.of($1, $2); }, framesShown, engine.width(), engine.height());
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void smileWebStart(int width, int height) {
    // A page has no locale: the browser's language stands for it until the player picks one.
    if (const char* asked = emscripten_run_script_string("navigator.language || ''"); asked && *asked)
        ::setenv("LANG", asked, 1);
    smile::WindowOptions options;
    options.saveDir = kSaveDir;
    options.width = width;
    options.height = height;
    // Browsers grant fullscreen only in answer to a tap.
    options.restoreFullscreen = false;
    options.onStoreCommit = [] { committed = true; };
    // A page has nothing to quit to.
    options.canQuit = false;
    options.filesArriving = EM_ASM_INT({ return Module.smileLevelsPending ? 1 : 0; }) != 0;
    options.switchFullscreen = [](bool on) { EM_ASM({ Module.smileSetFullscreen($0); }, on); };
    // The code is only ever decoded (ShareCode refuses a damaged or foreign one with its reason).
    if (const char* hash = emscripten_run_script_string("location.hash || ''"); hash && std::string_view(hash).starts_with("#SS")) {
        smile::EditorServices::openCode = std::string(hash + 1);
        sharedLevelWaiting = true;
    }
    auto* opening = new smile::WindowGame;
    if (smile::Status s = opening->open(options); !s) {
        std::cerr << s.error().message << '\n';
        return;
    }
    game = opening;
    // The page fetches this language's package first.
    EM_ASM({ Module.smileLanguage = UTF8ToString($0); }, smile::wantedLanguage().c_str());
    // A level the editor saved or removed is kept as a won level is.
    smile::EditorServices::filesChanged = [] { committed = true; };
    // SDL keeps a page's clipboard to itself: the page's own paste fills it, and a copy goes to
    // the browser's clipboard as well where the page may write there.
    smile::Clipboard::write = [](const std::string& text) { EM_ASM({ Module.smileCopy(UTF8ToString($0)); }, text.c_str()); };
    smile::Clipboard::read = [] {
        const int length = EM_ASM_INT({ return lengthBytesUTF8(Module.smileClipboardText || ''); });
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        EM_ASM({ stringToUTF8(Module.smileClipboardText || '', $0, $1); }, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        return text;
    };
    // What opening wrote (a fresh store, a damaged one moved aside) is kept as well.
    committed = true;
    emscripten_set_main_loop(step, 0, 0);
    EM_ASM(Module.smileStarted && Module.smileStarted(););
}

// What the page tells the game: its back button, the player gone (a hidden page, a phone held
// upright), the rest of its files arrived, and the fullscreen it has now.
extern "C" EMSCRIPTEN_KEEPALIVE void smileWebBack() {
    if (game) game->askBack();
}
extern "C" EMSCRIPTEN_KEEPALIVE void smileWebPause() {
    if (game) game->askPause();
}
extern "C" EMSCRIPTEN_KEEPALIVE void smileWebFilesArrived() {
    if (game) game->filesArrived(!EM_ASM_INT({ return Module.smileLevelsPending ? 1 : 0; }));
}
extern "C" EMSCRIPTEN_KEEPALIVE void smileWebFullscreenChanged(int on) {
    if (game) game->fullscreenChanged(on != 0);
}

// The last frame's draw list as the headless runner prints it, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* smileWebDraws() {
    static std::string text;
    text = game ? smile::jsonLine(smile::drawsJson(game->engine().drawList())) : "[]";
    return text.c_str();
}

// The prover's side (web/prove.js): proves the level file at `path` in `language`, the proof as text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* smileWebProve(const char* path, const char* language) {
    static std::string text;
    text = smile::WebProver::proveHere(path, language);
    return text.c_str();
}

int main() {
    // A copy started as the editor's prover draws nothing and keeps no save folder.
    if (EM_ASM_INT({ return Module.smileProver ? 1 : 0; })) return 0;
    // The saved progress is read from IndexedDB before the game opens its store.
    EM_ASM({
        Module.smileMountSave(UTF8ToString($0), function() {
            const canvas = Module.canvas;
            Module._smileWebStart(canvas.clientWidth || 1280, canvas.clientHeight || 720);
        });
    }, kSaveDir);
    return 0;
}
