#pragma once
// Pictures read ahead of their first draw, by asset name, until the drawing thread takes them.
// Safe to use from any thread. A picture not taken within kKeep of being read is freed: time,
// not frames drawn, since a loading screen may draw hundreds of frames while a level loads.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/sdl/PictureReader.hpp"

namespace smile {

class ReadAhead {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kKeep = std::chrono::seconds(5);

    /// Keeps `picture` for `asset` unless one is held already.
    void put(const std::string& asset, DecodedPicture picture, Clock::time_point now = Clock::now());
    /// Moves the picture of `asset` into `into` and forgets it; false when none is held.
    bool take(const std::string& asset, DecodedPicture& into);
    bool contains(const std::string& asset) const;
    /// Frees the pictures read more than kKeep before `now`.
    void expire(Clock::time_point now = Clock::now());
    void clear();
    std::size_t size() const;

private:
    struct Held {
        DecodedPicture picture;
        Clock::time_point read;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Held> held_;
};

}  // namespace smile
