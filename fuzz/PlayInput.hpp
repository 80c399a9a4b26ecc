#pragma once
// A player's input as bytes, for the fuzzers that play the game: each operation is one byte
// (taken modulo the number of operations, so every byte string is a valid input) and its
// arguments after it; a string that ends early reads zeros. Taps go to the buttons the last GUI
// pass drew, so menus, panels and dialogs are reached without knowing where they are.
//
// encode() writes a parsed headless script in these bytes: the seeds are the level solutions.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/StateDump.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/api/Store.hpp"

namespace smile::fuzz {

enum class PlayOp : std::uint8_t {
    Frames,    ///< u16 count (0 counts as 1)
    Move,      ///< i16 x, i16 y in pixels
    Press,
    Release,
    KeyDown,   ///< u8 key (kPlayKeys)
    KeyUp,     ///< u8 key
    Tap,       ///< u8 which of the last pass's buttons: press and release on its centre
    Drag,      ///< i16 x0, i16 y0, i16 x1, i16 y1, u8 frames: press, move across, release
    Resize,    ///< u8 size (kPlaySizes)
    Send,      ///< u8 message (kPlaySends)
    StoreSet,  ///< u8 key (kPlayStoreKeys), i32 value
    Dump,      ///< the state, objects and draws dumps, read and thrown away
    Count
};

inline constexpr std::array<const char*, 2> kPlayKeys = {"escape", "space"};
struct PlaySize {
    int width, height;
};
inline constexpr std::array<PlaySize, 5> kPlaySizes = {
    PlaySize{1280, 720}, {800, 600}, {1920, 1080}, {320, 240}, {1, 1}};
struct PlaySend {
    const char *cls, *operation, *arg;  ///< arg nullptr: none
};
inline constexpr std::array<PlaySend, 9> kPlaySends = {
    PlaySend{"gameMnanger", "SessionIsStarted", nullptr},
    {"gameMnanger", "AdDidReceive", nullptr},
    {"gameMnanger", "AdDidFail", "no fill"},
    {"pauseButton", "UserClickedInTheAd", nullptr},
    {"levelSelection", "EulaRejected", nullptr},
    {"levelSelection", "InstallDidReceive", "1"},
    {"gameMnanger", "unknown", "x"},
    {"Nobody", "SessionIsStarted", nullptr},
    {"pauseButton", "AdDidReceive", "\xff"},
};
inline constexpr std::array<const char*, 6> kPlayStoreKeys = {"SavedLevel", "TotalScore", "Stars1",
                                                              "Stars50",    "Stars100",   "Stars0"};
/// Frames a drag takes at most, so one operation cannot spend the whole budget on one pull.
constexpr int kMostDragFrames = 32;

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    std::string_view rest() const { return done() ? std::string_view{} : bytes_.substr(at_); }
    std::uint8_t u8() { return done() ? 0 : static_cast<std::uint8_t>(bytes_[at_++]); }
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() {
        const std::uint32_t lo = u16();
        return static_cast<std::int32_t>(lo | (static_cast<std::uint32_t>(u16()) << 16));
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

/// Plays the bytes on the game for at most `frameBudget` frames; stops early when the game
/// asks to quit. Returns the frames run.
inline long long playBytes(Game& game, std::string_view bytes, long long frameBudget) {
    ByteReader in(bytes);
    long long left = frameBudget;
    auto frames = [&](long long n) {
        for (n = std::min(n, left); n > 0 && !game.quitRequested(); --n, --left) game.frame();
    };
    while (!in.done() && left > 0 && !game.quitRequested()) {
        const auto op = static_cast<PlayOp>(in.u8() % static_cast<std::uint8_t>(PlayOp::Count));
        switch (op) {
        case PlayOp::Frames:
            frames(std::max<long long>(in.u16(), 1));
            break;
        case PlayOp::Move: {
            const float x = in.i16();
            game.move(x, in.i16());
            break;
        }
        case PlayOp::Press:
            game.press();
            break;
        case PlayOp::Release:
            game.release();
            break;
        case PlayOp::KeyDown:
        case PlayOp::KeyUp:
            game.key(kPlayKeys[in.u8() % kPlayKeys.size()], op == PlayOp::KeyDown);
            break;
        case PlayOp::Tap: {
            const std::uint8_t which = in.u8();
            std::vector<Rect> buttons;
            for (const DrawEntry& e : game.draws())
                if (e.kind == DrawKind::Button) buttons.push_back(e.rect);
            if (!buttons.empty()) {
                const Rect& r = buttons[which % buttons.size()];
                game.move(r.x + r.w / 2, r.y + r.h / 2);
                game.press();
                frames(1);
                game.release();
            }
            frames(1);
            break;
        }
        case PlayOp::Drag: {
            const float x0 = in.i16(), y0 = in.i16(), x1 = in.i16(), y1 = in.i16();
            const int steps = 1 + in.u8() % kMostDragFrames;
            game.move(x0, y0);
            game.press();
            for (int s = 1; s <= steps && left > 0; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                frames(1);
                game.move(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
            }
            game.release();
            frames(1);
            break;
        }
        case PlayOp::Resize: {
            const PlaySize size = kPlaySizes[in.u8() % kPlaySizes.size()];
            game.resize(size.width, size.height);
            break;
        }
        case PlayOp::Send: {
            const PlaySend& m = kPlaySends[in.u8() % kPlaySends.size()];
            std::optional<std::string> arg;
            if (m.arg) arg = m.arg;
            if (Scene* scene = game.scene()) scene->sendToClass(m.cls, m.operation, arg);
            break;
        }
        case PlayOp::StoreSet: {
            const char* key = kPlayStoreKeys[in.u8() % kPlayStoreKeys.size()];
            game.store().set(key, in.i32());
            break;
        }
        case PlayOp::Dump:
            (void)jsonLine(stateJson(game.engine(), game.vars()));
            (void)jsonLine(objectsJson(game.scene()));
            (void)jsonLine(drawsJson(game.draws()));
            break;
        case PlayOp::Count:
            break;
        }
    }
    return frameBudget - left;
}

class ByteWriter {
public:
    void op(PlayOp o) { bytes_.push_back(static_cast<char>(o)); }
    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xff));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i16(float v) {
        const float lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, lo, hi))));
    }
    void i32(std::int32_t v) {
        u16(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xffff));
        u16(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

template <std::size_t N>
int indexOf(const std::array<const char*, N>& table, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == table[i]) return static_cast<int>(i);
    return -1;
}

