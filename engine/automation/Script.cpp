/*
 * Parses a plain-text script, one step per line, into a list of steps and plays them against the
 * running game by injecting pointer, key and text input. Parsing checks the whole text up front,
 * including the condition of a wait, so a malformed script throws before anything runs. BeginFrame
 * then advances the current step once a frame and goes straight on when it completes. The progress
 * fields are shared by the steps and set afresh as each begins, so one step runs at a time. A
 * failure stops the script, lifts a held pointer and quits with status 1.
 */
#include "engine/automation/Script.h"

#include <charconv>
#include <map>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {
constexpr double kDefaultWaitForTimeout = 10.0;
constexpr double kDefaultUntilTimeout = 30.0;
// Real seconds a `wait S seconds` may take beyond twice S before the script counts as stuck.
constexpr double kGameTimeWaitSlack = 30.0;

// A function-local static is built on first call, so conditions registered from static
// initialisers find the map whatever order the source files are initialised in.
std::map<std::string, WaitConditions::Factory>& Conditions() {
    static std::map<std::string, WaitConditions::Factory> m;
    return m;
}

// The whole string must be a number: "2.5" passes, while "2.5s" and an empty string fail. After a
// failure out may still hold the part that was read, so callers go by the result.
bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Starts at child itself, so an object counts as under itself; a null child gives false.
bool IsUnder(const GameObject* child, const GameObject* parent) {
    for (const Transform* t = child ? &child->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == parent) return true;
    return false;
}

// Built-in conditions.
const bool registeredBuiltIns = [] {
    // A factory checks its words once and returns a predicate, or sets error and returns null. The
    // predicate keeps the name and not a pointer, so each call looks the object up afresh and
    // copes with one that is created or destroyed while the script waits.
    WaitConditions::Register("shown", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        if (a.size() != 1) {
            error = "shown needs one object name";
            return nullptr;
        }
        const std::string n = a[0];
        return [n] { return UI::IsShown(FindScriptTarget(n)); };
    });
    WaitConditions::Register("hidden", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        if (a.size() != 1) {
            error = "hidden needs one object name";
            return nullptr;
        }
        const std::string n = a[0];
        return [n] { return !UI::IsShown(FindScriptTarget(n)); };
    });
    WaitConditions::Register("scene", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        if (a.size() != 1) {
            error = "scene needs a scene name";
            return nullptr;
        }
        const std::string n = a[0];
        // A scene change that is still pending keeps this false, so the next step does not act on
        // a scene about to go.
        return [n] { return World::ActiveSceneName() == n && !World::HasPendingScene(); };
    });
    // count NAME OP N: how many active objects bear the name.
    WaitConditions::Register("count", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        int n = 0;
        static const char* const ops[] = {">=", ">", "==", "<=", "<", "!="};
        // Words are split on spaces, so the operator needs them around it: "count Coin >= 3" gives
        // three arguments, while "count Coin>=3" gives one and is refused.
        if (a.size() != 3 || !ParseInt(a[2], n) || std::find(std::begin(ops), std::end(ops), a[1]) == std::end(ops)) {
            error = "count needs NAME OP NUMBER, with OP one of >= > == <= < !=";
            return nullptr;
        }
        const std::string name = a[0], op = a[1];
        return [name, op, n] {
            int c = 0;
            for (const GameObject* go : World::AllObjects())
                if (go->name == name && !go->isDestroyed() && go->activeInHierarchy()) ++c;
            if (op == ">=") return c >= n;
            if (op == ">") return c > n;
            if (op == "==") return c == n;
            if (op == "<=") return c <= n;
            if (op == "<") return c < n;
            return c != n;
        };
    });
    return true;
}();
}  // namespace

namespace WaitConditions {
bool Register(const std::string& name, Factory factory) {
    Conditions()[name] = std::move(factory);
    return true;
}
void Unregister(const std::string& name) { Conditions().erase(name); }
bool Has(const std::string& name) { return Conditions().count(name) != 0; }
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& [n, f] : Conditions()) out.push_back(n);
    return out;
}
// A null result comes with a non-empty error, filled in here when the factory gave none, so
// callers can report it as it is. The known names are listed in the map's sorted order.
Predicate Make(const std::string& name, const std::vector<std::string>& args, std::string& error) {
    const auto it = Conditions().find(name);
    if (it == Conditions().end()) {
        std::string known;
        for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
        error = "no condition named \"" + name + "\" (known: " + known + ")";
        return nullptr;
    }
    Predicate p = it->second(args, error);
    if (!p && error.empty()) error = "bad arguments for " + name;
    return p;
}
}  // namespace WaitConditions

