// Rendering cost: 2,000 visible sprites (a screen of tiles, animated creatures and characters,
// half of them mirrored, some outlined; spinning items; translucent effects) and 50 text widgets
// in a 540 x 960 window (or the size given), drawn by the software renderer. Prints frames per
// second of the whole frame loop (target: at least 120, also at a phone's 1080 x 1920). Run it
// under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/bench_render
//   xvfb-run -a -s "-screen 0 1200x2000x24" ./build/bench/bench_render --size 1080 1920
// Options: --frames N (default 600), --size W H (default 540 960), --gpu (SDL's accelerated
// renderer instead), --headless (no window: frames drawn off screen into memory), --old (every
// sprite drawn every frame, without the cached tiles of the lowest sprites: the ground here).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/art/SpriteArt.h"
#include "engine/Core.h"
#include "engine/input/InputModule.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {
constexpr int kSprites = 2000;
constexpr int kTexts = 50;

// Wanders inside the view and bounces off its edges.
class Wanderer : public Component {
public:
    Vector2 velocity;
    // Degrees per second about z; at zero, Update leaves the rotation alone.
    float spin = 0.0f;
    Rect area;
    void Update() override {
        Vector3 p = transform().position();
        p.x += velocity.x * Time::deltaTime;
        p.y += velocity.y * Time::deltaTime;
        if (p.x < area.xMin() || p.x > area.xMax()) velocity.x = -velocity.x;
        if (p.y < area.yMin() || p.y > area.yMax()) velocity.y = -velocity.y;
        transform().SetPosition(p);
        if (spin != 0.0f) {
            Vector3 e = transform().localEulerAngles();
            e.z += spin * Time::deltaTime;
            transform().SetLocalEulerAngles(e);
        }
    }
};

// Builds one animation state whose frame names are the prefix plus an index from 0:
// "creature_slime_move_" with 4 frames gives creature_slime_move_0 to creature_slime_move_3. The
// atlas must hold sprites under those names.
AnimatorState State(const std::string& name, const std::string& prefix, int frames, float length) {
    AnimatorState s;
    s.name = name;
    for (int i = 0; i < frames; ++i) s.frames.push_back(prefix + std::to_string(i));
    s.length = length;
    return s;
}

struct Scene {
    int sprites = 0;
    // Borrowed pointers to widgets that belong to the scene's objects; usable only until the
    // engine is reset. The frame loop writes new text through them.
    std::vector<Text*> counters;
};

