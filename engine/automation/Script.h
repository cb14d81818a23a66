#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class GameObject;

/// Conditions a script can wait for with `wait until NAME ARGS...`. The engine brings "shown",
/// "hidden", "count" and "scene"; game code adds its own (a flow state, a stage state) with
/// Register, at start-up, before scripts are read.
namespace WaitConditions {
using Predicate = std::function<bool()>;
/// Makes the test from the step's arguments; on bad arguments sets error and returns null.
using Factory = std::function<Predicate(const std::vector<std::string>& args, std::string& error)>;
bool Register(const std::string& name, Factory factory);
void Unregister(const std::string& name);
bool Has(const std::string& name);
std::vector<std::string> Names();
/// Null with error set for an unknown name or bad arguments.
Predicate Make(const std::string& name, const std::vector<std::string>& args, std::string& error);
}  // namespace WaitConditions

/// A script that cannot be read: names the file, the line and what is wrong.
struct ScriptError : std::runtime_error {
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

/// What a script line does; `wait` reads as one of three by its words.
enum class ScriptVerb {
    Tap,
    Drag,
    Hold,
    Release,
    Key,
    Type,
    WaitFrames,   // wait N frames
    WaitSeconds,  // wait S seconds, of game time
    WaitUntil,    // wait until CONDITION ARGS... [timeout S]
    WaitFor,
    Screenshot,
    Quit,
};

/// One line of a script, read once when the script is loaded.
struct ScriptStep {
    int line = 0;
    std::string text;  ///< the line as written, trimmed
    ScriptVerb verb = ScriptVerb::Quit;
    std::vector<std::string> args;  ///< the words after the verb, as written
    /// tap, hold, drag, waitfor: the object's name or path; type: the text; screenshot: the file;
    /// wait until: the condition's name.
    std::string target;
    std::vector<std::string> conditionArgs;  ///< wait until: the condition's words, without the timeout
    Vector2 delta{};                         ///< drag: the move in canvas pixels (y up)
    /// drag: its duration; wait S seconds: S; waitfor and wait until: the timeout.
    double seconds = 0.0;
    int count = 0;  ///< wait N frames: N; quit: the exit status
    KeyCode key = KeyCode::None;
};

/// Runs an automation script, one step a line, through the same input path as a player:
///   tap NAME_OR_PATH          press and release on an object's centre
///   drag NAME DX DY SECONDS   press on it, move by (DX, DY) canvas pixels (y up) over game time, release
///   hold NAME / release       press and keep holding / let go
///   key NAME                  press a key (Escape is the back key)
///   type TEXT                 type into the focused text field
///   wait N frames | wait S seconds (game time; fails if it has not passed within 2 S + 30 s of
///   real time, as while the game stands paused) | wait until CONDITION ARGS... [timeout S]
///   waitfor NAME [TIMEOUT_S]  until the object is shown (10 s by default)
///   screenshot FILE           save the frame as a PNG
///   quit STATUS               stop the game with an exit status
///   # comment
/// A name with a slash is a path from a root object ("Canvas/Panel/OkButton"). A step that
/// cannot be done stops the script: the message names the file, the line and the step, and the
/// game exits with status 1. At the end of the script a headless run quits with status 0; a
/// windowed one goes on.
///
/// Install it before the input module, so what it injects is seen in the same frame.
class ScriptRunner : public EngineModule {
public:
    /// Reads a script; throws ScriptError for unknown steps or bad arguments.
    static std::vector<ScriptStep> Parse(const std::string& text, const std::string& fileName);
    /// Reads a script file; throws ScriptError when it is missing or wrong.
    static std::unique_ptr<ScriptRunner> Load(const std::string& path);

    ScriptRunner(std::vector<ScriptStep> steps, std::string fileName);
    void BeginFrame() override;

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    /// The failure message, empty when none.
    const std::string& error() const { return error_; }
    /// The pointer id the script presses with.
    static constexpr int kPointerId = 7;

private:
    /// Runs the current step; true when it is done and the next may start this frame.
    bool Step(const ScriptStep& s);
    bool Press(const ScriptStep& s);
    bool Drag(const ScriptStep& s);
    bool TypeText(const ScriptStep& s);
    bool WaitUntil(const ScriptStep& s, bool first);
    bool WaitSeconds(const ScriptStep& s, bool first);
    bool WaitFor(const ScriptStep& s, bool first);
    bool SaveScreenshot(const ScriptStep& s);
    bool QuitScript(const ScriptStep& s);
    void Fail(const ScriptStep& s, const std::string& why);
    /// Lifts the finger a `hold` left down, if any: a later press, drag, failure or quit.
    void LetGoOfHold();
    /// Finds a shown target and the point to press it at (into from_); fails the step otherwise.
    bool AimAt(const ScriptStep& s, const std::string& target);
    void Next();

    std::vector<ScriptStep> steps_;
    std::string file_;
    size_t index_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    std::string error_;

    // The step in progress.
    bool started_ = false;
    int framesLeft_ = 0;
    double timeLeft_ = 0.0;
    double realElapsed_ = 0.0;  // real time spent in a wait of game time
    double timeout_ = 0.0;
    WaitConditions::Predicate predicate_;
    Vector2 from_{}, to_{};
    double duration_ = 0.0, elapsed_ = 0.0;
    int phase_ = 0;
    bool holding_ = false;
    Vector2 holdAt_{};
};

/// The object a script names: a plain name (the first active object so named) or a path from
/// a root object. Null when there is none that is active.
GameObject* FindScriptTarget(const std::string& nameOrPath);

}  // namespace engine
