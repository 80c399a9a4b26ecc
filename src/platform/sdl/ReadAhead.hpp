#pragma once
// Pictures read ahead of their first draw, until the drawing thread takes them: an asset as read,
// under its name, or already stretched to a size it is drawn at, under that copy's key.
// Safe to use from any thread. A picture not taken within kKeep of being read is freed: time,
// not frames drawn, since a loading screen may draw hundreds of frames while a level loads.
// Pictures put as held wait with no limit until taken or released, each with the group it is
// held for.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/PictureReader.hpp"

namespace smile {

class ReadAhead {
public:
    using Clock = std::chrono::steady_clock;
    /// What a held picture waits for: the next full-screen screen, a change in the scene shown,
    /// or a change in the scenes that may come next.
    enum class Hold { None, Screen, Scene, Ahead };
    static constexpr Clock::duration kKeep = std::chrono::seconds(5);

    /// Keeps `picture` for `asset` unless one is held already.
    void put(const std::string& asset, DecodedPicture picture, Clock::time_point now = Clock::now()) {
        put(asset, asset, std::move(picture), now);
    }
    /// Keeps `picture`, made from `asset`, under `key` unless one is held already.
    void put(const std::string& key, const std::string& asset, DecodedPicture picture,
             Clock::time_point now = Clock::now());
    /// The same, kept for `group` until taken or released (no kKeep).
    void hold(const std::string& key, const std::string& asset, DecodedPicture picture, Hold group);
    /// The picture under `key`, read ahead and held for no group, is held for `group`; false
    /// when there is none such.
    bool holdAgain(const std::string& key, Hold group);
    /// Pictures held for `group` and not yet taken expire from `now` as pictures read then
    /// would; returns their keys.
    std::vector<std::string> release(Hold group, Clock::time_point now = Clock::now());
    /// Of `keys`, those held for no group are freed now.
    void dropUnheld(const std::vector<std::string>& keys);
    /// Moves the picture of `asset` into `into` and forgets it; false when none is held.
    bool take(const std::string& asset, DecodedPicture& into);
    bool contains(const std::string& key) const;
    /// Something made from `asset` is held, under any key.
    bool holdsFor(const std::string& asset) const;
    /// Frees the pictures read more than kKeep before `now`.
    void expire(Clock::time_point now = Clock::now());
    void clear();
    std::size_t size() const;

private:
    struct Held {
        DecodedPicture picture;
        Clock::time_point read;
        std::string asset;
        Hold held = Hold::None;
    };
    void forget(std::unordered_map<std::string, Held>::iterator it);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Held> held_;
    std::unordered_map<std::string, int> perAsset_;  ///< entries held of each asset
};

}  // namespace smile
