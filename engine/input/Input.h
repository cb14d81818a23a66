#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/CanvasSpace.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began,
                        Moved,
                        Stationary,
                        Ended,
                        Canceled };

/// One finger on the screen this frame.
struct Touch {
    int fingerId = 0;       ///< 0 for the first finger down, then the lowest free number
    Vector2 position;       ///< canvas pixels, y up
    Vector2 deltaPosition;  ///< moved since last frame, canvas pixels
    TouchPhase phase = TouchPhase::Began;
};

/// Buttons of a game controller, by place rather than by label: South is A on one pad and the
/// cross on another.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
/// Sticks and triggers of a game controller. Stick axes run from -1 to 1 with y up (pushing a
/// stick away from the player is positive), triggers from 0 to 1.
enum class GamepadAxis { LeftX,
                         LeftY,
                         RightX,
                         RightY,
                         LeftTrigger,
                         RightTrigger,
                         Count };

/// A pointer happening in arrival order; the interface routes these to widgets.
struct PointerAction {
    enum Kind { Down,
                Move,
                Up,
                Scroll };
    Kind kind = Down;
    /// -1 for the mouse, 0 and up for fingers (and injected pointers, which act as fingers).
    int pointerId = 0;
    Vector2 position;     ///< canvas pixels, y up
    Vector2 scrollDelta;  ///< wheel steps (Scroll only); y > 0 scrolls up
};

/// What the player touched last: the interface shows key or stick help by it.
enum class InputDevice { None,
                         Pointer,
                         Keyboard,
                         Gamepad };

/// Keys, pointer, touch and text for this frame. The input module fills it at the start of each
/// frame from SDL events (with a window) or from injected events (headless runs, the automation
/// driver, the demo bot); both paths feed the same queue, so the game cannot tell them apart.
namespace Input {
// Keys.
/// Held down now.
bool GetKey(KeyCode key);
/// Went down during this frame.
bool GetKeyDown(KeyCode key);
/// Came up during this frame.
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();
/// Keys pressed this frame in order, key repeats included (text fields use this).
const std::vector<KeyCode>& keyPresses();

/// Takes this frame's press of a key (or controller button) for one reader: GetKeyDown answers
/// false afterwards, so a key that pressed an interface button does not also act behind it.
void UseKeyDown(KeyCode key);
void UseGamepadButtonDown(GamepadButton button);
/// The device of the latest key press, controller press or stick push, or pointer press.
InputDevice lastDevice();

// Game controllers. Every connected controller feeds the same buttons and axes (a second pad
// simply adds its presses), as a phone game has one player.
bool GetGamepadButton(GamepadButton button);
bool GetGamepadButtonDown(GamepadButton button);
bool GetGamepadButtonUp(GamepadButton button);
/// The axis' latest value (0 when no controller is connected).
float GetGamepadAxis(GamepadAxis axis);

// Pointer. The mouse and the first finger both drive the "mouse" (as phones do).
/// Last known pointer position, canvas pixels, y up.
Vector2 mousePosition();
/// Button 0 only (the primary pointer).
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
/// Wheel movement this frame.
Vector2 mouseScrollDelta();
int touchCount();
Touch GetTouch(int index);
/// Every pointer happening of this frame, in order.
const std::vector<PointerAction>& pointerActions();

// Text.
/// Text committed this frame (UTF-8): typed characters, or a finished input-method syllable.
const std::string& inputString();
/// The input method's text being composed (not yet committed), and the cursor in it (code points).
const std::string& compositionString();
int compositionCursor();
/// Asks the platform for text input (shows the phone keyboard, enables the input method);
/// rect is the field's place in canvas pixels, for the candidate window.
void StartTextInput(const Rect& canvasRect);
void StopTextInput();
bool textInputActive();
/// The rectangle last given to StartTextInput.
Rect textInputRect();

// Injection: the same queue the window fills. Events take effect at the next frame's input step.
void InjectPointerDown(Vector2 canvasPos, int pointerId = 0);
void InjectPointerMove(Vector2 canvasPos, int pointerId = 0);
void InjectPointerUp(Vector2 canvasPos, int pointerId = 0);
void InjectScroll(Vector2 canvasPos, Vector2 delta);
void InjectKeyDown(KeyCode key, bool repeat = false);
void InjectKeyUp(KeyCode key);
/// A key press: down at the next frame, up the frame after.
void InjectKey(KeyCode key);
/// A controller button going down or up, and an axis moving (y up, as GetGamepadAxis reads).
void InjectGamepadButton(GamepadButton button, bool down);
void InjectGamepadAxis(GamepadAxis axis, float value);
/// Committed text, as if typed.
void InjectText(const std::string& utf8);
/// The application going to the background (true) or coming back: applied with the frame's
/// input (so a recorded run keeps it), through the handler the input module sets.
void InjectApplicationPause(bool paused);
void SetApplicationPauseHandler(std::function<void(bool)> handler);
/// The input method's composition (Korean syllables being assembled); empty text ends it.
void InjectComposition(const std::string& utf8, int cursor = -1);

/// One happening as the frame's input step applies it: what a recorded run keeps of its input.
struct Event {
    enum Kind { PointerDown,
                PointerMove,
                PointerUp,
                Scroll,
                KeyDown,
                KeyUp,
                Text,
                Composition,
                PadButton,
                PadAxis,
                AppPause };
    Kind kind = PointerDown;
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    KeyCode key = KeyCode::None;
    bool repeat = false;
    std::string text;
    int cursor = 0;
    int padIndex = 0;  ///< the button or axis
    bool padDown = false;
    float padValue = 0.0f;
};
/// Sees (and may replace) the events each frame's input step is about to apply, in order: a
/// recorder copies them, a replay swaps them for the recorded ones and keeps the live ones for
/// its own controls. Null removes it.
using EventFilter = std::function<void(std::vector<Event>& events)>;
void SetEventFilter(EventFilter filter);

/// What is held down between frames (keys, controller buttons and axes, the mouse's place),
/// so a recorded run starts from the same hands on the controls.
struct Held {
    std::vector<KeyCode> keys;
    std::vector<GamepadButton> padButtons;
    std::vector<std::pair<GamepadAxis, float>> padAxes;
    Vector2 mousePosition;
};
Held HeldNow();
/// Puts the held state back without any "went down this frame".
void RestoreHeld(const Held& held);

/// The frame's input step: forgets last frame's happenings and applies the queued events.
/// The input module calls it once per frame; tests without the module may call it themselves.
void ProcessEvents();
/// Drops every queued event and state (reset, focus loss).
void Clear();
}  // namespace Input

}  // namespace engine
