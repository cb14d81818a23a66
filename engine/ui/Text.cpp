/*
 * Draws text as whole blocks rendered once into textures and reused from a cache. DrawGraphic
 * settles the font size, builds a key from what shapes the pixels, renders the block with SDL2_ttf
 * if that key has no picture yet, and places it in the rectangle by the alignment. Measuring
 * methods use the same fitted size, so layout code sees the size that is drawn. Each draw stamps
 * the picture with the frame number, which Sweep and Trim use to choose what to destroy. The
 * cache's pixel total must change together with its entries.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/input/CanvasSpace.h"
#include "engine/render/Draw.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

JISANG_COMPONENT(Text);

namespace {
struct CachedPicture {
    Draw::TextureId texture;
    int width = 0, height = 0;
    // The Time::frameCount of the last draw that used it.
    int64_t lastUsed = 0;
};
struct CacheState {
    std::unordered_map<std::string, CachedPicture> pictures;
    size_t pixels = 0;  // of all the pictures
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
CacheState& C() {
    static CacheState s;
    return s;
}
const StaticReset resetTextCache([] { TextCache::Clear(); });

// Rounds to a whole pixel and never below 1, so a size of 0.3 still opens a font at 1.
int Pixels(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// Straight-alpha "over" of one RGBA pixel onto another.
void BlendOver(uint8_t* dst, const uint8_t* src) {
    const float sa = src[3] / 255.0f, da = dst[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Two fully transparent pixels would divide by zero below. Otherwise the colours are weighted
    // by alpha: 200 at half alpha over 50 at half alpha gives about 150 at three quarters.
    if (oa <= 0.0f) return;
    for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>((src[k] * sa + dst[k] * da * (1.0f - sa)) / oa + 0.5f);
    dst[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
}

// One line rendered by SDL2_ttf, as straight RGBA rows.
bool RenderLine(void* font, const std::string& line, SDL_Color colour, std::vector<uint8_t>& rgba, int& w, int& h) {
    w = h = 0;
    if (line.empty()) return false;
    SDL_Surface* s = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font), line.c_str(), colour);
    if (!s) return false;
    // RGBA32 names the byte order in memory, so the bytes are R, G, B, A on any machine, as
    // BlendOver expects.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(c);
    // Copied row by row because a surface's pitch may be wider than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch, static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

// Both slots rely on TextAnchor running row by row, three to a row: value 5 gives 5 % 3 = 2
// (right) and 5 / 3 = 1 (middle).
int HorizontalSlot(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalSlot(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower
}  // namespace

void Text::Read(Fields& f) {
    Graphic::Read(f);
    f.Get("text", text);
    f.Get("fontSize", fontSize);
    f.GetEnum("alignment", alignment,
              {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}});
    f.Get("wrap", wrap);
    f.Get("lineSpacing", lineSpacing);
    f.Get("font", font);
    f.Get("bold", bold);
    f.Get("outlineWidth", outlineWidth);
    f.Get("outlineColor", outlineColor);
    f.Get("bestFit", bestFit);
    f.Get("minFontSize", minFontSize);
    if (!Utf8::Valid(text)) f.Fail("text", "is not valid UTF-8");
}

std::string Text::FontPath() const {
    if (font.empty()) return bold ? Fonts::BoldPath() : Fonts::DefaultPath();
    // A leading slash marks a path used as it stands; other names go through Resources. With a
    // font named, bold has no effect here.
    return font[0] == '/' ? font : Resources::PathOf(font);
}

float Text::Measure(const std::string& utf8) const {
    return static_cast<float>(Fonts::Width(Fonts::Open(FontPath(), Pixels(FittedFontSize())), utf8));
}

float Text::LineHeight() const {
    // Not rounded, whereas DrawGraphic steps its lines by a whole number of pixels, so the two can
    // differ by a fraction per line.
    return static_cast<float>(Fonts::LineHeight(Fonts::Open(FontPath(), Pixels(FittedFontSize())))) * lineSpacing;
}

TextLines Text::LinesAt(float size) const {
    void* f = Fonts::Open(FontPath(), Pixels(size));
    if (!f) return {};
    const RectTransform* rt = rectTransform();
    // 0 is passed when there is no wrapping or no rectangle to wrap in.
    const float maxWidth = wrap && rt ? rt->rect().width : 0.0f;
    return BreakLines(text, maxWidth, [f](const std::string& s) { return Fonts::Width(f, s); });
}

TextLines Text::Lines() const { return LinesAt(FittedFontSize()); }

float Text::FittedFontSize() const {
    const RectTransform* rt = rectTransform();
    if (!bestFit || !rt || text.empty()) return fontSize;
    const Rect r = rt->rect();
    std::string key = std::to_string(fontSize) + '\x1f' + std::to_string(static_cast<int>(r.width)) + '\x1f' +
                      std::to_string(static_cast<int>(r.height)) + '\x1f' + FontPath() + '\x1f' + text;
    // The search below opens fonts and breaks the text at each step, so its result is kept for as
    // long as this key stays the same.
    if (key == fitKey_) return fitted_;
    float size = fontSize;
    // A minimum above fontSize must not enlarge the text; the loop then does not run and fontSize
    // is returned.
    const float least = std::min(fontSize, minFontSize);
    // Steps down by 2 and ends exactly on the minimum: from 40 with a minimum of 15 it tries 40,
    // 38 ... 16, then returns 15 untested, even if the text still overflows.
    for (; size > least; size = std::max(least, size - 2.0f)) {
        void* f = Fonts::Open(FontPath(), Pixels(size));
        if (!f) break;
        const TextLines lines = LinesAt(size);
        const float height = static_cast<float>(Fonts::LineHeight(f)) * lineSpacing * static_cast<float>(lines.lines.size());
        // Half a pixel of slack keeps float rounding in the layout from shrinking text that fits.
        if (static_cast<float>(lines.width) <= r.width + 0.5f && height <= r.height + 0.5f) break;
    }
    fitKey_ = std::move(key);
    fitted_ = size;
    return size;
}

Vector2 Text::PreferredSize() const {
    // With wrap on, the lines are broken at the present rectangle's width, so that width has to be
    // set before asking for the height. The outline is not counted.
    const TextLines lines = Lines();
    return {static_cast<float>(lines.width), LineHeight() * static_cast<float>(lines.lines.size())};
}

Vector2 Text::BlockOrigin(Vector2 block) const {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // Returns the block's top left corner with y up. Centred in a rectangle from x -100, 200 wide,
    // a block 60 wide starts at -100 + 70 = -30.
    const int h = HorizontalSlot(alignment), v = VerticalSlot(alignment);
    const float x = h == 0 ? r.x : h == 1 ? r.x + (r.width - block.x) * 0.5f
                                          : r.xMax() - block.x;
    const float top = v == 0 ? r.yMax() : v == 1 ? r.yMax() - (r.height - block.y) * 0.5f
                                                 : r.y + block.y;
    return {x, top};
}

void Text::DrawGraphic(float groupAlpha) {
    if (text.empty()) return;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Color tint = FinalColor(groupAlpha);
    // Invisible text returns before the lookup, so its picture is not stamped and ages like an
    // unused one.
    if (tint.a <= 0.0f) return;
    const int size = Pixels(FittedFontSize());
    const int outline = outlineWidth > 0.0f ? Pixels(outlineWidth) : 0;
    const std::string path = FontPath();
    const float maxWidth = wrap ? rt->rect().width : 0.0f;
    // Plain text is rendered white and tinted when drawn; outlined text bakes both colours in.
    std::string key = path + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(static_cast<int>(maxWidth)) + '\x1f' +
                      std::to_string(HorizontalSlot(alignment)) + '\x1f' + std::to_string(lineSpacing) + '\x1f' + text;
    // The fill colour and stateTint are part of the pixels here, so a pressed button's outlined
    // label gets a picture of its own.
    if (outline) {
        char colours[96];
        std::snprintf(colours, sizeof colours, "\x1fo%d:%.3f,%.3f,%.3f,%.3f:%.3f,%.3f,%.3f", outline, outlineColor.r, outlineColor.g,
                      outlineColor.b, outlineColor.a, color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b);
        key += colours;
    }
    CachedPicture& pic = C().pictures[key];
    // A new entry has width 0. Rendering sets it to at least 1, so a picture whose texture could
    // not be created is not rendered again every frame.
    if (!pic.texture && pic.width == 0) {
        void* f = Fonts::Open(path, size);
        if (!f) {
            // The empty entry is removed so a later draw tries the font again; pic is dangling
            // from here on.
            C().pictures.erase(key);
            return;
        }
        void* fo = outline ? Fonts::Open(path, size, outline) : nullptr;
        const TextLines lines = BreakLines(text, maxWidth, [f](const std::string& s) { return Fonts::Width(f, s); });
        const int advance = std::max(1, static_cast<int>(std::lround(Fonts::LineHeight(f) * lineSpacing)));
        // The last line keeps its full height when lineSpacing is below 1: a line height of 40 at
        // 0.8 steps by 32, and three lines take 2 * 32 + 40 = 104.
        const int lineH = std::max(advance, Fonts::LineHeight(f));
        const int w = lines.width + 2 * outline;
        const int h = advance * (static_cast<int>(lines.lines.size()) - 1) + lineH + 2 * outline;
        pic.width = std::max(1, w);
        pic.height = std::max(1, h);
        std::vector<uint8_t> block(static_cast<size_t>(pic.width) * pic.height * 4, 0);
        const auto toByte = [](float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        const SDL_Color fill = outline ? SDL_Color{toByte(color.r * stateTint.r), toByte(color.g * stateTint.g), toByte(color.b * stateTint.b), 255}
                                       : SDL_Color{255, 255, 255, 255};
        const SDL_Color edge{toByte(outlineColor.r), toByte(outlineColor.g), toByte(outlineColor.b), toByte(outlineColor.a)};
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < lines.lines.size(); ++i) {
            const int slot = HorizontalSlot(alignment);
            // Lines are aligned within the widest one: a line of 200 in a block of 300 starts at
            // 50 centred or 100 right.
            const int x0 = slot == 0 ? 0 : slot == 1 ? (lines.width - lines.widths[i]) / 2
                                                     : lines.width - lines.widths[i];
            const int y0 = static_cast<int>(i) * advance;
            int lw = 0, lh = 0;
            // The outline pass is larger by the outline on every side; the letters go on top.
            const auto paste = [&](int ox, int oy) {
                // lw, lh and rgba are captured by reference, so this pastes whatever the
                // RenderLine call just before it produced.
                for (int y = 0; y < lh; ++y)
                    for (int x = 0; x < lw; ++x) {
                        const int bx = ox + x, by = oy + y;
                        // A rendered line can be larger than its measured width, so pixels outside
                        // the block are skipped rather than written past the buffer.
                        if (bx < 0 || by < 0 || bx >= pic.width || by >= pic.height) continue;
                        BlendOver(&block[(static_cast<size_t>(by) * pic.width + bx) * 4], &rgba[(static_cast<size_t>(y) * lw + x) * 4]);
                    }
            };
            if (fo && RenderLine(fo, lines.lines[i], edge, rgba, lw, lh)) paste(x0, y0);
            // An empty line renders nothing but still takes up its step, as y0 comes from the
            // index.
            if (RenderLine(f, lines.lines[i], fill, rgba, lw, lh)) paste(x0 + outline, y0 + outline);
        }
        pic.texture = Draw::CreateTexture(pic.width, pic.height, block.data());
        // Added once per rendered picture; Sweep and Trim subtract the same product when they
        // erase it.
        C().pixels += static_cast<size_t>(pic.width) * pic.height;
    }
    pic.lastUsed = Time::frameCount;
    if (!pic.texture) return;
    // The colours are already in the texture, so only the alpha is left to apply.
    if (outline) tint = {1.0f, 1.0f, 1.0f, color.a * stateTint.a * groupAlpha};

    // The block sits in the rectangle by the alignment, in the rectangle's own space; the map to
    // the canvas brings the rectangle's scale along.
    const Vector2 blockSize{static_cast<float>(pic.width), static_cast<float>(pic.height)};
    // The picture carries the outline as a margin; in the upper left alignment this shift puts the
    // letters, not the margin, at the rectangle's corner.
    const Vector2 topLeft = BlockOrigin(blockSize) + Vector2{-static_cast<float>(outline), static_cast<float>(outline)};
    const Matrix2D& m = rt->localToCanvas();
    // The lengths of the map's two axes give the scale without the turn: a = 0, b = 2 yields sx =
    // 2.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    const Vector2 canvasTopLeft = m.Apply(topLeft);
    // Rectangles start at their lower left with y up, so the scaled height is taken off the top.
    const Rect dst = CanvasSpace::ToDrawRect({canvasTopLeft.x, canvasTopLeft.y - blockSize.y * sy, blockSize.x * sx, blockSize.y * sy});
    Draw::Texture(pic.texture, {0, 0, blockSize.x, blockSize.y}, dst, tint);
}

namespace TextCache {
int size() { return static_cast<int>(C().pictures.size()); }

void Sweep(int maxIdleFrames) {
    auto& pics = C().pictures;
    for (auto it = pics.begin(); it != pics.end();) {
        // With a limit of 60, a picture last drawn in frame 100 survives frame 160 and goes in
        // 161.
        if (Time::frameCount - it->second.lastUsed > maxIdleFrames) {
            if (it->second.texture) Draw::DestroyTexture(it->second.texture);
            C().pixels -= static_cast<size_t>(it->second.width) * it->second.height;
            it = pics.erase(it);
        } else {
            ++it;
        }
    }
}

size_t pixels() { return C().pixels; }

void Trim(size_t maxPixels) {
    if (C().pixels <= maxPixels) return;
    // The pictures not drawn in this frame, the longest unseen first (narration typed out letter
    // by letter leaves a picture for every letter behind).
    std::vector<std::pair<int64_t, const std::string*>> idle;
    for (const auto& [key, pic] : C().pictures)
        if (pic.lastUsed < Time::frameCount) idle.emplace_back(pic.lastUsed, &key);
    std::sort(idle.begin(), idle.end());
    std::vector<std::string> drop;
    size_t left = C().pixels;
    for (const auto& [used, key] : idle) {
        // Stops as soon as the rest fits: 1000 pixels with a limit of 600 and idle pictures of
        // 300, 200 and 100 drops the first two. Pictures drawn this frame are kept even if they
        // alone exceed the limit.
        if (left <= maxPixels) break;
        const CachedPicture& pic = C().pictures.at(*key);
        left -= static_cast<size_t>(pic.width) * pic.height;
        // The key is copied because the pointer refers into the map entry about to be erased.
        drop.push_back(*key);
    }
    for (const std::string& key : drop) {
        auto it = C().pictures.find(key);
        if (it->second.texture) Draw::DestroyTexture(it->second.texture);
        C().pixels -= static_cast<size_t>(it->second.width) * it->second.height;
        C().pictures.erase(it);
    }
}

void Clear() {
    for (auto& [key, pic] : C().pictures)
        if (pic.texture) Draw::DestroyTexture(pic.texture);
    C().pictures.clear();
    C().pixels = 0;
}
}  // namespace TextCache

}  // namespace engine
