#include "platform/sdl/TextureCache.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr const char* kAssetExtension = ".png";
constexpr int kRgbBytes = 3;
constexpr int kRedShift = 16, kGreenShift = 8;
// One new picture is decoded where it is drawn; helper threads pay off from two.
constexpr std::size_t kMinParallelDecodes = 2;
// A stretched pixel blends the two source pixels nearest it, so it can only show something
// within a source pixel of the visible area; this many pixels more absorb the stretch's
// fixed-point rounding.
constexpr int kStretchMargin = 2;
constexpr char kScreenFormatMark = '=';

/// SDL widens 24-bit pictures (the opaque art) to 32 bits one pixel at a time through its
/// general converter, a third of the cost of loading a full-screen picture; this writes the
/// same pixels (the unused top byte 0, as SDL leaves it).
SdlPtr<SDL_Surface> widenRgb24(const SDL_Surface& rgb) {
    SdlPtr<SDL_Surface> out(SDL_CreateRGBSurfaceWithFormat(0, rgb.w, rgb.h, 32, SDL_PIXELFORMAT_RGB888));
    if (!out) return out;
    for (int y = 0; y < rgb.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(rgb.pixels) + static_cast<std::ptrdiff_t>(y) * rgb.pitch;
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < rgb.w; ++x, in += kRgbBytes)
            row[x] = Uint32{in[0]} << kRedShift | Uint32{in[1]} << kGreenShift | Uint32{in[2]};
    }
    return out;
}

/// The smallest rectangle holding every pixel with any alpha; the whole picture for formats
/// without alpha or not four bytes a pixel, an empty one when every pixel is clear.
SDL_Rect alphaBounds(const SDL_Surface& s) {
    const SDL_Rect whole{0, 0, s.w, s.h};
    const SDL_PixelFormat& f = *s.format;
    if (!f.Amask || f.BytesPerPixel != 4) return whole;
    auto row = [&s](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
    };
    auto clear = [&f](Uint32 p) { return (p & f.Amask) == 0; };
    auto rowClear = [&](int y) { return std::all_of(row(y), row(y) + s.w, clear); };
    int top = 0, bottom = s.h - 1;
    while (top <= bottom && rowClear(top)) ++top;
    if (top > bottom) return {0, 0, 0, 0};
    while (rowClear(bottom)) --bottom;
    int left = s.w, right = -1;  // the top row has a visible pixel, so both are found there
    for (int y = top; y <= bottom && (left > 0 || right < s.w - 1); ++y) {
        const Uint32* r = row(y);
        for (int x = 0; x < left; ++x)
            if (!clear(r[x])) {
                left = x;
                break;
            }
        for (int x = s.w - 1; x > right; --x)
            if (!clear(r[x])) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

/// Where `visible` (of a w x h picture) can show once the picture is stretched to
/// width x height, clamped to the copy.
SDL_Rect stretchedBounds(const SDL_Rect& visible, int w, int h, int width, int height) {
    if (visible.w == 0 || visible.h == 0) return {0, 0, 0, 0};
    if (visible.x == 0 && visible.y == 0 && visible.w == w && visible.h == h) return {0, 0, width, height};
    auto span = [](int from, int length, int side, int target, int& lo, int& hi) {
        const double scale = static_cast<double>(target) / side;
        lo = std::clamp(static_cast<int>(std::floor((from - 1) * scale)) - kStretchMargin, 0, target);
        hi = std::clamp(static_cast<int>(std::ceil((from + length + 1) * scale)) + kStretchMargin, 0, target);
    };
    int x0, x1, y0, y1;
    span(visible.x, visible.w, w, width, x0, x1);
    span(visible.y, visible.h, h, height, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string folder, Log& log)
    : renderer_(renderer), folder_(std::move(folder)), log_(log) {
    // SDL_image starts its PNG reader on first use; started here, on the drawing thread, the
    // decoding and loading threads never race to start it.
    IMG_Init(IMG_INIT_PNG);
}

SDL_Texture* TextureCache::get(const std::string& asset) {
    if (auto it = textures_.find(asset); it != textures_.end()) {
        if (!it->second.texture) {
            // Freed while only its copies were drawn: read again, as a new picture.
            {
                std::lock_guard lock(mutex_);
                textures_.erase(it);
            }
            return load(asset);
        }
        it->second.lastUsed = it->second.lastDirect = frame_;
        return it->second.texture.get();
    }
    if (missing_.count(asset)) return nullptr;
    return load(asset);
}

std::size_t TextureCache::residentCount() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(), [](const auto& kv) { return kv.second.texture != nullptr; }));
}

