/*
 * Measures frames and draws the developer's panel over the running game. BeginFrame stores the
 * finished frame's split and its wall time in a ring of kGraphFrames slots, whether or not the
 * panel is shown, so the graph already has a past when it opens. EndFrame builds the panel the
 * first time it is needed, keeps it in place and renews the text now and then, while the graph
 * reads the ring directly at drawing time. The panel is held through weak references and is built
 * again if its root is gone.
 */
#include "game/devtools/DeveloperOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Core.h"
#include "engine/input/Input.h"
#include "engine/core/StaticReset.h"
#include "engine/render/Draw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/devtools/DevToolsUi.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/common/StatusLine.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageManager.h"
#include "game/world/ObjectPool.h"

using namespace engine;

namespace DeveloperTools {
// Two empty names must not match, or a run with nobody signed in and no developer name configured
// would open the tools; hence the test for an empty nickname.
bool Available() {
    return Configuration::developerTools ||
           (!GameSession::nickName.empty() && GameSession::nickName == Configuration::developerNickName);
}
}  // namespace DeveloperTools

namespace {
// The split's colours, bottom up: game, physics, layout, drawing.
const Color kGame{0.35f, 0.85f, 0.45f, 1.0f};
const Color kPhysics{0.35f, 0.6f, 1.0f, 1.0f};
const Color kLayout{1.0f, 0.85f, 0.3f, 1.0f};
const Color kRender{1.0f, 0.4f, 0.35f, 1.0f};

// The graph's bars, drawn straight from the overlay's history.
class FrameGraph : public Graphic {
public:
    const DeveloperOverlay* overlay = nullptr;
    FrameGraph() { raycastTarget = false; }
    // Draws one stacked bar per kept frame, all on a common scale set by the slowest of them.
    // Nothing but the backdrop appears until the ring holds a frame.
    void DrawGraphic(float groupAlpha) override {
        if (!overlay) return;
        float rotation = 0.0f;
        const Rect r = DrawRect(&rotation);
        Draw::FillRect(r, Color{0, 0, 0, 0.35f * groupAlpha});
        const int n = overlay->historySize();
        if (n == 0) return;
        double top = 1.0;  // the graph's full height in ms: 1, 2, 5, 10, 20, ...
        constexpr int K = DeveloperOverlay::kGraphFrames;
        // Adding K keeps the sum from going negative before the remainder. With 5 frames kept and
        // the newest in slot 4 the oldest is slot 0; with a full ring and the newest in slot 6 it
        // is slot 7.
        const int oldest = (overlay->historyNewest() - n + 1 + K) % K;
        auto at = [&](int i) -> const Engine::FrameTimes& { return overlay->history()[static_cast<size_t>((oldest + i) % K)]; };
        for (int i = 0; i < n; ++i) top = std::max(top, at(i).total);
        top = ScaleAbove(top);
        const float w = r.width / DeveloperOverlay::kGraphFrames;
        for (int i = 0; i < n; ++i) {
            const Engine::FrameTimes& f = at(i);
            // Bars are packed to the right, so the newest frame stands at the right edge even
            // while the ring is still filling.
            const float x = r.x + (DeveloperOverlay::kGraphFrames - n + i) * w;
            // Screen y grows downward here: the stack starts at the bottom edge and each part
            // moves y up by its own height.
            float y = r.y + r.height;
            for (const auto& [ms, colour] : {std::pair{f.game(), kGame}, std::pair{f.physics, kPhysics},
                                             std::pair{f.uiLayout, kLayout}, std::pair{f.render, kRender}}) {
                const float h = static_cast<float>(ms / top) * r.height;
                if (h <= 0.0f) continue;
                y -= h;
                Color c = colour;
                c.a *= groupAlpha;
                // One pixel of the bar's width is left as a gap, but a bar never gets thinner than
                // one pixel.
                Draw::FillRect({x, y, std::max(1.0f, w - 1.0f), h}, c);
            }
        }
    }
    // Rounds up to the next 1, 2 or 5 times a power of ten, so the scale moves in steps instead of
    // with every frame: 7.3 ms gives 10, 12 ms gives 20.
    static double ScaleAbove(double ms) {
        for (double decade = 1.0;; decade *= 10.0)
            for (const double step : {1.0, 2.0, 5.0})
                if (ms <= step * decade) return step * decade;
    }
};
JISANG_COMPONENT(FrameGraph);

// Where the panel's top-left corner stands, canvas pixels from the screen's: below the pause
// button and the clock of the stage's HUD, or below a screen's own panel.
constexpr float kLeft = 12.0f, kTop = 260.0f, kGap = 12.0f;
// Kept outside the overlay object because KeepTopClear is static: a screen can set it without
// knowing whether an overlay exists.
float topClear = 0.0f;
const engine::StaticReset resetTopClear([] { topClear = 0.0f; });

std::string Ms(double ms) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", ms);
    return b;
}
}  // namespace

DeveloperOverlay::DeveloperOverlay(bool shown) : shown_(shown) {}

void DeveloperOverlay::KeepTopClear(float pixels) { topClear = std::max(pixels, 0.0f); }

// The graph holds a plain pointer to this overlay, so the panel must go with it.
DeveloperOverlay::~DeveloperOverlay() {
    if (GameObject* go = root_.get()) Destroy(go);
}

bool DeveloperOverlay::SetShown(bool shown) {
    // Only showing is checked; hiding has to work after the account has signed out.
    if (shown && !DeveloperTools::Available()) return false;
    shown_ = shown;
    if (GameObject* go = root_.get()) go->SetActive(shown);
    return true;
}

