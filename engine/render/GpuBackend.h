#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::render {

/// Draws frames through an SDL_Renderer (OpenGL, GLES on phones, Direct3D...): quads batched by
/// texture and clip into SDL_RenderGeometry calls. Textures are uploaded on first use and again
/// when their pixels change.
class GpuBackend {
public:
    explicit GpuBackend(SDL_Renderer* renderer);
    ~GpuBackend();
    GpuBackend(const GpuBackend&) = delete;
    GpuBackend& operator=(const GpuBackend&) = delete;

    /// Draws the list into the renderer's target (the caller presents).
    void Draw(const DrawList& list);
    /// How many geometry calls the last frame needed.
    int lastBatches() const { return batches_; }
    /// Frees uploaded copies of textures not drawn for a while.
    void CollectGarbage();

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int width = 0, height = 0;
        int64_t lastFrame = 0;
    };
    SDL_Texture* TextureFor(uint32_t id, int& width, int& height);
    void Flush(uint32_t texture, uint32_t clip, const DrawList& list);

    SDL_Renderer* renderer_;
    std::unordered_map<uint32_t, Uploaded> uploaded_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<uint8_t> upload_;
    bool premultiplied_ = false;  // textures and colours premultiplied (when the renderer can blend so)
    int listener_ = 0;
    int batches_ = 0;
    int64_t frame_ = 0;
};

}  // namespace engine::render