// A plain name is left to GameObject::Find. A path such as "Menu/Panel/Play" is cut at its first
// slash: active root objects named "Menu" are tried in turn, and "Panel/Play" is looked up beneath
// each. When several roots share the name, one whose child is missing or inactive is passed over
// and the search goes on.
GameObject* FindScriptTarget(const std::string& nameOrPath) {
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string::npos) return GameObject::Find(nameOrPath);
    const std::string first = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
    for (GameObject* go : World::AllObjects()) {
        if (go->isDestroyed() || go->transform().parent() || go->name != first || !go->activeInHierarchy()) continue;
        if (Transform* t = go->transform().Find(rest); t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

namespace {
[[noreturn]] void Refuse(const std::string& fileName, int lineNo, const std::string& line, const std::string& why) {
    throw ScriptError(fileName + ":" + std::to_string(lineNo) + ": \"" + line + "\": " + why);
}

// wait until CONDITION ARGS... [timeout S]: the condition is made here only to check its words;
// the step makes its own when it starts.
void ReadWaitUntil(ScriptStep& s, const std::function<void(const std::string&)>& bad) {
    // For example, "until count Coin >= 3 timeout 5" leaves six words after "until". The last but
    // one is "timeout", so 5 becomes the limit and both are cut off; "count" is then the condition
    // and "Coin", ">=" and "3" are its arguments.
    std::vector<std::string> cargs(s.args.begin() + 1, s.args.end());
    s.seconds = kDefaultUntilTimeout;
    if (cargs.size() >= 2 && cargs[cargs.size() - 2] == "timeout") {
        if (!ParseDouble(cargs.back(), s.seconds) || s.seconds <= 0) bad("the timeout must be a number of seconds above 0");
        cargs.resize(cargs.size() - 2);
    }
    if (cargs.empty()) bad("wait until needs a condition");
    s.target = cargs[0];
    s.conditionArgs.assign(cargs.begin() + 1, cargs.end());
    std::string error;
    if (!WaitConditions::Make(s.target, s.conditionArgs, error)) bad(error);
}

// wait N frames | wait S seconds | wait until ...
void ReadWait(ScriptStep& s, const std::function<void(const std::string&)>& bad) {
    // The callback bad throws, and the parsing here and in ReadWaitUntil counts on it, since
    // nothing returns after a failed check. A unit is required, so "wait 5" is refused, and 0 is
    // allowed for both frames and seconds.
    const auto& a = s.args;
    if (a.size() >= 1 && a[0] == "until") {
        s.verb = ScriptVerb::WaitUntil;
        ReadWaitUntil(s, bad);
    } else if (a.size() == 2 && (a[1] == "frames" || a[1] == "frame")) {
        s.verb = ScriptVerb::WaitFrames;
        if (!ParseInt(a[0], s.count) || s.count < 0) bad("\"" + a[0] + "\" is not a whole number of frames");
    } else if (a.size() == 2 && (a[1] == "seconds" || a[1] == "second" || a[1] == "s")) {
        s.verb = ScriptVerb::WaitSeconds;
        if (!ParseDouble(a[0], s.seconds) || s.seconds < 0) bad("\"" + a[0] + "\" is not a number of seconds");
    } else {
        bad("wait needs N frames, S seconds or until CONDITION");
    }
}

// One line (not blank, not a comment) into its step; throws ScriptError naming the file and the line.
ScriptStep ReadStep(const std::string& line, int lineNo, const std::string& fileName) {
    ScriptStep s;
    s.line = lineNo;
    s.text = line;
    const size_t space = line.find_first_of(" \t");
    const std::string verb = line.substr(0, space);
    // The spacing inside rest is kept for type and screenshot, which use it whole, while args
    // holds the separate words. Two spaces in the middle of a typed text are therefore both typed.
    const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
    s.args = Words(rest);
    const auto bad = [&](const std::string& why) { Refuse(fileName, lineNo, line, why); };
    const auto& a = s.args;
    if (verb == "tap" || verb == "hold") {
        s.verb = verb == "tap" ? ScriptVerb::Tap : ScriptVerb::Hold;
        if (a.size() != 1) bad(verb + " needs one object name or path");
        s.target = a[0];
    } else if (verb == "release") {
        s.verb = ScriptVerb::Release;
        if (!a.empty()) bad("release takes nothing");
    } else if (verb == "drag") {
        s.verb = ScriptVerb::Drag;
        if (a.size() != 4) bad("drag needs NAME DX DY SECONDS");
        double d[3] = {};
        // Arguments 1 to 3 go to d[0] to d[2]: "drag Knob 120 -40 0.5" moves by (120, -40) in half
        // a second.
        for (size_t i = 1; i < 4; ++i)
            if (!ParseDouble(a[i], d[i - 1])) bad("\"" + a[i] + "\" is not a number");
        if (d[2] < 0) bad("the drag time cannot be negative");
        s.target = a[0];
        s.delta = Vector2{static_cast<float>(d[0]), static_cast<float>(d[1])};
        s.seconds = d[2];
    } else if (verb == "key") {
        s.verb = ScriptVerb::Key;
        if (a.size() != 1) bad("key needs one key name");
        s.key = KeyCodeFromName(a[0]);
        if (s.key == KeyCode::None) bad("no key named \"" + a[0] + "\"");
    } else if (verb == "type" || verb == "screenshot") {
        s.verb = verb == "type" ? ScriptVerb::Type : ScriptVerb::Screenshot;
        if (rest.empty()) bad(verb == "type" ? "type needs the text to type" : "screenshot needs a file name");
        s.target = rest;
    } else if (verb == "wait") {
        ReadWait(s, bad);
    } else if (verb == "waitfor") {
        s.verb = ScriptVerb::WaitFor;
        if (a.empty() || a.size() > 2) bad("waitfor needs NAME [TIMEOUT_S]");
        s.target = a[0];
        s.seconds = kDefaultWaitForTimeout;
        if (a.size() == 2 && (!ParseDouble(a[1], s.seconds) || s.seconds <= 0))
            bad("the timeout must be a number of seconds above 0");
    } else if (verb == "quit") {
        s.verb = ScriptVerb::Quit;
        if (a.size() > 1 || (a.size() == 1 && !ParseInt(a[0], s.count))) bad("quit takes an exit status (a whole number)");
    } else {
        bad("unknown step \"" + verb + "\" (steps: tap, drag, hold, release, key, type, wait, waitfor, screenshot, quit)");
    }
    return s;
}
}  // namespace

std::vector<ScriptStep> ScriptRunner::Parse(const std::string& text, const std::string& fileName) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        // Lines skipped here have been counted already, so reported line numbers match the file. A
        // # starts a comment only at the beginning of a line; in "type a # b" it is typed.
        if (line.empty() || line[0] == '#') continue;
        steps.push_back(ReadStep(line, lineNo, fileName));
    }
    return steps;
}

