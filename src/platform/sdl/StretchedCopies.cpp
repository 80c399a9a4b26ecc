#include "platform/sdl/StretchedCopies.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/sdl/LinearRows.hpp"

namespace smile {

namespace {

// A stretched pixel blends the two source pixels nearest it, so it can only show something
// within a source pixel of the visible area; this many pixels more absorb the stretch's
// fixed-point rounding.
constexpr int kStretchMargin = 2;
constexpr char kScreenFormatMark = '=';
constexpr std::size_t kBytesPerPixel = 4;
// SDL stretches at most this many pixels a side; the row-by-row stretch needs two.
constexpr int kMostStretchSide = 65535;
constexpr int kLeastRowStretchSide = 2;
constexpr Uint32 kAlphaMask = 0xff000000;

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

std::string StretchedCopies::keyOf(const std::string& asset, int width, int height, bool screenFormat) {
    // Asset names are plain, so '@' cannot run a name into its size.
    std::string key = asset + '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (screenFormat) key += kScreenFormatMark;
    return key;
}

const StretchedCopies::Copy* StretchedCopies::find(const std::string& key, std::uint64_t frame) {
    auto it = copies_.find(key);
    if (it == copies_.end()) return nullptr;
    it->second.lastUsed = frame;
    return &it->second;
}

const StretchedCopies::Copy* StretchedCopies::make(SDL_Renderer* renderer, const std::string& asset,
                                                   const std::string& key, SDL_Texture* source,
                                                   const SDL_Rect& visible, int width, int height, Uint32 format,
                                                   std::uint64_t frame) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w < 1 || h < 1) return nullptr;
    SdlPtr<SDL_Texture> copy(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!copy) return nullptr;
    // Copied, not blended, with no tint: the copy holds the picture's own colours and alpha, and
    // the draw tints and blends it as it would the original.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const bool made =
        SDL_SetRenderTarget(renderer, copy.get()) == 0 && SDL_RenderCopy(renderer, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    if (!made) return nullptr;
    return keep(asset, key, std::move(copy), stretchedBounds(visible, w, h, width, height), width, height, frame);
}

namespace {

constexpr Uint32 kOpaqueAlpha = 0xff000000;

/// The opaque art as ARGB8888, for an off-screen frame: what SDL's converter makes of it, at a
/// fraction of its per-pixel cost.
SdlPtr<SDL_Surface> withOpaqueAlpha(const SDL_Surface& rgb) {
    SdlPtr<SDL_Surface> out(SDL_CreateRGBSurfaceWithFormat(0, rgb.w, rgb.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return out;
    for (int y = 0; y < rgb.h; ++y) {
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb.pixels) + static_cast<std::ptrdiff_t>(y) * rgb.pitch);
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < rgb.w; ++x) row[x] = in[x] | kOpaqueAlpha;
    }
    return out;
}

/// Stretches `from` into `into` (both 32 bits a pixel, `into` in its final format). SDL's
/// renderer stretches channel by channel and converts the format apart from that, so
/// converting first and stretching after gives the same pixels.
bool stretchInto(SDL_Surface& from, SDL_Surface& into) {
    SdlPtr<SDL_Surface> converted;
    SDL_Surface* source = &from;
    if (from.format->format != into.format->format) {
        if (from.format->format == SDL_PIXELFORMAT_RGB888 && into.format->format == SDL_PIXELFORMAT_ARGB8888)
            converted = withOpaqueAlpha(from);
        else
            converted.reset(SDL_ConvertSurfaceFormat(&from, into.format->format, 0));
        if (!converted) return false;
        source = converted.get();
    }
    return SDL_SoftStretchLinear(source, nullptr, &into, nullptr) == 0;
}

}  // namespace