/// The script's commands as play bytes; what the bytes cannot say (screenshots, sounds, keys,
/// store keys and messages outside the tables, sizes) is left out.
inline std::string encode(const std::vector<ScriptCommand>& script) {
    using K = ScriptCommand::Kind;
    ByteWriter w;
    for (const ScriptCommand& c : script) {
        switch (c.kind) {
        case K::Frames:
            for (long long n = c.count; n > 0;) {
                const auto part = static_cast<std::uint16_t>(std::min<long long>(n, 0xffff));
                w.op(PlayOp::Frames);
                w.u16(part);
                n -= part;
            }
            break;
        case K::Move:
            w.op(PlayOp::Move);
            w.i16(c.x);
            w.i16(c.y);
            break;
        case K::Press:
            w.op(PlayOp::Press);
            break;
        case K::Release:
            w.op(PlayOp::Release);
            break;
        case K::Key:
            if (const int k = indexOf(kPlayKeys, c.a); k >= 0) {
                w.op(c.down ? PlayOp::KeyDown : PlayOp::KeyUp);
                w.u8(static_cast<std::uint8_t>(k));
            }
            break;
        case K::StoreSet:
            if (const int k = indexOf(kPlayStoreKeys, c.a); k >= 0) {
                w.op(PlayOp::StoreSet);
                w.u8(static_cast<std::uint8_t>(k));
                w.i32(c.value);
            }
            break;
        case K::State:
        case K::Objects:
        case K::Draws:
            w.op(PlayOp::Dump);
            break;
        case K::Resize:
        case K::Send:
        case K::Screenshot:
        case K::Sounds:
            break;
        }
    }
    return w.bytes();
}

}  // namespace smile::fuzz