std::unique_ptr<ScriptRunner> ScriptRunner::Load(const std::string& path) {
    std::optional<std::string> text;
    try {
        text = Files::ReadAllText(path);
    } catch (const FileError& e) {
        throw ScriptError(std::string("script: ") + e.what());  // a folder, a FIFO, a file too large
    }
    if (!text) throw ScriptError("script \"" + path + "\" not found or not readable");
    return std::make_unique<ScriptRunner>(Parse(*text, path), path);
}

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, std::string fileName)
    : steps_(std::move(steps)), file_(std::move(fileName)) {}

// Ends the script for good: the step that called it returns false, and BeginFrame sees finished_
// and stops. The pointer is lifted before quitting so that the game is not left with a press that
// never ends.
void ScriptRunner::Fail(const ScriptStep& s, const std::string& why) {
    error_ = "script " + file_ + ":" + std::to_string(s.line) + ": \"" + s.text + "\": " + why;
    Log::Error(error_);
    failed_ = finished_ = true;
    LetGoOfHold();
    Engine::Quit(1);
}

void ScriptRunner::LetGoOfHold() {
    if (!holding_) return;
    Input::InjectPointerUp(holdAt_, kPointerId);
    holding_ = false;
}

// Clearing started_ makes Step treat its next call as a first one, and phase_ must be 0 for the
// steps that take several frames. Timers are not touched, because the steps that use them set them
// when they start.
void ScriptRunner::Next() {
    ++index_;
    started_ = false;
    phase_ = 0;
    predicate_ = nullptr;
}

void ScriptRunner::BeginFrame() {
    if (finished_) return;
    // Several steps may run in one frame; a step that waits ends the frame's share.
    while (!finished_ && index_ < steps_.size()) {
        const ScriptStep& s = steps_[index_];
        bool done = false;
        try {
            done = Step(s);
        } catch (const std::exception& e) {
            Fail(s, e.what());
            return;
        }
        // Tested before done, because QuitScript returns true: neither it nor Fail may lead on to
        // another step or to the message that the script finished.
        if (finished_) return;
        if (!done) return;
        Next();
    }
    // An empty script ends here on its first frame. Only a headless run quits by itself at the
    // end; a window run carries on.
    if (!finished_ && index_ >= steps_.size()) {
        finished_ = true;
        Log::Info("script " + file_ + " finished");
        if (Engine::IsHeadless()) Engine::Quit(0);
    }
}

