/*
 * Turns a DrawList into SDL geometry calls, uploading textures as they are needed. Draw walks the
 * quads in order and gathers neighbours with the same texture and clip in vertices_ and indices_;
 * Flush sends such a run off and empties both. The two get their textures from TextureFor, which
 * keeps uploads in uploaded_ and compares versions to spot changed pixels. The flag premultiplied_
 * steers blend mode, uploaded pixels and tints alike, so the three have to be changed together.
 */
#include "engine/render/GpuBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"

namespace engine::render {

namespace {
// Premultiplied "over": filtering then never pulls the colour of clear pixels into edges (the dark
// rims around smoothly scaled text).
SDL_BlendMode PremultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
}  // namespace

// The renderer is borrowed. Whether it accepts the custom blend mode is tried out here, before the
// first upload. The listener captures this, so the object must stay in place until the destructor
// removes it.
GpuBackend::GpuBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    premultiplied_ = SDL_SetRenderDrawBlendMode(renderer_, PremultipliedOver()) == 0;
    listener_ = TextureStore::AddDestroyListener([this](uint32_t id) {
        const auto it = uploaded_.find(id);
        if (it == uploaded_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        uploaded_.erase(it);
    });
}

// The listener goes first, as it reaches into uploaded_. The renderer must still exist here,
// because the textures belong to it.
GpuBackend::~GpuBackend() {
    TextureStore::RemoveDestroyListener(listener_);
    for (auto& [id, u] : uploaded_) SDL_DestroyTexture(u.texture);
}

// Returns the uploaded copy of a texture, refreshed if its version moved on. For an unknown or
// empty texture, or a failed creation, it returns null and leaves width and height untouched.
SDL_Texture* GpuBackend::TextureFor(uint32_t id, int& width, int& height) {
    TextureData* t = TextureStore::Find(id);
    if (!t || t->width <= 0 || t->height <= 0) return nullptr;
    Uploaded& u = uploaded_[id];
    // Stamped on every lookup, cached or not, so CollectGarbage sees the texture as in use.
    u.lastFrame = frame_;
    if (u.texture && u.version == t->version) {
        width = u.width, height = u.height;
        return u.texture;
    }
    // An SDL texture cannot change size, so new dimensions need a new one; with equal dimensions
    // only the pixels are replaced.
    if (u.texture && (u.width != t->width || u.height != t->height)) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
        if (!u.texture) {
            Log::Error("Renderer: cannot make a " + std::to_string(t->width) + " x " + std::to_string(t->height) +
                       " texture: " + SDL_GetError());
            uploaded_.erase(id);
            return nullptr;
        }
        // Straight blending needs straight pixels, so clearing the flag also picks the plain
        // upload below.
        if (!premultiplied_ || SDL_SetTextureBlendMode(u.texture, PremultipliedOver()) != 0) {
            premultiplied_ = false;
            SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        }
        u.width = t->width, u.height = t->height;
    }
    SDL_SetTextureScaleMode(u.texture, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (premultiplied_) {
        upload_.resize(t->rgba.size());
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100, and alpha 255 leaves 200 as it is.
        for (size_t i = 0; i < t->rgba.size(); i += 4) {
            const unsigned a = t->rgba[i + 3];
            upload_[i] = static_cast<uint8_t>((t->rgba[i] * a + 127) / 255);
            upload_[i + 1] = static_cast<uint8_t>((t->rgba[i + 1] * a + 127) / 255);
            upload_[i + 2] = static_cast<uint8_t>((t->rgba[i + 2] * a + 127) / 255);
            upload_[i + 3] = static_cast<uint8_t>(a);
        }
        SDL_UpdateTexture(u.texture, nullptr, upload_.data(), t->width * 4);
    } else {
        SDL_UpdateTexture(u.texture, nullptr, t->rgba.data(), t->width * 4);
    }
    u.version = t->version;
    width = u.width, height = u.height;
    return u.texture;
}

void GpuBackend::Flush(uint32_t texture, uint32_t clip, const DrawList& list) {
    if (indices_.empty()) return;
    if (clip == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const ClipRect& c = list.clips[clip];
        const SDL_Rect r{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
        SDL_RenderSetClipRect(renderer_, &r);
    }
    int w = 1, h = 1;
    SDL_Texture* tex = texture ? TextureFor(texture, w, h) : nullptr;
    // Texture 0 draws with the vertex colours alone. A missing texture draws nothing, but its
    // vertices are still cleared below so that they don't leak into the next batch.
    if (texture == 0 || tex)
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

void GpuBackend::Draw(const DrawList& list) {
    // Advanced before any lookup, so the textures of this frame carry its number.
    ++frame_;
    batches_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Untextured geometry blends by the renderer's draw mode, which starts as "none".
    SDL_SetRenderDrawBlendMode(renderer_, premultiplied_ ? PremultipliedOver() : SDL_BLENDMODE_BLEND);
    uint32_t texture = 0, clip = 0;
    float invW = 1.0f, invH = 1.0f;
    for (const Quad& q : list.quads) {
        if (q.a == 0) continue;
        // The empty check covers the first quad, whose texture and clip may equal the starting
        // zeros, and quads after a texture that was not found, which have to be looked up again.
        if (q.texture != texture || q.clip != clip || vertices_.empty()) {
            // The pending quads belong to the old texture and clip, so they go out before both are
            // overwritten.
            if (q.texture != texture || q.clip != clip) Flush(texture, clip, list);
            texture = q.texture;
            clip = q.clip;
            invW = invH = 1.0f;
            if (texture) {
                int w = 0, h = 0;
                if (!TextureFor(texture, w, h)) continue;
                // SDL wants texture coordinates from 0 to 1: texel 32 of a 128 pixel wide texture
                // becomes 0.25.
                invW = 1.0f / w, invH = 1.0f / h;
            }
        }
        SDL_Color c{q.r, q.g, q.b, q.a};
        // SDL multiplies tint and texel, and the product is premultiplied only if both factors
        // are.
        if (premultiplied_) {
            c.r = static_cast<Uint8>((q.r * q.a + 127) / 255);
            c.g = static_cast<Uint8>((q.g * q.a + 127) / 255);
            c.b = static_cast<Uint8>((q.b * q.a + 127) / 255);
        }
        const float u0 = q.u0 * invW, u1 = q.u1 * invW, v0 = q.v0 * invH, v1 = q.v1 * invH;
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{q.ox, q.oy}, c, {u0, v0}});
        vertices_.push_back({{q.ox + q.ax, q.oy + q.ay}, c, {u1, v0}});
        vertices_.push_back({{q.ox + q.ax + q.bx, q.oy + q.ay + q.by}, c, {u1, v1}});
        vertices_.push_back({{q.ox + q.bx, q.oy + q.by}, c, {u0, v1}});
        // Two triangles share the diagonal from o to o + a + b. The second quad of a batch has
        // base 4 and gives 4, 5, 6 and 4, 6, 7.
        const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), quad, quad + 6);
    }
    // The loop flushes only on a change, so the last run is still waiting.
    Flush(texture, clip, list);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuBackend::CollectGarbage() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        // A texture last used in frame 100 goes once frame_ reaches 701. Only Draw advances
        // frame_, so nothing ages while no frames are drawn.
        if (frame_ - it->second.lastFrame > 600) {
            SDL_DestroyTexture(it->second.texture);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render
