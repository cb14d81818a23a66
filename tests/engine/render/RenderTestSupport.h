#pragma once
// Small pictures and scenes for the rendering tests.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteImage.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {

/// A picture of one colour (0xRRGGBBAA), optionally with a clear column on its left half so
/// mirroring shows.
inline engine::SpriteImage Solid(const std::string& name, int w, int h, uint32_t rgba, float ppu = 16.0f,
                                 bool clearLeftHalf = false) {
    engine::SpriteImage img;
    img.name = name;
    img.width = w;
    img.height = h;
    img.pixelsPerUnit = ppu;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = rgba >> 24, p[1] = (rgba >> 16) & 0xFF, p[2] = (rgba >> 8) & 0xFF, p[3] = rgba & 0xFF;
            if (clearLeftHalf && x < w / 2) p[3] = 0;
        }
    return img;
}

/// The atlas most tests use: 16-pixel squares of plain colours at 16 pixels per unit.
inline void BuildTestAtlas() {
    std::vector<engine::SpriteImage> images;
    images.push_back(Solid("red", 16, 16, 0xFF0000FF));
    images.push_back(Solid("green", 16, 16, 0x00FF00FF));
    images.push_back(Solid("blue", 16, 16, 0x0000FFFF));
    images.push_back(Solid("half", 16, 16, 0xFFFFFFFF, 16.0f, true));  // right half white
    images.push_back(Solid("wide", 32, 16, 0xFFFF00FF));
    engine::SpriteAtlas::Build(std::move(images), "");
}

inline engine::Camera* MakeCamera(engine::Vector3 position, float size, engine::Color background = {0, 0, 0, 1}) {
    engine::GameObject* go = engine::CreateGameObject("Main Camera");
    go->transform().SetPosition(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = background;
    return cam;
}

inline engine::SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite, engine::Vector3 position,
                                          int order = 0) {
    engine::GameObject* go = engine::CreateGameObject(name);
    go->transform().SetPosition(position);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingOrder = order;
    return r;
}

}  // namespace rendertest