void DeveloperOverlay::BeginFrame() {
    // The frame before this one is complete now: into the graph with it.
    history_[static_cast<size_t>(next_)] = Engine::LastFrameTimes();
    // Goes into the same slot as the split, before next_ moves on, so both arrays share one index.
    realDelta_[static_cast<size_t>(next_)] = Time::unscaledDeltaTime;
    next_ = (next_ + 1) % kGraphFrames;
    count_ = std::min(count_ + 1, kGraphFrames);
    if (Input::GetKeyDown(KeyCode::F3)) SetShown(!shown_);
    if (shown_ && !DeveloperTools::Available()) SetShown(false);  // signed out of the developer account
}

void DeveloperOverlay::EndFrame() {
    if (!shown_) return;
    if (!root_.get()) Build();
    // Checked each shown frame because a screen may call KeepTopClear at any time. With 710 pixels
    // kept clear the panel's top stands at 722 instead of 260.
    if (GameObject* panel = panel_.get())
        if (auto* rt = panel->GetComponent<RectTransform>()) {
            const Vector2 at{kLeft, -std::max(kTop, topClear + kGap)};
            if (rt->anchoredPosition != at) rt->SetAnchoredPosition(at);
        }
    // The text is renewed on every 15th frame so that the figures can be read, and at once while
    // it is still empty.
    if (Time::frameCount % 15 == 0 || !text_ || text_->text.empty()) Refresh();
}

OverlayFigures DeveloperOverlay::Collect() const {
    OverlayFigures f;
    double seconds = 0.0;
    // Slots fill from 0 upward, so the first count_ are the valid ones both before and after the
    // ring wraps. 120 frames that took 2 seconds together give 60 fps.
    for (int i = 0; i < count_; ++i) seconds += realDelta_[static_cast<size_t>(i)];
    f.fps = seconds > 0.0 ? count_ / seconds : 0.0;
    f.frame = Engine::LastFrameTimes();
    f.flowState = ToString(GameManager::gameState());
    f.stageState = ToString(StageManager::state);
    f.playState = ToString(PlayStateManager::instance().currentPlayState());
    f.status = StatusLine::text();
    f.objects = static_cast<int>(World::AllObjects().size());
    const Physics2D::WorldCounts counts = Physics2D::Counts();
    f.bodies = Physics2D::BodyCount();
    f.contacts = counts.contacts;
    f.touching = counts.touching;
    if (ObjectPool* pool = ObjectPool::current()) {
        f.poolObjects = static_cast<int>(pool->spawnedObjects.size());
        // Objects handed out are those spawned less those waiting: 40 spawned with 12 waiting
        // gives 28 in use.
        f.poolInUse = f.poolObjects - static_cast<int>(pool->waitingCount());
    } else {
        f.poolObjects = f.poolInUse = -1;
    }
    return f;
}

std::string DeveloperOverlay::Describe(const OverlayFigures& f) {
    char fps[32];
    std::snprintf(fps, sizeof fps, "%.0f", f.fps);
    std::string s = std::string(fps) + " fps, frame " + Ms(f.frame.total) + " ms\n";
    s += "game " + Ms(f.frame.game()) + "  physics " + Ms(f.frame.physics) + "  layout " + Ms(f.frame.uiLayout) +
         "  drawing " + Ms(f.frame.render) + "\n";
    s += "flow " + f.flowState + ", stage " + f.stageState + ", play " + f.playState + "\n";
    s += "status: " + (f.status.empty() ? std::string("-") : f.status) + "\n";
    s += "objects " + std::to_string(f.objects) + ", bodies " + std::to_string(f.bodies) + ", contacts " +
         std::to_string(f.contacts) + " (" + std::to_string(f.touching) + " touching)\n";
    s += f.poolObjects < 0 ? std::string("pool: none")
                           : "pool " + std::to_string(f.poolInUse) + " of " + std::to_string(f.poolObjects) + " in use";
    return s;
}

void DeveloperOverlay::Build() {
    GameObject* root = CreateGameObject("DeveloperOverlay");
    // Keeps the panel through scene changes; the map lab also relies on this mark to leave it out
    // of the objects it clears.
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 32000;
    root->AddComponent<RectTransform>();
    GameObject* panel = CreateGameObject("Panel", &root->transform());
    // The children are stacked by hand inside these 700 by 520 pixels: text from 12 to 312, graph
    // from 316 to 466, legend from 472 to 512. Changing one height means moving those below it.
    devtools::PlaceTopLeft(panel, {kLeft, -std::max(kTop, topClear + kGap)}, {700, 520});
    panel_.Reset(panel);
    auto* back = panel->AddComponent<Image>();
    back->color = Color{0.0f, 0.0f, 0.0f, 0.72f};
    back->raycastTarget = false;
    GameObject* text = CreateGameObject("Figures", &panel->transform());
    devtools::PlaceTopLeft(text, {16, -12}, {668, 300});
    text_ = text->AddComponent<Text>();
    text_->fontSize = 26.0f;
    text_->color = Color::white();
    GameObject* graph = CreateGameObject("FrameGraph", &panel->transform());
    devtools::PlaceTopLeft(graph, {16, -316}, {668, 150});
    graph->AddComponent<FrameGraph>()->overlay = this;
    GameObject* legend = CreateGameObject("Legend", &panel->transform());
    devtools::PlaceTopLeft(legend, {16, -472}, {668, 40});
    auto* key = legend->AddComponent<Text>();
    key->fontSize = 22.0f;
    key->color = Color{0.85f, 0.85f, 0.85f, 1.0f};
    key->text = "graph, bottom up: game (green), physics (blue), layout (yellow), drawing (red)";
    root_.Reset(root);
    root->SetActive(shown_);
}

void DeveloperOverlay::Refresh() {
    // text_ is a plain pointer into the panel, so it may be used only while the root still stands.
    if (!text_ || !root_.get()) return;
    text_->text = Describe(Collect());
}
