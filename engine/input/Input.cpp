/*
 * Queues raw input events and turns them, one batch per frame, into state that game code polls.
 * The Inject functions only append to a queue; ProcessEvents clears the previous frame's edges,
 * shows the batch to the optional filter and applies it in order. Held state lasts across frames,
 * while down and up flags, presses, scroll, actions and typed text go at the next ProcessEvents,
 * so it has to run once per frame, before the readers.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/StaticReset.h"

namespace engine {
namespace {

using QueuedEvent = Input::Event;

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

struct InputState {
    std::vector<QueuedEvent> queue;
    std::vector<QueuedEvent> nextFrame;  // key releases of InjectKey presses

    // held follows a key from press to release; down and up mark a change within the current
    // batch. A press and release in one batch set both down and up and leave held false.
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
    std::vector<KeyCode> presses;

    static constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
    std::array<bool, kPadButtons> padHeld{};
    std::array<bool, kPadButtons> padDown{};
    std::array<bool, kPadButtons> padUp{};
    std::array<float, static_cast<int>(GamepadAxis::Count)> padAxes{};

    Vector2 mousePosition{CanvasSpace::kWidth * 0.5f, CanvasSpace::kHeight * 0.5f};
    int primaryPointer = -2;  // the pointer that drives the "mouse" (-2: none held)
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vector2 scroll;

    std::vector<Touch> touches;
    std::vector<PointerAction> actions;

    std::string inputString;
    // Outlives the frame, unlike inputString: it stays until committed text, a newer composition,
    // StopTextInput or Clear ends it.
    std::string composition;
    int compositionCursor = 0;
    bool textInput = false;
    Rect textRect;
    // Changes on a pointer press, a key press, a pad button press or an axis beyond 0.5; pointer
    // moves, scrolling and releases leave it alone.
    InputDevice lastDevice = InputDevice::None;
    Input::EventFilter filter;
    std::function<void(bool)> appPause;
};
InputState& S() {
    static InputState s;
    return s;
}
// Clear carries the filter over, so a full reset has to remove it separately.
const StaticReset resetInput([] {
    Input::Clear();
    Input::SetEventFilter(nullptr);
});

// Maps values outside 1 to kKeyCount - 1 to slot 0, which stands for no key. Apply ignores slot 0,
// so it is never set, and array lookups stay in bounds for an arbitrary KeyCode.
int KeyIndex(KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount ? i : 0;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count
// as 1.
int CodePointCount(const std::string& s) {
    int n = 0;
    for (const unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Push(QueuedEvent e) { S().queue.push_back(std::move(e)); }

Touch* FindTouch(int id) {
    for (Touch& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void ApplyPointer(const QueuedEvent& e) {
    InputState& s = S();
    PointerAction a;
    a.pointerId = e.pointerId;
    a.position = e.position;
    // Taken before the release branch resets primaryPointer to -2; otherwise the lift of the
    // primary finger would not update mousePosition below.
    const bool wasPrimary = s.primaryPointer == e.pointerId;
    if (e.kind == QueuedEvent::PointerDown) {
        a.kind = PointerAction::Down;
        s.lastDevice = InputDevice::Pointer;
        // The first pointer pressed owns the mouse until it is released. A second finger only adds
        // a touch, and does not take over when the first one lifts.
        if (s.primaryPointer == -2) {
            s.primaryPointer = e.pointerId;
            s.mouseHeld = true;
            s.mouseDown = true;
        }
        if (e.pointerId >= 0) {
            // An entry can still exist when the finger lifted and landed again within one batch.
            // Reusing it turns Ended back into Began, so the next ProcessEvents does not erase it.
            if (Touch* t = FindTouch(e.pointerId)) {
                t->position = e.position;
                t->phase = TouchPhase::Began;
            } else {
                s.touches.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
            }
        }
    } else if (e.kind == QueuedEvent::PointerMove) {
        a.kind = PointerAction::Move;
        if (Touch* t = FindTouch(e.pointerId)) {
            // Adds up over the batch: moves from x 100 to 110 and then to 125 leave a delta of 25.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
    } else {
        a.kind = PointerAction::Up;
        if (s.primaryPointer == e.pointerId) {
            s.primaryPointer = -2;
            s.mouseHeld = false;
            s.mouseUp = true;
        }
        if (Touch* t = FindTouch(e.pointerId)) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
        }
    }
    // The mouse reports where it is even without a button; a finger only while it is the
    // primary pointer (its release included).
    if (e.pointerId < 0 || wasPrimary || s.primaryPointer == e.pointerId) s.mousePosition = e.position;
    s.actions.push_back(a);
}

void Apply(const QueuedEvent& e) {
    InputState& s = S();
    switch (e.kind) {
        case QueuedEvent::PointerDown:
        case QueuedEvent::PointerMove:
        case QueuedEvent::PointerUp: ApplyPointer(e); break;
        case QueuedEvent::Scroll: {
            s.scroll += e.delta;
            PointerAction a;
            a.kind = PointerAction::Scroll;
            a.pointerId = -1;
            a.position = e.position;
            a.scrollDelta = e.delta;
            s.actions.push_back(a);
            break;
        }
        case QueuedEvent::KeyDown: {
            const int i = KeyIndex(e.key);
            if (!i) break;
            // A repeat, or a second press without a release, sets no down edge but still joins
            // presses.
            if (!e.repeat && !s.held[i]) s.down[i] = true;
            s.lastDevice = InputDevice::Keyboard;
            s.held[i] = true;
            s.presses.push_back(e.key);
            break;
        }
        case QueuedEvent::KeyUp: {
            const int i = KeyIndex(e.key);
            if (!i) break;
            if (s.held[i]) s.up[i] = true;
            s.held[i] = false;
            break;
        }
        case QueuedEvent::Text:
            s.inputString += e.text;
            s.composition.clear();
            s.compositionCursor = 0;
            break;
        case QueuedEvent::Composition:
            s.composition = e.text;
            // A negative cursor means the end of the text, counted in code points rather than
            // bytes.
            s.compositionCursor = e.cursor < 0 ? CodePointCount(e.text) : e.cursor;
            break;
        case QueuedEvent::PadButton: {
            // InjectGamepadButton drops out-of-range buttons before they are queued; this index
            // relies on that.
            const auto i = static_cast<size_t>(e.padIndex);
            if (e.padDown && !s.padHeld[i]) s.padDown[i] = true;
            if (e.padDown) s.lastDevice = InputDevice::Gamepad;
            if (!e.padDown && s.padHeld[i]) s.padUp[i] = true;
            s.padHeld[i] = e.padDown;
            break;
        }
        case QueuedEvent::PadAxis:
            s.padAxes[static_cast<size_t>(e.padIndex)] = e.padValue;
            if (std::abs(e.padValue) > 0.5f) s.lastDevice = InputDevice::Gamepad;
            break;
        case QueuedEvent::AppPause:
            // For this event padDown carries the paused flag. The handler runs inside
            // ProcessEvents, after the earlier events of the batch and before the later ones.
            if (s.appPause) s.appPause(e.padDown);
            break;
    }
}
}  // namespace

namespace Input {
bool GetKey(KeyCode key) { return S().held[KeyIndex(key)] && KeyIndex(key); }
bool GetKeyDown(KeyCode key) { return S().down[KeyIndex(key)] && KeyIndex(key); }
bool GetKeyUp(KeyCode key) { return S().up[KeyIndex(key)] && KeyIndex(key); }
bool anyKey() {
    return std::any_of(S().held.begin(), S().held.end(), [](bool b) { return b; });
}
bool anyKeyDown() {
    return std::any_of(S().down.begin(), S().down.end(), [](bool b) { return b; });
}
const std::vector<KeyCode>& keyPresses() { return S().presses; }
// Hides the press from later GetKeyDown calls this frame; GetKey and keyPresses still report it.
void UseKeyDown(KeyCode key) { S().down[KeyIndex(key)] = false; }
InputDevice lastDevice() { return S().lastDevice; }

namespace {
bool PadIndexOk(GamepadButton b) { return static_cast<int>(b) >= 0 && b < GamepadButton::Count; }
bool PadIndexOk(GamepadAxis a) { return static_cast<int>(a) >= 0 && a < GamepadAxis::Count; }
}  // namespace
bool GetGamepadButton(GamepadButton b) { return PadIndexOk(b) && S().padHeld[static_cast<size_t>(b)]; }
bool GetGamepadButtonDown(GamepadButton b) { return PadIndexOk(b) && S().padDown[static_cast<size_t>(b)]; }
bool GetGamepadButtonUp(GamepadButton b) { return PadIndexOk(b) && S().padUp[static_cast<size_t>(b)]; }
void UseGamepadButtonDown(GamepadButton b) {
    if (PadIndexOk(b)) S().padDown[static_cast<size_t>(b)] = false;
}
float GetGamepadAxis(GamepadAxis a) { return PadIndexOk(a) ? S().padAxes[static_cast<size_t>(a)] : 0.0f; }

Vector2 mousePosition() { return S().mousePosition; }
// Only button 0 exists, driven by the primary pointer, be it a finger or the mouse.
bool GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }
Vector2 mouseScrollDelta() { return S().scroll; }
int touchCount() { return static_cast<int>(S().touches.size()); }
Touch GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<PointerAction>& pointerActions() { return S().actions; }

const std::string& inputString() { return S().inputString; }
const std::string& compositionString() { return S().composition; }
int compositionCursor() { return S().compositionCursor; }
void StartTextInput(const Rect& canvasRect) {
    S().textInput = true;
    S().textRect = canvasRect;
}
// An unfinished composition is dropped, not committed to inputString.
void StopTextInput() {
    S().textInput = false;
    S().composition.clear();
    S().compositionCursor = 0;
}
bool textInputActive() { return S().textInput; }
Rect textInputRect() { return S().textRect; }

void InjectPointerDown(Vector2 p, int id) { Push({QueuedEvent::PointerDown, id, p}); }
void InjectPointerMove(Vector2 p, int id) { Push({QueuedEvent::PointerMove, id, p}); }
void InjectPointerUp(Vector2 p, int id) { Push({QueuedEvent::PointerUp, id, p}); }
void InjectScroll(Vector2 p, Vector2 delta) {
    QueuedEvent e{QueuedEvent::Scroll, -1, p};
    e.delta = delta;
    Push(e);
}
void InjectKeyDown(KeyCode key, bool repeat) {
    QueuedEvent e{QueuedEvent::KeyDown};
    e.key = key;
    e.repeat = repeat;
    Push(e);
}
void InjectKeyUp(KeyCode key) {
    QueuedEvent e{QueuedEvent::KeyUp};
    e.key = key;
    Push(e);
}
// The release waits in nextFrame, so the key is held for one frame: ProcessEvents applies the
// press in one call and the release in the next.
void InjectKey(KeyCode key) {
    InjectKeyDown(key);
    QueuedEvent up{QueuedEvent::KeyUp};
    up.key = key;
    S().nextFrame.push_back(up);
}
void InjectGamepadButton(GamepadButton button, bool down) {
    if (!PadIndexOk(button)) return;
    QueuedEvent e{QueuedEvent::PadButton};
    e.padIndex = static_cast<int>(button);
    e.padDown = down;
    Push(e);
}
void InjectGamepadAxis(GamepadAxis axis, float value) {
    if (!PadIndexOk(axis)) return;
    QueuedEvent e{QueuedEvent::PadAxis};
    e.padIndex = static_cast<int>(axis);
    e.padValue = std::clamp(value, -1.0f, 1.0f);
    Push(e);
}
void InjectText(const std::string& utf8) {
    QueuedEvent e{QueuedEvent::Text};
    e.text = utf8;
    Push(e);
}
void InjectApplicationPause(bool paused) {
    QueuedEvent e{QueuedEvent::AppPause};
    e.padDown = paused;
    Push(e);
}
void SetApplicationPauseHandler(std::function<void(bool)> handler) { S().appPause = std::move(handler); }

void InjectComposition(const std::string& utf8, int cursor) {
    QueuedEvent e{QueuedEvent::Composition};
    e.text = utf8;
    e.cursor = cursor;
    Push(e);
}

void ProcessEvents() {
    InputState& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.presses.clear();
    s.mouseDown = s.mouseUp = false;
    s.scroll = {};
    s.actions.clear();
    s.inputString.clear();
    // Fingers lifted last frame are gone; the rest stand still until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<QueuedEvent> events;
    // Events injected while the filter or the pause handler runs land in the emptied queue and
    // wait for the next call, so the loop below never sees its vector grow.
    events.swap(s.queue);
    // Releases go in ahead of whatever is injected before the next call. Tapping the same key with
    // InjectKey every frame therefore gives release, then press, and a new down edge each time.
    for (QueuedEvent& e : s.nextFrame) s.queue.push_back(std::move(e));
    s.nextFrame.clear();
    if (s.filter) {
        const Input::EventFilter filter = s.filter;  // it may remove itself
        filter(events);
    }
    for (const QueuedEvent& e : events) Apply(e);
}

void SetEventFilter(EventFilter filter) { S().filter = std::move(filter); }

// Lists what is held, without edges, touches or the mouse button. Keys start at 1 because slot 0
// stands for no key, and axes at 0 are left out because RestoreHeld zeroes them first.
Held HeldNow() {
    const InputState& s = S();
    Held held;
    for (int i = 1; i < kKeyCount; ++i)
        if (s.held[static_cast<size_t>(i)]) held.keys.push_back(static_cast<KeyCode>(i));
    for (int b = 0; b < InputState::kPadButtons; ++b)
        if (s.padHeld[static_cast<size_t>(b)]) held.padButtons.push_back(static_cast<GamepadButton>(b));
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
        if (s.padAxes[static_cast<size_t>(a)] != 0.0f) held.padAxes.emplace_back(static_cast<GamepadAxis>(a), s.padAxes[static_cast<size_t>(a)]);
    held.mousePosition = s.mousePosition;
    return held;
}

// Replaces keys, pad buttons and axes rather than merging, and leaves the down and up flags alone:
// a restored key reads as held but not as just pressed. Its later release still gives an up edge.
void RestoreHeld(const Held& held) {
    InputState& s = S();
    s.held.fill(false);
    s.padHeld.fill(false);
    s.padAxes.fill(0.0f);
    for (KeyCode k : held.keys)
        if (const int i = KeyIndex(k)) s.held[static_cast<size_t>(i)] = true;
    for (GamepadButton b : held.padButtons)
        if (PadIndexOk(b)) s.padHeld[static_cast<size_t>(b)] = true;
    for (const auto& [a, v] : held.padAxes)
        if (PadIndexOk(a)) s.padAxes[static_cast<size_t>(a)] = std::clamp(v, -1.0f, 1.0f);
    s.mousePosition = held.mousePosition;
}

// Drops queued events and deferred releases, and lets go of everything held without up edges. The
// filter and the pause handler are moved out first, because assigning a fresh InputState would
// destroy them.
void Clear() {
    // A focus loss drops the input, not whoever records or replays it, nor who hears of pauses.
    Input::EventFilter filter = std::move(S().filter);
    std::function<void(bool)> appPause = std::move(S().appPause);
    S() = InputState{};
    S().filter = std::move(filter);
    S().appPause = std::move(appPause);
}
}  // namespace Input

}  // namespace engine
