#pragma once
// Frees the pixels of large pictures on a thread of its own. Giving a block of several
// megabytes back to the system unmaps its pages, which costs the drawing thread up to a
// millisecond per picture, several at once when a scene's sources go after its first frames.
//
// The surface itself (its format and blit map, which SDL shares with other surfaces) is freed
// on the calling thread; only the pixel block travels.

#include <SDL2/SDL.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class PixelDisposal {
public:
    /// Smaller blocks come from the allocator's own pool and are freed at once.
    static constexpr std::size_t kLeastBytes = std::size_t{1} << 20;

    PixelDisposal() = default;
    /// Frees what is still waiting (the thread runs whenever anything was given).
    ~PixelDisposal();
    PixelDisposal(const PixelDisposal&) = delete;
    PixelDisposal& operator=(const PixelDisposal&) = delete;

    /// Frees `surface`; its pixels later, on the disposal thread, when they are large and
    /// SDL's own.
    void dispose(SdlPtr<SDL_Surface> surface);
    /// Returns once every pixel block given so far is freed.
    void drain();
    /// Pixel blocks taken to the disposal thread so far.
    std::size_t taken() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::vector<void*> waiting_;
    std::size_t taken_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  ///< started at the first large block
};

}  // namespace smile