void TextureCache::makeRoomForCopy(const std::string& asset) {
    const std::string prefix = asset + '@';
    for (;;) {
        auto oldest = scaled_.end();
        std::size_t copies = 0;
        for (auto it = scaled_.begin(); it != scaled_.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0) continue;
            ++copies;
            if (oldest == scaled_.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (copies < kCopiesPerPicture) return;
        scaled_.erase(oldest);
    }
}

std::string TextureCache::pathOf(const std::string& asset) const { return folder_ + "/" + asset + kAssetExtension; }

TextureCache::Decoded TextureCache::decode(const std::string& path) {
    Decoded d;
    d.surface.reset(IMG_Load(path.c_str()));
    if (!d.surface) {
        d.error = SDL_GetError();  // SDL keeps the error per thread
        return d;
    }
    if (d.surface->format->format == SDL_PIXELFORMAT_RGB24)
        if (auto wide = widenRgb24(*d.surface)) d.surface = std::move(wide);
    d.visible = alphaBounds(*d.surface);
    return d;
}

void TextureCache::markMissing(const std::string& asset) {
    std::lock_guard lock(mutex_);
    missing_.insert(asset);
}

bool TextureCache::takeReadAhead(const std::string& asset, Decoded& into) {
    std::lock_guard lock(mutex_);
    auto it = readAhead_.find(asset);
    if (it == readAhead_.end()) return false;
    into = std::move(it->second.decoded);
    readAhead_.erase(it);
    return true;
}

bool TextureCache::toReadAhead(const std::string& asset) const {
    return isPlainAssetName(asset) && !textures_.count(asset) && !missing_.count(asset) && !readAhead_.count(asset);
}

void TextureCache::warm(const std::vector<std::string>& assets) {
    auto read = [this, &assets] {
        for (const std::string& asset : assets) {
            {
                std::lock_guard lock(mutex_);
                if (!toReadAhead(asset)) continue;
            }
            Decoded d = decode(pathOf(asset));
            std::lock_guard lock(mutex_);
            readAhead_.try_emplace(asset, ReadAhead{std::move(d), 0});
        }
    };
    // On a thread of its own, so what SDL keeps per thread for a failed decode is freed with it
    // whatever thread asked.
    try {
        std::thread reader([&read] {
            read();
            SDL_TLSCleanup();
        });
        reader.join();
    } catch (const std::system_error&) {
        read();
    }
}

std::size_t TextureCache::readAheadCount() const {
    std::lock_guard lock(mutex_);
    return readAhead_.size();
}

SDL_Texture* TextureCache::load(const std::string& asset) {
    if (!isPlainAssetName(asset)) {
        markMissing(asset);
        log_.write("asset name \"" + asset + "\" is not a plain name (letters, digits, _ and -); drawing a placeholder");
        return nullptr;
    }
    const std::string path = pathOf(asset);
    Decoded d;
    if (!takeReadAhead(asset, d)) d = decode(path);
    SdlPtr<SDL_Texture> texture;
    if (d.surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, d.surface.get()));
    if (!texture) {
        markMissing(asset);
        log_.write("missing asset " + path + " (" + (d.surface ? std::string(SDL_GetError()) : d.error) +
                   "); drawing a placeholder");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Pictures are stretched over rectangles of any size; nearest-pixel scaling would shimmer.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_Texture* raw = texture.get();
    std::lock_guard lock(mutex_);
    textures_[asset] = {std::move(texture), frame_, !SDL_ISPIXELFORMAT_ALPHA(d.surface->format->format), d.visible,
                        frame_};
    return raw;
}

void TextureCache::prefetch(const std::vector<const std::string*>& assets) {
    toDecode_.clear();
    {
        std::lock_guard lock(mutex_);
        for (const std::string* a : assets)
            if (toReadAhead(*a) && std::find(toDecode_.begin(), toDecode_.end(), *a) == toDecode_.end())
                toDecode_.push_back(*a);
    }
    if (toDecode_.size() < kMinParallelDecodes) return;

    std::vector<std::string> paths;
    for (const std::string& a : toDecode_) paths.push_back(pathOf(a));
    std::vector<Decoded> results(paths.size());
    std::atomic<std::size_t> next{0};
    auto work = [&paths, &results, &next] {
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) results[i] = decode(paths[i]);
    };
    const std::size_t threads = std::min<std::size_t>(paths.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&work] {
                work();
                SDL_TLSCleanup();  // SDL keeps a failed decode's message per thread, for threads it made
            });
        } catch (const std::system_error&) {
            break;  // no more threads: this one decodes the rest
        }
    }
    work();
    for (std::thread& h : helpers) h.join();
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < toDecode_.size(); ++i)
        readAhead_.try_emplace(toDecode_[i], ReadAhead{std::move(results[i]), 0});
}

