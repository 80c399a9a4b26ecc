#include "platform/sdl/SdlRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdl/ParticleBurst.hpp"
#include "platform/engine/ViewTransform.hpp"

namespace smile {

namespace {

constexpr Color kNoSceneBackground{0, 0, 0, 255};
constexpr Color kUntinted{255, 255, 255, 255};

/// The whole pixels a part of a button covers: its edges rounded to the nearest pixel edge, so
/// parts side by side share no pixel and leave none out.
SDL_Rect pixelsOf(const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0, static_cast<int>(std::lround(r.y + r.h)) - y0};
}
constexpr Color kPlaceholderFill{255, 0, 255, 160};
constexpr Color kPlaceholderEdge{96, 0, 96, 255};
constexpr Color kShadowColour{0, 0, 0, 255};
// The shadow sits this fraction of the font size down and right, at least one pixel, at this
// share of the text's own opacity: enough to read light text on a light panel.
constexpr float kShadowOffsetPerPixel = 0.06f;
constexpr float kMinShadowOffset = 1.0f;
constexpr float kShadowOpacity = 0.6f;
constexpr int kMinFontPixels = 1;
constexpr int kMaxFontPixels = 1024;
// Shorter lines than this have no direction to build a quad along.
constexpr float kMinLinePixels = 1e-3f;
constexpr int kQuadVertices = 4;
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// A line's quad between two knots, as the strip's vertices: two at the knot, two at the next,
// in the corner order of a single quad.
constexpr int kStripCorner[kQuadVertices] = {0, 1, 3, 2};
// The bar across a line: this many times the line's width there, this long along it.
constexpr float kMarkWidthOfLine = 1.9f;
constexpr float kMarkLength = 0.08f;  // world units
constexpr float kMarkLeastPixels = 2.0f;
// Pictures kept between frames take at most one screen's worth of pixels (the screen's
// background) and room for the small art: a player turning pages keeps the page he is on, not
// every page seen. A page turned back is read again, straight to its size, in a few
// milliseconds on the helper threads; a second full screen kept took 15 MB at 2560x1440.
constexpr std::size_t kPictureBudgetScreens = 1;
constexpr std::size_t kSmallArtBytes = std::size_t{4} << 20;
constexpr std::size_t kBytesPerPixel = 4;

/// Some line or particle burst of the scene may be drawn.
bool showsLinesOrParticles(const Scene& scene) {
    for (const auto& o : scene.objects())
        if (!o->destroyed() && ((o->lineRenderer() && o->lineRenderer()->enabled) || o->particles())) return true;
    return false;
}

bool finite(const SDL_FRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Off-screen items are skipped before SDL sees them: far-away coordinates would overflow the
// software rasteriser's integer maths, and they cost time for nothing.
bool onScreen(const SDL_FRect& r, const SDL_FRect& screen) {
    return finite(r) && r.w > 0 && r.h > 0 && r.x < screen.x + screen.w && r.y < screen.y + screen.h &&
           r.x + r.w > screen.x && r.y + r.h > screen.y;
}

void setDrawColour(SDL_Renderer* r, Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

SDL_Color toSdl(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, std::string assetFolder)
    : renderer_(renderer), textures_(renderer, std::move(assetFolder), log), texts_(renderer, log) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::render(const Scene* scene, const DrawList& draws, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const SDL_FRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    screen_ = screen;
    textures_.setScreen(width, height, software_);
    textures_.setBudget(kSmallArtBytes + kPictureBudgetScreens * kBytesPerPixel * static_cast<std::size_t>(width) *
                                             static_cast<std::size_t>(height));

    Color background = scene ? scene->camera().background : kNoSceneBackground;
    background.a = 255;  // a frame is opaque: screenshots have no see-through holes
    // What is drawn onto still holds it (a loading screen, a menu left alone): drawing it
    // again would only take the processor from the loading thread.
    // A level at rest looks the same frame after frame: its sprites are placed (cheap) and
    // compared with the last frame's before anything is drawn.
    sprites_.clear();
    std::optional<ViewTransform> view;
    if (scene) view.emplace(scene->camera(), width, height);
    const bool world = view && view->valid();
    if (world) placeSprites(*scene, *view, screen);
    drewLast_ = !sameAsLast(scene, draws, width, height, background);
    if (!drewLast_) {
        textures_.endUndrawnFrame();
        texts_.endUndrawnFrame();
        return;
    }
    last_.valid = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    background_ = background;
    clearPending_ = true;

    prefetch(draws, screen);
    if (world) {
        drawSprites();
        drawLines(*scene, *view, screen);
        drawParticles(*scene, *view, screen);
    }
    drawGui(draws, screen);
    clearUnlessCovered();  // nothing drawn: the frame is its background

    textures_.endFrame();
    texts_.endFrame();
    // Only where what is drawn onto keeps its pixels: the software renderer's window surface
    // and target textures do, an accelerated renderer's back buffer need not.
    if (software_ && (!world || !showsLinesOrParticles(*scene))) {
        last_ = {true, width, height, background, draws, {}, pictureLanguageChanges()};
        for (const SpriteDraw& d : sprites_) last_.sprites.push_back({*d.asset, d.rect, d.tint, d.angle});
    }
}

bool SdlRenderer::spritesAsLast() const {
    if (sprites_.size() != last_.sprites.size()) return false;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const SpriteDraw& now = sprites_[i];
        const DrawnSprite& was = last_.sprites[i];
        if (*now.asset != was.asset || now.rect.x != was.rect.x || now.rect.y != was.rect.y || now.rect.w != was.rect.w ||
            now.rect.h != was.rect.h || !(now.tint == was.tint) || now.angle != was.angle)
            return false;
    }
    return true;
}

void SdlRenderer::clearUnlessCovered(const SDL_Rect* cover) {
    if (!clearPending_) return;
    clearPending_ = false;
    if (cover && cover->x <= 0 && cover->y <= 0 && cover->x + cover->w >= static_cast<int>(screen_.w) &&
        cover->y + cover->h >= static_cast<int>(screen_.h))
        return;
    setDrawColour(renderer_, background_);
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::sameAsLast(const Scene* scene, const DrawList& draws, int width, int height, Color background) const {
    if (!last_.valid || width != last_.width || height != last_.height || !(background == last_.background) ||
        draws != last_.draws || last_.languageChanges != pictureLanguageChanges())
        return false;
    if (!scene) return true;
    const ViewTransform view(scene->camera(), width, height);
    if (!view.valid()) return true;
    if (showsLinesOrParticles(*scene)) return false;
    return spritesAsLast();
}

void SdlRenderer::dropTextures() {
    last_.valid = false;
    textures_.clear();
    texts_.clear();
}

void SdlRenderer::placeSprites(const Scene& scene, const ViewTransform& view, SDL_FRect screen) {
    order_.clear();
    for (const auto& o : scene.objects()) {
        const SpriteRenderer* s = o->spriteRenderer();
        if (s && s->visible && !o->destroyed() && !s->shown.asset.empty()) order_.push_back(o.get());
    }
    // objects() is in creation order, so a stable sort keeps it among equal orders.
    std::stable_sort(order_.begin(), order_.end(), [](const Object* a, const Object* b) {
        return a->spriteRenderer()->order < b->spriteRenderer()->order;
    });
    const float ppu = view.pixelsPerUnit();
    for (const Object* o : order_) {
        const SpriteRenderer& s = *o->spriteRenderer();
        const Vec2 centre = view.toScreen(o->position());
        const float w = std::fabs(s.size.x) * ppu, h = std::fabs(s.size.y) * ppu;
        const SDL_FRect rect{centre.x - w / 2, centre.y - h / 2, w, h};
        if (onScreen(rect, screen)) sprites_.push_back({&s.shown.asset, rect, s.tint, s.angle});
        if (s.overlay.asset.empty()) continue;
        const float ow = w * s.overlayScale, oh = h * s.overlayScale;
        const SDL_FRect over{centre.x - ow / 2, centre.y - oh / 2, ow, oh};
        if (onScreen(over, screen)) sprites_.push_back({&s.overlay.asset, over, kUntinted});
    }
}

void SdlRenderer::prefetch(const DrawList& draws, SDL_FRect screen) {
    // Particles are left out: their pictures are small, and drawn only while a burst lasts.
    wanted_.clear();
    for (const SpriteDraw& s : sprites_)
        wanted_.push_back(s.angle == 0 ? drawnAs(*s.asset, s.rect, s.tint) : TextureCache::Wanted{s.asset});
    for (const DrawEntry& d : draws) {
        const SDL_FRect rect{d.rect.x, d.rect.y, d.rect.w, d.rect.h};
        if (d.kind != DrawKind::Label && !d.asset.empty() && onScreen(rect, screen))
            wanted_.push_back(drawnAs(d.asset, rect, Color{}));
    }
    textures_.prefetch(wanted_);
}

void SdlRenderer::drawSprites() {
    for (const SpriteDraw& s : sprites_) {
        if (s.angle == 0)
            drawImage(*s.asset, s.rect, s.tint);
        else
            drawTurnedImage(*s.asset, s.rect, s.tint, s.angle);
    }
}

void SdlRenderer::drawLines(const Scene& scene, const ViewTransform& view, SDL_FRect screen) {
    const float ppu = view.pixelsPerUnit();
    for (const auto& o : scene.objects()) {
        const LineRenderer* line = o->lineRenderer();
        if (!line || !line->enabled || o->destroyed()) continue;
        const Vec2 a = view.toScreen(line->points[0]);
        const Vec2 b = view.toScreen(line->points[1]);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::hypot(dx, dy);
        if (!(length > kMinLinePixels) || !std::isfinite(length)) continue;
        const float halfA = std::max(line->startWidth, 0.0f) * ppu / 2;
        const float halfB = std::max(line->endWidth, 0.0f) * ppu / 2;
        if (!(halfA > 0 || halfB > 0)) continue;
        const float reach = std::max(halfA, halfB);
        const SDL_FRect bounds{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                               std::fabs(dx) + 2 * reach, std::fabs(dy) + 2 * reach};
        if (!onScreen(bounds, screen)) continue;
        // Quads whose sides run along the line, one between each pair of colour stops; their
        // ends are the widths across it, which change evenly from point 0 to point 1.
        const float nx = -dy / length, ny = dx / length;
        auto at = [&](float t) { return Vec2{a.x + dx * t, a.y + dy * t}; };
        auto halfAt = [&](float t) { return halfA + (halfB - halfA) * t; };
        std::array<LineRenderer::Stop, LineRenderer::kMostStops + 2> knots;
        int count = 0;
        if (line->stopCount < 2) {
            knots[count++] = {0, line->color};
            knots[count++] = {1, line->color};
        } else {
            const int stops = std::min(line->stopCount, LineRenderer::kMostStops);
            if (line->stops[0].at > 0) knots[count++] = {0, line->stops[0].color};
            for (int i = 0; i < stops; ++i)
                knots[count++] = {std::clamp(line->stops[i].at, 0.0f, 1.0f), line->stops[i].color};
            if (knots[count - 1].at < 1) knots[count++] = {1, line->stops[stops - 1].color};
        }
        std::array<SDL_Vertex, 2 * (LineRenderer::kMostStops + 2)> v;
        for (int k = 0; k < count; ++k) {
            const Vec2 p = at(knots[k].at);
            const float half = halfAt(knots[k].at);
            const SDL_Color c = toSdl(knots[k].color);
            v[2 * k] = {{p.x + nx * half, p.y + ny * half}, c, {0, 0}};
            v[2 * k + 1] = {{p.x - nx * half, p.y - ny * half}, c, {0, 0}};
        }
        std::array<int, 6 * (LineRenderer::kMostStops + 1)> indices;
        int used = 0;
        for (int k = 0; k + 1 < count; ++k)
            for (int corner : kQuadIndices) indices[used++] = 2 * k + kStripCorner[corner];
        clearUnlessCovered();
        SDL_RenderGeometry(renderer_, nullptr, v.data(), 2 * count, indices.data(), used);

        if (line->markAt >= 0 && line->markAt <= 1) {
            const Vec2 m = at(line->markAt);
            const float across = halfAt(line->markAt) * kMarkWidthOfLine;
            const float along = std::max(kMarkLeastPixels, kMarkLength * ppu) / 2;
            const float ux = dx / length, uy = dy / length;
            const SDL_Color c = toSdl(line->markColor);
            const SDL_Vertex bar[kQuadVertices] = {
                {{m.x - ux * along + nx * across, m.y - uy * along + ny * across}, c, {0, 0}},
                {{m.x - ux * along - nx * across, m.y - uy * along - ny * across}, c, {0, 0}},
                {{m.x + ux * along - nx * across, m.y + uy * along - ny * across}, c, {0, 0}},
                {{m.x + ux * along + nx * across, m.y + uy * along + ny * across}, c, {0, 0}},
            };
            SDL_RenderGeometry(renderer_, nullptr, bar, kQuadVertices, kQuadIndices, std::size(kQuadIndices));
        }
    }
}

void SdlRenderer::drawParticles(const Scene& scene, const ViewTransform& view, SDL_FRect screen) {
    const float ppu = view.pixelsPerUnit();
    for (const auto& o : scene.objects()) {
        const ParticleEmitter* e = o->particles();
        if (!e || o->destroyed()) continue;
        const ParticleBurst burst(*e);
        const double age = scene.gameTime() - e->startTime;
        if (!burst.alive(age)) continue;
        const Vec2 origin = view.toScreen(o->position());
        for (int i = 0; i < burst.count(); ++i) {
            const Particle p = burst.at(i, age);
            const float side = p.size * ppu;
            const float x = origin.x + p.offset.x * ppu, y = origin.y - p.offset.y * ppu;
            const SDL_FRect rect{x - side / 2, y - side / 2, side, side};
            if (!onScreen(rect, screen)) continue;
            Color c = e->color;
            c.a = static_cast<unsigned char>(std::lround(c.a * std::clamp(p.opacity, 0.0f, 1.0f)));
            if (e->asset.empty()) {
                clearUnlessCovered();
                setDrawColour(renderer_, c);
                SDL_RenderFillRectF(renderer_, &rect);
            } else {
                drawImage(e->asset, rect, c);
            }
        }
    }
}

void SdlRenderer::drawGui(const DrawList& draws, SDL_FRect screen) {
    // Entries marked to be on top (a dialog over a menu drawn after it) go in a second sweep.
    const bool anyOnTop = std::any_of(draws.begin(), draws.end(), [](const DrawEntry& d) { return d.onTop; });
    for (int sweep = 0; sweep < (anyOnTop ? 2 : 1); ++sweep)
        for (const DrawEntry& d : draws)
            if (d.onTop == (sweep == 1)) drawEntry(d, screen);
}

void SdlRenderer::drawEntry(const DrawEntry& d, SDL_FRect screen) {
    const SDL_FRect rect{d.rect.x, d.rect.y, d.rect.w, d.rect.h};
    if (!onScreen(rect, screen)) return;
    if (d.kind == DrawKind::Label) {
        drawLabel(d);
        return;
    }
    // No asset means the designer left the field empty: nothing to show.
    if (d.asset.empty()) return;
    if (!d.partlyShown) {
        drawImage(d.asset, rect, Color{});
        return;
    }
    // Only the parts no earlier button covers, each cut out of the whole picture.
    clearUnlessCovered();
    for (const Rect& part : d.shownIn) {
        const SDL_Rect clip = pixelsOf(part);
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &clip);
        drawImage(d.asset, rect, Color{});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::drawLabel(const DrawEntry& entry) {
    const LabelStyle& style = entry.label;
    if (entry.text.empty()) return;
    const float laidOut = style.screenSize > 0 ? style.screenSize * static_cast<float>(screen_.h) : style.size * entry.rect.h;
    const float wanted = laidOut > 0 ? std::max(laidOut, leastText_) : laidOut;
    if (!std::isfinite(wanted) || wanted <= 0) return;
    int pixels = static_cast<int>(
        std::lround(std::clamp(wanted, static_cast<float>(kMinFontPixels), static_cast<float>(kMaxFontPixels))));
    const std::string font = style.font.empty() ? std::string(TextCache::kFallbackFont) : style.font;
    if (style.shrinkToFit) pixels = texts_.fittedSize(font, pixels, kMinFontPixels, entry.text, entry.rect.w);
    const TextCache::Label* label = texts_.label(font, pixels, entry.text);
    if (!label) {
        drawPlaceholder({entry.rect.x, entry.rect.y, entry.rect.w, entry.rect.h});
        return;
    }
    const float w = static_cast<float>(label->width), h = static_cast<float>(label->height);
    float x = entry.rect.x;
    if (style.align == TextAlign::Center) x += (entry.rect.w - w) / 2;
    if (style.align == TextAlign::Right) x += entry.rect.w - w;
    float y = entry.rect.y + (entry.rect.h - h) / 2;
    if (style.valign == TextVerticalAlign::Top) y = entry.rect.y;
    if (style.valign == TextVerticalAlign::Bottom) y = entry.rect.y + entry.rect.h - h;

    clearUnlessCovered();
    const float offset = std::max(kMinShadowOffset, pixels * kShadowOffsetPerPixel);
    const SDL_FRect shadow{x + offset, y + offset, w, h};
    SDL_SetTextureColorMod(label->texture, kShadowColour.r, kShadowColour.g, kShadowColour.b);
    SDL_SetTextureAlphaMod(label->texture, static_cast<Uint8>(std::lround(style.color.a * kShadowOpacity)));
    SDL_RenderCopyF(renderer_, label->texture, nullptr, &shadow);

    const SDL_FRect text{x, y, w, h};
    SDL_SetTextureColorMod(label->texture, style.color.r, style.color.g, style.color.b);
    SDL_SetTextureAlphaMod(label->texture, style.color.a);
    SDL_RenderCopyF(renderer_, label->texture, nullptr, &text);
}

TextureCache::Wanted SdlRenderer::drawnAs(const std::string& asset, const SDL_FRect& rect, Color tint) const {
    // The software rasteriser stretches a blended picture through two picture-sized copies on
    // every draw, several times the cost of the draw itself; a copy stretched once to the size
    // it is drawn at is blitted straight. Pictures far larger than the screen are left alone.
    const bool prescale = software_ && rect.w <= TextureCache::kMostStretched * screen_.w && rect.h <= TextureCache::kMostStretched * screen_.h;
    const bool untinted = tint.r == kUntinted.r && tint.g == kUntinted.g && tint.b == kUntinted.b && tint.a == kUntinted.a;
    if (!prescale) return {&asset};
    return {&asset, static_cast<int>(rect.w), static_cast<int>(rect.h), untinted};
}

void SdlRenderer::drawImage(const std::string& asset, const SDL_FRect& rect, Color tint) {
    const TextureCache::Wanted as = drawnAs(asset, rect, tint);
    const TextureCache::Sized picture =
        as.width != 0 || as.height != 0 ? textures_.scaled(asset, as.width, as.height, as.untinted)
                                        : TextureCache::Sized{textures_.get(asset)};
    SDL_Texture* texture = picture.texture;
    if (!texture) {
        drawPlaceholder(rect);
        return;
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // Blending a full-screen picture costs the software renderer more than all else in a frame.
    const bool cover = tint.a == SDL_ALPHA_OPAQUE && textures_.opaque(asset);
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!picture.exact) {
        clearUnlessCovered();
        SDL_RenderCopyF(renderer_, texture, nullptr, &rect);
        return;
    }
    // Drawn at its own size, only the part that can show anything is blended: a locked level's
    // padlock is a sixth of its button. The rasteriser drops the fractions of a rectangle's
    // corner, so the part lands on the very pixels it would as part of the whole.
    const SDL_Rect& part = picture.visible;
    if (part.w <= 0 || part.h <= 0) return;
    const SDL_Rect at{static_cast<int>(rect.x) + part.x, static_cast<int>(rect.y) + part.y, part.w, part.h};
    // A full-screen background painted over the cleared frame would write every pixel twice.
    clearUnlessCovered(cover ? &at : nullptr);
    SDL_RenderCopy(renderer_, texture, &part, &at);
}

void SdlRenderer::drawTurnedImage(const std::string& asset, const SDL_FRect& rect, Color tint, float angle) {
    // Few sprites turn: they take the plain path, without the stretched copies.
    SDL_Texture* texture = textures_.get(asset);
    if (!texture) {
        drawPlaceholder(rect);
        return;
    }
    clearUnlessCovered();
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    constexpr double kDegreesPerRadian = 57.29577951308232;
    // SDL turns clockwise on a screen whose y grows downward: the same turn the world sees
    // counter-clockwise with its y upward, negated.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &rect, -angle * kDegreesPerRadian, nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::drawPlaceholder(const SDL_FRect& rect) {
    clearUnlessCovered();
    setDrawColour(renderer_, kPlaceholderFill);
    SDL_RenderFillRectF(renderer_, &rect);
    setDrawColour(renderer_, kPlaceholderEdge);
    SDL_RenderDrawRectF(renderer_, &rect);
}

}  // namespace smile