namespace {
// The point a script presses for an object: its rectangle's centre, or where the camera shows
// a world object. Sets why when the object cannot be pressed.
bool PressPoint(GameObject* go, Vector2& at, std::string& why) {
    UI::Layout();
    Rect r;
    if (UI::CanvasRectOf(go, r)) {
        at = r.center();
    } else if (!UiWorldToCanvas(go->transform().position(), at)) {
        why = "it is neither on a canvas nor seen by a camera";
        return false;
    }
    if (at.x < 0 || at.y < 0 || at.x > CanvasSpace::kWidth || at.y > CanvasSpace::kHeight) {
        why = "its centre is off the screen";
        return false;
    }
    // A player would press whatever lies on top: say so rather than press the wrong thing.
    GameObject* hit = UI::Raycast(at);
    // Both directions count as the same target: the ray may hit a label inside a button, or a
    // parent of the named object. Hitting nothing is accepted too, which lets a world object with
    // no UI over it be pressed.
    if (hit && !IsUnder(hit, go) && !IsUnder(go, hit)) {
        why = "it is covered by \"" + hit->name + "\"";
        return false;
    }
    return true;
}

std::string NotShown(const std::string& name) {
    for (GameObject* go : World::AllObjects())
        if (go->name == name && !go->isDestroyed()) return "\"" + name + "\" is not shown";
    return "no object named \"" + name + "\"";
}
}  // namespace

// Puts the point to press in from_, which Press and Drag keep using in later frames. When it
// returns false the failure has been reported already.
bool ScriptRunner::AimAt(const ScriptStep& s, const std::string& target) {
    GameObject* go = FindScriptTarget(target);
    if (!go || !UI::IsShown(go)) {
        Fail(s, NotShown(target));
        return false;
    }
    std::string why;
    if (!PressPoint(go, from_, why)) {
        Fail(s, "cannot press \"" + target + "\": " + why);
        return false;
    }
    return true;
}

// True means the step is complete and the next may start in the same frame. False means either
// that it needs another frame or that it failed, which finished_ tells apart.
bool ScriptRunner::Step(const ScriptStep& s) {
    const bool first = !started_;
    started_ = true;
    switch (s.verb) {
        case ScriptVerb::Tap:
        case ScriptVerb::Hold:
            return Press(s);
        case ScriptVerb::Release:
            if (!holding_) {
                Fail(s, "nothing is held (use hold NAME first)");
                return false;
            }
            LetGoOfHold();
            return true;
        case ScriptVerb::Drag:
            return Drag(s);
        case ScriptVerb::Key:
            // A key or a piece of text takes a frame of its own, so the next step sees its effect.
            if (phase_++ == 0) {
                Input::InjectKey(s.key);
                return false;
            }
            return true;
        case ScriptVerb::Type:
            return TypeText(s);
        case ScriptVerb::WaitFrames:
            if (first) framesLeft_ = s.count;
            // The count is tested before it drops. With "wait 2 frames" the three calls see 2, 1
            // and 0, so the step ends two frames after it began; a count of 0 ends at once.
            return framesLeft_-- <= 0;
        case ScriptVerb::WaitSeconds:
            return WaitSeconds(s, first);
        case ScriptVerb::WaitUntil:
            return WaitUntil(s, first);
        case ScriptVerb::WaitFor:
            return WaitFor(s, first);
        case ScriptVerb::Screenshot:
            return SaveScreenshot(s);
        case ScriptVerb::Quit:
            return QuitScript(s);
    }
    Fail(s, "unknown step");
    return false;
}

// tap: press, and release the next frame as a finger would; hold: press and keep pressing.
bool ScriptRunner::Press(const ScriptStep& s) {
    if (phase_ == 0) {
        if (!AimAt(s, s.target)) return false;
        // One finger: a press lets go of what was held, and what is held now is this press only.
        LetGoOfHold();
        Input::InjectPointerDown(from_, kPointerId);
        if (s.verb == ScriptVerb::Hold) {
            // The step is complete while the pointer stays down. The point is copied because the
            // next AimAt overwrites from_ before this hold is let go.
            holding_ = true;
            holdAt_ = from_;
            return true;
        }
        phase_ = 1;
        return false;
    }
    // Released where it was pressed, even if the object has moved or gone since.
    Input::InjectPointerUp(from_, kPointerId);
    return true;
}