TextureCache::Sized TextureCache::scaled(const std::string& asset, int width, int height, bool untinted) {
    // The key needs the picture loaded to know its format; the lookup of a kept copy must not.
    // Asset names are plain, so '@' cannot run a name into its size.
    std::string key = asset + '@' + std::to_string(width) + 'x' + std::to_string(height);
    const auto known = textures_.find(asset);
    const bool screenFormat = untinted && known != textures_.end() && known->second.opaque;
    if (screenFormat) key += kScreenFormatMark;
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        if (known != textures_.end()) known->second.lastUsed = frame_;
        return {it->second.texture.get(), it->second.visible, true};
    }
    SDL_Texture* source = get(asset);
    if (!source) return {};
    Entry& own = textures_.find(asset)->second;
    if (untinted && own.opaque && !screenFormat) return scaled(asset, width, height, untinted);  // loaded just now
    int w = 0, h = 0;
    if (width < 1 || height < 1 || SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0) return {source, {0, 0, w, h}};
    if (w == width && h == height) return {source, own.visible, true};
    const SDL_Rect visible = stretchedBounds(own.visible, w, h, width, height);
    // A copy in the format of the pixels it is drawn onto is copied straight, not converted
    // pixel by pixel: an X11 window has no alpha, the off-screen frame has.
    const Uint32 copyFormat = screenFormat ? drawnFormat() : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SdlPtr<SDL_Texture> copy(SDL_CreateTexture(renderer_, copyFormat, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!copy) return {source, {0, 0, w, h}};
    // Copied, not blended, with no tint: the copy holds the picture's own colours and alpha, and
    // the draw tints and blends it as it would the original.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const bool made = SDL_SetRenderTarget(renderer_, copy.get()) == 0 &&
                      SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    if (!made) return {source, {0, 0, w, h}};
    SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
    SDL_Texture* raw = copy.get();
    makeRoomForCopy(asset);
    scaled_[key] = {std::move(copy), frame_, false, visible};
    own.copied = true;
    return {raw, visible, true};
}

Uint32 TextureCache::drawnFormat() const {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        const Uint32 own = SDL_GetWindowPixelFormat(window);
        if (own != SDL_PIXELFORMAT_UNKNOWN) format = own;
    }
    // Only formats the renderer takes for textures as they are; anything else as before.
    return format == SDL_PIXELFORMAT_RGB888 ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

bool TextureCache::opaque(const std::string& asset) const {
    auto it = textures_.find(asset);
    return it != textures_.end() && it->second.opaque;
}

void TextureCache::endFrame() {
    ++frame_;
    std::erase_if(scaled_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    std::lock_guard lock(mutex_);
    for (auto it = textures_.begin(); it != textures_.end();) {
        Entry& e = it->second;
        if (frame_ - e.lastUsed > kKeepFrames) {
            it = textures_.erase(it);
            continue;
        }
        if (e.texture && e.copied && frame_ - e.lastDirect > kKeepSourceFrames) e.texture.reset();
        ++it;
    }
    for (auto it = readAhead_.begin(); it != readAhead_.end();) {
        if (it->second.seenFrom == 0) it->second.seenFrom = frame_;
        if (frame_ - it->second.seenFrom > kKeepReadAheadFrames)
            it = readAhead_.erase(it);
        else
            ++it;
    }
}

void TextureCache::clear() {
    scaled_.clear();
    std::lock_guard lock(mutex_);
    textures_.clear();
}

}  // namespace smile