// Fills the scene to exactly kSprites sprites: 920 tiles, 600 creatures, 300 items and 180
// effects. All random values come from the engine's generator, so main must seed it first for two
// runs to lay out the same scene.
Scene Build() {
    Scene scene;
    GameObject* camGo = CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0, 0, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 20.0f;  // 22.5 x 40 units: a zoomed-out stage
    // The half height of 20 gives 40 units of height, and a 540 x 960 window gives 40 * 540 / 960
    // = 22.5 of width. 1080 x 1920 has the same shape, so it shows the same scene with four times
    // the pixels.
    const Rect view = cam->worldRect();

    // A screen of tiles: 23 x 40, every one visible.
    const char* tiles[] = {"tile_volcano_ground_0", "tile_volcano_ground_1", "tile_volcano_wall_0", "tile_crystal_ground_0",
                           "tile_lab_ground_1", "tile_rubble_wall_1"};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 23; ++x) {
            GameObject* t = CreateGameObject("Tile");
            t->transform().SetPosition({view.x + 0.5f + x, view.y + 0.5f + y, 0});
            // Since 7x mod 6 equals x mod 6, a row steps through the six pictures in turn, and 3y
            // shifts every other row by three, so equal tiles never touch side by side or one
            // above the other.
            t->AddComponent<SpriteRenderer>()->SetSprite(tiles[(x * 7 + y * 3) % 6]);
            ++scene.sprites;
        }
    // One unit in from the view on each side, so the centres of moving sprites stay on screen even
    // with a bounce's overshoot (at most 2 / 60 of a unit per axis for creatures). That keeps the
    // drawn count steady through the run.
    const Rect inner{view.x + 1, view.y + 1, view.width - 2, view.height - 2};
    // Creatures and characters, animated, wandering, half facing the other way, some outlined.
    const char* creatures[] = {"creature_lava_lizard_move_", "creature_ice_bat_move_", "creature_slime_move_",
                               "creature_ghost_move_", "Mice_side_walk_", "Laila_side_walk_", "Ailey_front_walk_"};
    int i = 0;
    // The 480 held back are the 300 items and 180 effects added below; changing the item count
    // alone only shifts the share left for effects.
    for (; scene.sprites < kSprites - 480; ++i) {
        GameObject* c = CreateGameObject("Creature");
        // Values in a braced list are evaluated left to right, so x is drawn from the generator
        // before y whatever the compiler, and a fixed seed places every sprite the same way.
        c->transform().SetPosition({Random::Range(inner.xMin(), inner.xMax()), Random::Range(inner.yMin(), inner.yMax()), 0});
        // A half turn about y mirrors the sprite. Seven pictures against an alternation of two
        // means each picture appears facing both ways.
        if (i % 2) c->transform().SetLocalEulerAngles({0, 180, 0});
        auto* r = c->AddComponent<SpriteRenderer>();
        r->sortingOrder = 2;
        if (i % 10 == 0) {
            r->SetOutline(true);
            r->SetOutlineColor(Color{1, 1, 1, 1});
            r->SetOutlineThickness(1);
        }
        auto* a = c->AddComponent<Animator>();
        a->states.push_back(State("Move", creatures[i % 7], 4, 0.5f));
        // Slightly different speeds drift the animations apart, so the creatures do not all change
        // picture on the same frame.
        a->speed = Random::Range(0.8f, 1.2f);
        auto* w = c->AddComponent<Wanderer>();
        w->velocity = {Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f)};
        w->area = inner;
        ++scene.sprites;
    }
    // Spinning items.
    const char* items[] = {"item_coin", "item_gem_red", "item_gem_blue", "item_crystal", "time_capsule_0"};
    for (int k = 0; k < 300; ++k, ++scene.sprites) {
        GameObject* it = CreateGameObject("Item");
        it->transform().SetPosition({Random::Range(inner.xMin(), inner.xMax()), Random::Range(inner.yMin(), inner.yMax()), 0});
        auto* r = it->AddComponent<SpriteRenderer>();
        r->SetSprite(items[k % 5]);
        r->sortingOrder = 3;
        auto* w = it->AddComponent<Wanderer>();
        w->velocity = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        w->spin = Random::Range(-180.0f, 180.0f);
        w->area = inner;
    }
    // Translucent effects, scaled up.
    const char* effects[] = {"fx_dig_dust_1", "fx_hit_spark_0", "fx_heal_1", "fx_break_2"};
    // Tops the scene up to kSprites instead of counting its own number, so the total stays right
    // when the groups before it change size, as long as they leave room.
    for (int k = 0; scene.sprites < kSprites; ++k, ++scene.sprites) {
        GameObject* fx = CreateGameObject("Effect");
        fx->transform().SetPosition({Random::Range(inner.xMin(), inner.xMax()), Random::Range(inner.yMin(), inner.yMax()), 0});
        fx->transform().SetLocalScale({1.5f, 1.5f, 1});
        auto* r = fx->AddComponent<SpriteRenderer>();
        r->SetSprite(effects[k % 4]);
        r->sortingOrder = 4;
        r->color = {1, 1, 1, 0.6f};
    }

    // Fifty text widgets on a screen canvas: labels and numbers, five of them changing.
    GameObject* canvasGo = CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<RectTransform>();
    const char* words[] = {"지상을 보고싶어", "화산지대 3층", "남은 시간 02:31", "공격력 +12", "곡괭이", "보물 상자",
                           "수정동굴", "체력", "코인 1,250", "아이템을 얻었다!"};
    for (int k = 0; k < kTexts; ++k) {
        GameObject* t = CreateGameObject("Text", &canvasGo->transform());
        auto* rt = t->AddComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({500, 70});
        // Two columns, 25 rows, measured from the canvas's top left corner with y going down as
        // negative: k = 3 lands at (560, -114). Steps of 520 and 74 leave gaps of 20 and 4 around
        // the 500 x 70 boxes.
        rt->SetAnchoredPosition({40.0f + (k % 2) * 520.0f, -40.0f - (k / 2) * 74.0f});
        auto* text = t->AddComponent<Text>();
        text->text = words[k % 10];
        text->fontSize = 44;
        text->color = Color{1, 1, 1, 1};
        text->outlineWidth = k % 3 == 0 ? 3.0f : 0.0f;
        // Picks k = 9, 19, 29, 39 and 49; their starting words are replaced on the first frame.
        if (k % 10 == 9) scene.counters.push_back(text);
    }
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    int width = 540, height = 960;
    bool gpu = false, headless = false, old = false;
    for (int a = 1; a < argc; ++a) {
        // A flag without its value fails this test and falls through to the unknown option
        // message, ending with status 2. Text that is not a number reads as 0 and is raised to the
        // minimum; at least one frame is needed for the median and p95 lookups.
        if (!std::strcmp(argv[a], "--frames") && a + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--size") && a + 2 < argc) {
            width = std::max(16, std::atoi(argv[++a]));
            height = std::max(16, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--gpu")) {
            gpu = true;
        } else if (!std::strcmp(argv[a], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[a], "--old")) {
            old = true;
        } else {
            std::fprintf(stderr, "bench_render: unknown option %s (use --frames N, --size W H, --gpu, --headless, --old)\n", argv[a]);
            return 2;
        }
    }
    Log::SetEcho(false);
    Engine::ResetAll();
    Engine::SetHeadless(headless);
    // Fixed seed, set before Build draws from it, so runs with different options measure the same
    // scene.
    Random::InitState(7);
    SpriteAtlas::Build(content::GenerateSprites());
    render::SetStaticLayerCache(!old);

    RenderModule::Options options;
    options.headless = headless;
    options.backend = gpu ? RenderModule::Backend::Gpu : RenderModule::Backend::Software;
    // With vsync or pacing on, the loop would wait between frames and the figures would show the
    // waiting, not the drawing cost.
    options.vsync = false;
    options.pace = false;
    options.width = width;
    options.height = height;
    options.fitToDisplay = false;  // the measure is for a window of this size, whatever the screen
    options.drawHeadlessFrames = true;
    RenderModule render(options);
    std::string error;
    if (!render.Open(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    InputModule input;
    UIModule ui;
    Engine::AddModule(&input);
    Engine::AddModule(&ui);
    Engine::AddModule(&render);

    const Scene scene = Build();
    const int threads = render::SuggestedRasterThreads(width * height);
    // Every tenth frame gives the five counters new strings, so the cost of redrawing changed text
    // is part of the measure: at n = 60 they read 2220, 3220, 4220, 5220 and 6220.
    auto frame = [&](int n) {
        if (n % 10 == 0)
            for (size_t c = 0; c < scene.counters.size(); ++c)
                scene.counters[c]->text = "점수 " + std::to_string(n * 37 + static_cast<int>(c) * 1000);
        Engine::Frame(Time::kFrameOf60Hz);
    };
    for (int n = 0; n < 60; ++n) frame(n);  // warm up: textures, text pictures, outline masks

    std::vector<double> ms;
    // Reserved up front so that no reallocation falls inside the timed loop.
    ms.reserve(frames);
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < frames; ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        // Numbering carries on from the 60 warm-up frames; starting again at 0 would show counter
        // strings that were already drawn.
        frame(n + 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Sorted only after the total time is taken. With 600 frames the median is entry 300 and p95
    // entry 570; the p95 index is below the size for any count.
    std::sort(ms.begin(), ms.end());
    const render::FrameStats stats = render::LastFrameStats();
    std::printf("render bench: %d sprites drawn (%d culled), %d text widgets, %d quads, %d x %d, %s, %d raster threads, %s\n",
                stats.drawn, stats.culled, kTexts, stats.quads, Screen::width(), Screen::height(),
                render.backendName().c_str(), threads, old ? "every sprite every frame" : "ground in cached tiles");
    std::printf("  %.1f frames per second over %d frames (median %.2f ms, p95 %.2f ms); target >= 120 fps\n",
                frames / seconds, frames, ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
    // The modules are locals registered by pointer, so they are taken out, in reverse order of
    // adding, before main returns and destroys them.
    Engine::ResetAll();
    Engine::RemoveModule(&render);
    Engine::RemoveModule(&ui);
    Engine::RemoveModule(&input);
    return 0;
}