SdlPtr<SDL_Surface> StretchedCopies::stretch(SDL_Surface& pixels, int width, int height, Uint32 format) {
    SdlPtr<SDL_Surface> out(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
    if (out && !stretchInto(pixels, *out)) out.reset();
    return out;
}

StretchedCopies::Read StretchedCopies::read(const std::string& path, int width, int height, Uint32 format) {
    Read out;
    // Copies, not bindings: the web build's compiler lets no lambda capture a binding.
    const auto [pngW, pngH] = pngSize(path);
    const auto w = pngW, h = pngH;
    const bool bounded = w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
    const bool fits = width >= 1 && height >= 1 && width <= kMostStretchSide && height <= kMostStretchSide;
    if (bounded && fits && (w != width || h != height) && LinearRows::available()) {
        SdlPtr<SDL_Surface> into;
        std::optional<LinearRows> rows;
        std::vector<Uint32> opaqueLine;  // an opaque row with its alpha, for a copy that keeps one
        bool alpha = false;
        int y = 0, top = -1, bottom = -1, left = static_cast<int>(w), right = -1;
        const ArtRows to{
            [&](int pictureW, int pictureH, bool hasAlpha) {
                alpha = hasAlpha;
                const Uint32 made = alpha ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : format;
                if (pictureW < kLeastRowStretchSide || pictureH < kLeastRowStretchSide ||
                    (made != SDL_PIXELFORMAT_ARGB8888 && made != SDL_PIXELFORMAT_RGB888))
                    return false;
                into.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, made));
                if (!into) return false;
                rows.emplace(pictureW, pictureH, *into);
                if (!alpha && made == SDL_PIXELFORMAT_ARGB8888) opaqueLine.resize(static_cast<std::size_t>(pictureW));
                return true;
            },
            [&](const Uint32* row) {
                if (alpha) {
                    // The part with any alpha, as decodePicture() finds it in the whole.
                    const Uint32* end = row + w;
                    const Uint32* first = std::find_if(row, end, [](Uint32 p) { return (p & kAlphaMask) != 0; });
                    if (first != end) {
                        const Uint32* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                                          [](Uint32 p) { return (p & kAlphaMask) != 0; }).base() - 1;
                        if (top < 0) top = y;
                        bottom = y;
                        left = std::min(left, static_cast<int>(first - row));
                        right = std::max(right, static_cast<int>(last - row));
                    }
                }
                ++y;
                if (!opaqueLine.empty()) {
                    std::transform(row, row + w, opaqueLine.begin(), [](Uint32 p) { return p | kOpaqueAlpha; });
                    rows->add(opaqueLine.data());
                } else {
                    rows->add(row);
                }
                return !rows->done();
            }};
        if (readArtRows(path, to) && rows && rows->done()) {
            const int pw = static_cast<int>(w), ph = static_cast<int>(h);
            SDL_Rect visible{0, 0, pw, ph};
            if (alpha) visible = top < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
            out.picture.surface = std::move(into);
            out.picture.opaque = !alpha;
            out.picture.visible = stretchedBounds(visible, pw, ph, width, height);
            out.stretched = true;
            return out;
        }
    }
    // Read whole: another kind of file, its own size, or one that breaks off (which says why).
    out.picture = decodePicture(path);
    if (!out.picture.surface || (out.picture.surface->w == width && out.picture.surface->h == height) || !fits)
        return out;
    DecodedPicture stretched;
    stretched.surface = stretch(*out.picture.surface, width, height,
                                out.picture.opaque ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    if (!stretched.surface) return out;
    stretched.visible = stretchedBounds(out.picture.visible, out.picture.surface->w, out.picture.surface->h, width, height);
    stretched.opaque = out.picture.opaque;
    out.picture = std::move(stretched);
    out.stretched = true;
    return out;
}

SDL_Rect StretchedCopies::boundsOf(const SDL_Rect& visible, int w, int h, int width, int height) {
    return stretchedBounds(visible, w, h, width, height);
}

const StretchedCopies::Copy* StretchedCopies::makeFromPixels(SDL_Renderer* renderer, const std::string& asset,
                                                             const std::string& key, SDL_Surface& pixels,
                                                             const SDL_Rect& visible, int width, int height,
                                                             Uint32 format, std::uint64_t frame) {
    SdlPtr<SDL_Texture> copy(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!copy) return nullptr;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy.get(), nullptr, &locked, &pitch) != 0) return nullptr;
    SdlPtr<SDL_Surface> into(SDL_CreateRGBSurfaceWithFormatFrom(locked, width, height, SDL_BITSPERPIXEL(format), pitch, format));
    const bool made = into && stretchInto(pixels, *into);
    into.reset();
    SDL_UnlockTexture(copy.get());
    if (!made) return nullptr;
    return keep(asset, key, std::move(copy), stretchedBounds(visible, pixels.w, pixels.h, width, height), width, height,
                frame);
}

const StretchedCopies::Copy* StretchedCopies::adopt(SDL_Renderer* renderer, const std::string& asset,
                                                    const std::string& key, const SDL_Surface& stretched,
                                                    const SDL_Rect& visible, std::uint64_t frame) {
    const Uint32 format = stretched.format->format;
    SdlPtr<SDL_Texture> copy(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, stretched.w, stretched.h));
    if (!copy || SDL_UpdateTexture(copy.get(), nullptr, stretched.pixels, stretched.pitch) != 0) return nullptr;
    return keep(asset, key, std::move(copy), visible, stretched.w, stretched.h, frame);
}

const StretchedCopies::Copy* StretchedCopies::keep(const std::string& asset, const std::string& key,
                                                   SdlPtr<SDL_Texture> copy, const SDL_Rect& visible, int width,
                                                   int height, std::uint64_t frame) {
    SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
    // Copies drawn in this frame stay: a picture shown at five sizes at once (a level's rocks)
    // would otherwise stretch three of them again every frame.
    const std::string prefix = asset + '@';
    for (;;) {
        auto oldest = copies_.end();
        std::size_t idle = 0;
        for (auto it = copies_.begin(); it != copies_.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0 || it->second.lastUsed >= frame) continue;
            ++idle;
            if (oldest == copies_.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (idle < kPerPicture) break;
        erase(oldest->first);
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
    Copy& kept = copies_[key] = Copy{std::move(copy), visible, frame, bytes};
    bytes_ += bytes;
    return &kept;
}

const StretchedCopies::Copy* StretchedCopies::oldestBefore(std::uint64_t frame, std::string& key) const {
    const Copy* oldest = nullptr;
    for (const auto& [k, c] : copies_)
        if (c.lastUsed < frame && (!oldest || c.lastUsed < oldest->lastUsed)) {
            oldest = &c;
            key = k;
        }
    return oldest;
}

void StretchedCopies::erase(const std::string& key) {
    auto it = copies_.find(key);
    if (it == copies_.end()) return;
    bytes_ -= it->second.bytes;
    copies_.erase(it);
}

bool StretchedCopies::holdsAny(const std::string& asset) const {
    return std::any_of(copies_.begin(), copies_.end(), [&asset](const auto& kv) {
        return kv.first.size() > asset.size() && kv.first.compare(0, asset.size(), asset) == 0 &&
               kv.first[asset.size()] == '@';
    });
}

void StretchedCopies::clear() {
    copies_.clear();
    bytes_ = 0;
}

}  // namespace smile