bool ScriptRunner::Drag(const ScriptStep& s) {
    if (phase_ == 0) {
        if (!AimAt(s, s.target)) return false;
        LetGoOfHold();
        to_ = from_ + s.delta;
        duration_ = s.seconds;
        elapsed_ = 0.0;
        Input::InjectPointerDown(from_, kPointerId);
        phase_ = 1;
        return false;
    }
    // Runs on game time, beginning the frame after the press. With 0.5 s and frames of 0.25 s the
    // pointer goes down, is halfway in the second frame, and reaches to_ and lifts in the third. A
    // duration of 0 skips the division and jumps to the end.
    elapsed_ += Time::deltaTime;
    const float t = duration_ <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
    Input::InjectPointerMove(Vector2::Lerp(from_, to_, t), kPointerId);
    if (t < 1.0f) return false;
    Input::InjectPointerUp(to_, kPointerId);
    return true;
}

bool ScriptRunner::TypeText(const ScriptStep& s) {
    GameObject* focus = UI::selected();
    InputField* field = focus ? focus->GetComponent<InputField>() : nullptr;
    // Focus is required only before the text goes in; the call in the next frame ends the step
    // whatever has focus by then.
    if (phase_ == 0 && (!field || !field->isFocused())) {
        Fail(s, "no text field has focus (tap one first)");
        return false;
    }
    if (phase_++ == 0) {
        Input::InjectText(s.target);
        return false;
    }
    return true;
}

bool ScriptRunner::WaitUntil(const ScriptStep& s, bool first) {
    if (first) {
        timeout_ = s.seconds;
        std::string error;
        predicate_ = WaitConditions::Make(s.target, s.conditionArgs, error);
        elapsed_ = 0.0;
    }
    // Tested before time is added, so a condition that already holds costs no frame, and one that
    // comes true in the last frame still passes. The limit counts unscaled time, so it is reached
    // even while game time stands still.
    if (predicate_()) return true;
    elapsed_ += Time::unscaledDeltaTime;
    if (elapsed_ >= timeout_) Fail(s, "the condition did not hold within " + Format("{0}", {std::to_string(timeout_)}) + " s");
    return false;
}

bool ScriptRunner::WaitSeconds(const ScriptStep& s, bool first) {
    const double wanted = s.seconds;
    if (first) {
        timeLeft_ = wanted;
        realElapsed_ = 0.0;
        // The frame that starts the wait contributes no time, as its delta passed before the step
        // began.
        return timeLeft_ <= 0.0;
    }
    timeLeft_ -= Time::deltaTime;
    // The margin absorbs rounding: taking 0.1 from 1.0 ten times in doubles leaves about 1.4e-16,
    // which would otherwise cost an extra frame.
    if (timeLeft_ <= 1e-9) return true;
    // Game time stands still while a story or a pop-up holds it; a script does not wait on it forever.
    realElapsed_ += Time::unscaledDeltaTime;
    // A wait of 5 s fails after 2 * 5 + 30 = 40 real seconds; the doubled part leaves room for
    // game time running at half speed.
    const double limit = 2.0 * wanted + kGameTimeWaitSlack;
    if (realElapsed_ >= limit)
        Fail(s, "game time did not run: " + Format("{0}", {std::to_string(wanted - timeLeft_)}) + " of " + s.args[0] +
                    " s passed in " + std::to_string(static_cast<int>(limit)) + " s");
    return false;
}

bool ScriptRunner::WaitFor(const ScriptStep& s, bool first) {
    if (first) {
        timeout_ = s.seconds;
        elapsed_ = 0.0;
    }
    if (UI::IsShown(FindScriptTarget(s.target))) return true;
    elapsed_ += Time::unscaledDeltaTime;
    if (elapsed_ >= timeout_) Fail(s, NotShown(s.target) + " after " + std::to_string(static_cast<int>(timeout_)) + " s");
    return false;
}

bool ScriptRunner::SaveScreenshot(const ScriptStep& s) {
    // A bare name goes into --screenshot-dir when one was given.
    std::string path = s.target;
    // The first character exists because ReadStep refuses an empty name. A path starting with / is
    // used as given; a relative one, folders included, goes under the directory.
    if (path[0] != '/' && !Screenshot::Directory().empty()) path = Files::Join(Screenshot::Directory(), path);
    if (!Screenshot::Capture(path)) {
        Fail(s, "the screenshot could not be saved to \"" + path + "\"");
        return false;
    }
    return true;
}

// Unlike reaching the last line, this quits a window run too, and with the status the script gave.
bool ScriptRunner::QuitScript(const ScriptStep& s) {
    finished_ = true;
    LetGoOfHold();
    Log::Info("script " + file_ + " quits with status " + std::to_string(s.count));
    Engine::Quit(s.count);
    return true;
}

}  // namespace engine
