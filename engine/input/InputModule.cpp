/*
 * Translates SDL's events into Input's injection calls once per frame, then has Input apply the
 * whole queue. BeginFrame sets the order: it brings the platform's text input in line with what
 * Input asks for, shows each polled event to the hooks and then translates it, rechecks whether
 * the application is away, and ends with Input::ProcessEvents. Headless, or without SDL video,
 * only that last step runs. Hooks, finger numbers, open controllers and away flags sit in one
 * ModuleState reached through M(), shared by the static functions and the module object.
 */
#include "engine/input/InputModule.h"

#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/input/Input.h"
#include "engine/render/Draw.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Lives as long as the process, not the module: hooks can be added before an InputModule is
// constructed and stay after it is destroyed.
struct ModuleState {
    std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> hooks;
    // Only counts up, so a removed hook's id is not handed out again.
    int nextHook = 1;
    std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to our small numbers
    bool textInputOn = false;
    // The field's rectangle last passed to SDL, in canvas pixels; SyncTextInput compares with it
    // to see whether the field moved.
    Rect textRect;
    std::map<SDL_JoystickID, SDL_GameController*> pads;  // open game controllers by instance id
    // Set only when the controller subsystem started, so that the destructor quits exactly what
    // the constructor began.
    bool padsStarted = false;
    // Why the application is away, if it is: the game pauses and goes quiet while any holds.
    bool unfocused = false, minimised = false, hidden = false, background = false, covered = false;
    // The combined answer last reported; UpdateAway compares with it so that two reasons
    // overlapping give one pause, not two.
    bool away = false;
};
ModuleState& M() {
    static ModuleState s;
    return s;
}

KeyCode FromSdl(SDL_Keycode k) {
    // The offsets work because letters, digits and F keys each run without gaps in both SDL's
    // codes and KeyCode: SDLK_c is 2 past SDLK_a, and A + 2 is C. A key inserted inside one of
    // these runs in KeyCode would shift the rest.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        // Translate drops keys that come out as None, so they never reach the queue.
        default: return KeyCode::None;
    }
}

// Returns false and leaves out untouched for a button the game has no name for; read out only
// after a true answer.
bool PadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
        default: return false;
    }
}

