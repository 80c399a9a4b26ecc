#include "platform/sdl/PixelDisposal.hpp"

#include <utility>

namespace smile {

PixelDisposal::~PixelDisposal() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();  // the thread frees what waits before it ends
}

void PixelDisposal::dispose(SdlPtr<SDL_Surface> surface) {
#if !defined(__EMSCRIPTEN__)  // a page has no thread to free them on
    SDL_Surface* s = surface.get();
    // Only a block SDL allocated itself, aligned, for this surface alone, unencoded.
    const bool own = s && s->pixels && s->refcount == 1 && (s->flags & SDL_SIMD_ALIGNED) != 0 &&
                     (s->flags & SDL_PREALLOC) == 0 && !SDL_MUSTLOCK(s);
    if (!own || static_cast<std::size_t>(s->h) * static_cast<std::size_t>(s->pitch) < kLeastBytes) return;
    void* pixels = s->pixels;
    // The surface forgets the block, so freeing it here leaves the block alone.
    s->pixels = nullptr;
    s->flags = (s->flags & ~static_cast<Uint32>(SDL_SIMD_ALIGNED)) | SDL_PREALLOC;
    surface.reset();
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(pixels);
        ++taken_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
#else
    (void)surface;
#endif
}

void PixelDisposal::drain() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

std::size_t PixelDisposal::taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
}

void PixelDisposal::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, nothing left
        std::vector<void*> batch = std::exchange(waiting_, {});
        busy_ = true;
        lock.unlock();
        for (void* pixels : batch) SDL_SIMDFree(pixels);
        lock.lock();
        busy_ = false;
        if (waiting_.empty()) drained_.notify_all();
    }
}

}  // namespace smile