// SDL's axes run -32768..32767 with y down; Input's run -1..1 with y up.
void TranslatePadAxis(const SDL_ControllerAxisEvent& a) {
    // Full positive travel, 32767, becomes exactly 1. Triggers rest at 0 and only go up, so the
    // same division serves them; just the two Y axes change sign: a stick pushed away reads
    // -32767, so v is -1 and 1 is injected.
    const float v = static_cast<float>(a.value) / 32767.0f;
    switch (a.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: Input::InjectGamepadAxis(GamepadAxis::LeftX, v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: Input::InjectGamepadAxis(GamepadAxis::LeftY, -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: Input::InjectGamepadAxis(GamepadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: Input::InjectGamepadAxis(GamepadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::InjectGamepadAxis(GamepadAxis::RightTrigger, v); break;
        default: break;
    }
}

// A controller pulled out mid-press must not leave its buttons held or its stick pushed.
void ReleasePad() {
    // Input keeps one merged set of buttons and axes for all controllers, so it is that merged
    // state which is released here. The releases go through the queue and take effect with the
    // frame's other events.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (Input::GetGamepadButton(static_cast<GamepadButton>(b))) Input::InjectGamepadButton(static_cast<GamepadButton>(b), false);
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) Input::InjectGamepadAxis(static_cast<GamepadAxis>(a), 0.0f);
}

// Mouse positions come in the window's units; the screen is drawn in pixels, which a dense
// display (a phone, the browser on one) has more of.
Vector2 WindowToInterface(float x, float y) {
    // The scale stays 1 when no window has the mouse or a size is still zero. In a window 400
    // units wide drawn 800 pixels wide, scaleX is 2 and x = 100 becomes pixel 200.
    float scaleX = 1.0f, scaleY = 1.0f;
    if (SDL_Window* window = SDL_GetMouseFocus()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // A zero window size would divide by zero, and a zero screen size would fold every
        // position onto the origin.
        if (w > 0 && h > 0 && Screen::width() > 0 && Screen::height() > 0) {
            scaleX = static_cast<float>(Screen::width()) / static_cast<float>(w);
            scaleY = static_cast<float>(Screen::height()) / static_cast<float>(h);
        }
    }
    return CanvasSpace::FromDrawCanvas(Draw::WindowToCanvas({x * scaleX, y * scaleY}));
}

// For positions already in drawn pixels, which must not be scaled a second time.
Vector2 PixelToInterface(float x, float y) { return CanvasSpace::FromDrawCanvas(Draw::WindowToCanvas({x, y})); }

// A finger's position is a fraction of the window, so of the drawn screen too.
Vector2 FingerToInterface(const SDL_TouchFingerEvent& f) {
    // With a screen 1080 pixels wide, f.x = 0.5 is pixel 540.
    return PixelToInterface(f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height()));
}

// Gives a finger its small number, kept until the finger lifts. Without allocate an unknown finger
// gets -2, which is neither a finger (0 and up) nor the mouse (-1); callers test for n >= 0.
int FingerNumber(SDL_FingerID id, bool allocate) {
    auto& fingers = M().fingers;
    if (const auto it = fingers.find(id); it != fingers.end()) return it->second;
    if (!allocate) return -2;
    int n = 0;
    // Tries 0, 1, 2 and so on until no finger holds the number. With 0 and 2 in use, 0 is found
    // taken, 1 is not, and the break leaves n at 1 before the loop can raise it.
    for (bool taken = true; taken; ++n) {
        taken = false;
        for (const auto& [sdlId, number] : fingers) taken |= number == n;
        if (!taken) break;
    }
    fingers[id] = n;
    return n;
}

// The window lost its focus, was minimised or hidden (a browser tab), or the phone sent the app
// to the background: any of them pauses the stage and silences the sound, once; all of them
// over, the sound comes back (the stage stays behind its pause pop-up).
void UpdateAway() {
    ModuleState& m = M();
    const bool away = m.unfocused || m.minimised || m.hidden || m.background || m.covered;
    // Nothing is sent unless the combined answer changed, so this may be called as often as
    // wanted: minimising a window that has already lost focus sends no second pause.
    if (away == m.away) return;
    m.away = away;
    // With the frame's input, so that a kept run has its pauses where they came.
    Input::InjectApplicationPause(away);
}

void TranslateWindow(const SDL_WindowEvent& w) {
    ModuleState& m = M();
    switch (w.event) {
        // The loop starts at 1 to skip KeyCode::None. The releases are queued, so these keys come
        // up in the coming input step like ordinary ones.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys held while the window lost focus would never see their release.
            for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
                if (Input::GetKey(static_cast<KeyCode>(k))) Input::InjectKeyUp(static_cast<KeyCode>(k));
            m.unfocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m.unfocused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: m.minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back straight to maximised, so either event ends the
        // minimised state.
        case SDL_WINDOWEVENT_MAXIMIZED: m.minimised = false; break;
        case SDL_WINDOWEVENT_HIDDEN: m.hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN: m.hidden = false; break;
        // Other window events, such as a resize, change none of the flags, so there is nothing to
        // recheck.
        default: return;
    }
    UpdateAway();
}

// One SDL event into the input queue. SDL gives composition cursors in characters, which is
// what Input keeps too.
void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Engine::Quit(0); break;
        case SDL_APP_WILLENTERBACKGROUND:
            M().background = true;
            UpdateAway();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            M().background = false;
            UpdateAway();
            break;
        case SDL_KEYDOWN:
            if (const KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) Input::InjectKeyDown(k, e.key.repeat != 0);
            break;
        case SDL_KEYUP:
            if (const KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) Input::InjectKeyUp(k);
            break;
        case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
        case SDL_TEXTEDITING: Input::InjectComposition(e.edit.text, e.edit.start); break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are
            // skipped here and below, or each tap would arrive twice: once as a finger and once as
            // the mouse.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerDown(WindowToInterface(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), -1);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerUp(WindowToInterface(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), -1);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::InjectPointerMove(WindowToInterface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), -1);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                int x = 0, y = 0;
                // The scroll position is asked from SDL's mouse state, which uses the same window
                // units as the motion events, so it takes the same conversion.
                SDL_GetMouseState(&x, &y);
                // With the direction flipped (natural scrolling) SDL gives the opposite sign;
                // multiplying by -1 restores the usual one, so y = -1 becomes 1.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::InjectScroll(WindowToInterface(static_cast<float>(x), static_cast<float>(y)),
                                    {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            }
            break;
        // Only a finger going down gets a new number. Moves and lifts of a finger whose press was
        // not seen find none and are dropped.
        case SDL_FINGERDOWN: Input::InjectPointerDown(FingerToInterface(e.tfinger), FingerNumber(e.tfinger.fingerId, true)); break;
        case SDL_FINGERMOTION:
            if (const int n = FingerNumber(e.tfinger.fingerId, false); n >= 0)
                Input::InjectPointerMove(FingerToInterface(e.tfinger), n);
            break;
        case SDL_FINGERUP:
            if (const int n = FingerNumber(e.tfinger.fingerId, false); n >= 0) {
                Input::InjectPointerUp(FingerToInterface(e.tfinger), n);
                // Forgotten only after the Up was queued under its number; the next finger down
                // may then take that number again.
                M().fingers.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is the instance
            // id. The map is therefore keyed by the instance id, taken from the opened controller.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts opens of the same controller, so closing here only gives back the
                // extra one and the stored pointer stays valid.
                if (M().pads.count(id))
                    SDL_GameControllerClose(pad);  // SDL reports pads present at start twice
                else
                    M().pads[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Controllers that were not opened here are ignored, so their removal releases
            // nothing.
            if (const auto it = M().pads.find(e.cdevice.which); it != M().pads.end()) {
                SDL_GameControllerClose(it->second);
                M().pads.erase(it);
                ReleasePad();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (GamepadButton b; PadButton(e.cbutton.button, b)) Input::InjectGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: TranslatePadAxis(e.caxis); break;
        case SDL_WINDOWEVENT: TranslateWindow(e.window); break;
        default: break;
    }
}

// The platform's text input follows what the focused field asked for.
void SyncTextInput() {
    ModuleState& m = M();
    const bool want = Input::textInputActive();
    if (want) {
        const Rect r = Input::textInputRect();
        // SDL hears of the rectangle when text input starts or the field moves, not on every
        // frame.
        if (!m.textInputOn || r.x != m.textRect.x || r.y != m.textRect.y || r.width != m.textRect.width ||
            r.height != m.textRect.height) {
            // The canvas has y up and SDL's rectangle starts at its top left, so a takes the left
            // edge with yMax and b the right edge with y. A field at y = 100, 40 high, has its top
            // at 140.
            const Vector2 a = Draw::CanvasToWindow(CanvasSpace::ToDrawCanvas({r.x, r.yMax()}));
            const Vector2 b = Draw::CanvasToWindow(CanvasSpace::ToDrawCanvas({r.xMax(), r.y}));
            SDL_Rect sr{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
            SDL_SetTextInputRect(&sr);
            m.textRect = r;
        }
        // Started after the rectangle is set, so the input method already knows the field's place
        // when it opens.
        if (!m.textInputOn) SDL_StartTextInput();
    } else if (m.textInputOn) {
        SDL_StopTextInput();
    }
    m.textInputOn = want;
}
}  // namespace

InputModule::InputModule() {
    // Set before the headless check, because injected pauses must reach the engine in headless
    // runs too.
    Input::SetApplicationPauseHandler([](bool paused) { Engine::SetApplicationPaused(paused); });
    // Desktop SDL starts with text input on; the interface turns it on when a field is focused.
    if (!Engine::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_StopTextInput();
        // Game controllers announce themselves (those already plugged in too) as added devices.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            M().padsStarted = true;
        else
            Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
    }
}

InputModule::~InputModule() {
    ModuleState& m = M();
    // The controllers are closed before their subsystem quits, as their handles do not outlive it.
    for (const auto& [id, pad] : m.pads) SDL_GameControllerClose(pad);
    m.pads.clear();
    if (m.padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The state outlives this module, so it is put back for an InputModule constructed later.
    m.padsStarted = false;
}

void InputModule::BeginFrame() {
    if (!Engine::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) {
        SyncTextInput();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Walks a copy, so that a hook may add or remove hooks while it runs. Such a change
            // counts from the next event on; a hook removed during this event may still see it.
            const auto hooks = M().hooks;
            for (const auto& [id, hook] : hooks) hook(e);
            Translate(e);
        }
        // Picks up SetCoveredByHost, which only sets its flag and has no event of its own.
        UpdateAway();
    }
    // Comes after the polling, so that events which arrived before this frame act in this frame
    // and not one later.
    Input::ProcessEvents();
}

int InputModule::AddEventHook(std::function<void(const SDL_Event&)> hook) {
    const int id = M().nextHook++;
    M().hooks.emplace_back(id, std::move(hook));
    return id;
}

void InputModule::SetCoveredByHost(bool covered) { M().covered = covered; }

void InputModule::RemoveEventHook(int id) {
    std::erase_if(M().hooks, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
