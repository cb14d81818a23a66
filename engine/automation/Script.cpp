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

std::map<std::string, WaitConditions::Factory>& Conditions() {
    static std::map<std::string, WaitConditions::Factory> m;
    return m;
}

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

bool IsUnder(const GameObject* child, const GameObject* parent) {
    for (const Transform* t = child ? &child->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == parent) return true;
    return false;
}

// Built-in conditions.
const bool registeredBuiltIns = [] {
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
        return [n] { return World::ActiveSceneName() == n && !World::HasPendingScene(); };
    });
    // count NAME OP N: how many active objects bear the name.
    WaitConditions::Register("count", [](const std::vector<std::string>& a, std::string& error) -> WaitConditions::Predicate {
        int n = 0;
        static const char* const ops[] = {">=", ">", "==", "<=", "<", "!="};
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

std::vector<ScriptStep> ScriptRunner::Parse(const std::string& text, const std::string& fileName) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptStep s;
        s.line = lineNo;
        s.text = line;
        const size_t space = line.find_first_of(" \t");
        s.verb = line.substr(0, space);
        s.rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        s.args = Words(s.rest);
        auto bad = [&](const std::string& why) {
            throw ScriptError(fileName + ":" + std::to_string(lineNo) + ": \"" + line + "\": " + why);
        };
        double d = 0;
        int n = 0;
        const auto& a = s.args;
        if (s.verb == "tap" || s.verb == "hold") {
            if (a.size() != 1) bad(s.verb + " needs one object name or path");
        } else if (s.verb == "release") {
            if (!a.empty()) bad("release takes nothing");
        } else if (s.verb == "drag") {
            if (a.size() != 4) bad("drag needs NAME DX DY SECONDS");
            for (int i = 1; i < 4; ++i)
                if (!ParseDouble(a[static_cast<size_t>(i)], d)) bad("\"" + a[static_cast<size_t>(i)] + "\" is not a number");
            if (ParseDouble(a[3], d) && d < 0) bad("the drag time cannot be negative");
        } else if (s.verb == "key") {
            if (a.size() != 1) bad("key needs one key name");
            if (KeyCodeFromName(a[0]) == KeyCode::None) bad("no key named \"" + a[0] + "\"");
        } else if (s.verb == "type") {
            if (s.rest.empty()) bad("type needs the text to type");
        } else if (s.verb == "wait") {
            if (a.size() >= 1 && a[0] == "until") {
                std::vector<std::string> cargs(a.begin() + 1, a.end());
                if (cargs.size() >= 2 && cargs[cargs.size() - 2] == "timeout") {
                    if (!ParseDouble(cargs.back(), d) || d <= 0) bad("the timeout must be a number of seconds above 0");
                    cargs.resize(cargs.size() - 2);
                }
                if (cargs.empty()) bad("wait until needs a condition");
                std::string error;
                if (!WaitConditions::Make(cargs[0], std::vector<std::string>(cargs.begin() + 1, cargs.end()), error)) bad(error);
            } else if (a.size() == 2 && (a[1] == "frames" || a[1] == "frame")) {
                if (!ParseInt(a[0], n) || n < 0) bad("\"" + a[0] + "\" is not a whole number of frames");
            } else if (a.size() == 2 && (a[1] == "seconds" || a[1] == "second" || a[1] == "s")) {
                if (!ParseDouble(a[0], d) || d < 0) bad("\"" + a[0] + "\" is not a number of seconds");
            } else {
                bad("wait needs N frames, S seconds or until CONDITION");
            }
        } else if (s.verb == "waitfor") {
            if (a.empty() || a.size() > 2) bad("waitfor needs NAME [TIMEOUT_S]");
            if (a.size() == 2 && (!ParseDouble(a[1], d) || d <= 0)) bad("the timeout must be a number of seconds above 0");
        } else if (s.verb == "screenshot") {
            if (s.rest.empty()) bad("screenshot needs a file name");
        } else if (s.verb == "quit") {
            if (a.size() > 1 || (a.size() == 1 && !ParseInt(a[0], n))) bad("quit takes an exit status (a whole number)");
        } else {
            bad("unknown step \"" + s.verb +
                "\" (steps: tap, drag, hold, release, key, type, wait, waitfor, screenshot, quit)");
        }
        steps.push_back(std::move(s));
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

void ScriptRunner::Fail(const ScriptStep& s, const std::string& why) {
    error_ = "script " + file_ + ":" + std::to_string(s.line) + ": \"" + s.text + "\": " + why;
    Log::Error(error_);
    failed_ = finished_ = true;
    if (holding_) Input::InjectPointerUp(holdAt_, kPointerId);
    Engine::Quit(1);
}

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
        if (finished_) return;
        if (!done) return;
        Next();
    }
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

bool ScriptRunner::Step(const ScriptStep& s) {
    const auto& a = s.args;
    const bool first = !started_;
    started_ = true;
    if (s.verb == "tap" || s.verb == "hold") {
        if (phase_ == 0) {
            if (!AimAt(s, a[0])) return false;
            if (holding_) Input::InjectPointerUp(holdAt_, kPointerId);
            Input::InjectPointerDown(from_, kPointerId);
            if (s.verb == "hold") {
                holding_ = true;
                holdAt_ = from_;
                return true;
            }
            phase_ = 1;
            return false;  // released next frame, as a finger would
        }
        Input::InjectPointerUp(from_, kPointerId);
        return true;
    }
    if (s.verb == "release") {
        if (!holding_) {
            Fail(s, "nothing is held (use hold NAME first)");
            return false;
        }
        Input::InjectPointerUp(holdAt_, kPointerId);
        holding_ = false;
        return true;
    }
    if (s.verb == "drag") {
        if (phase_ == 0) {
            if (!AimAt(s, a[0])) return false;
            double dx = 0, dy = 0;
            ParseDouble(a[1], dx);
            ParseDouble(a[2], dy);
            ParseDouble(a[3], duration_);
            to_ = from_ + Vector2{static_cast<float>(dx), static_cast<float>(dy)};
            elapsed_ = 0.0;
            Input::InjectPointerDown(from_, kPointerId);
            phase_ = 1;
            return false;
        }
        elapsed_ += Time::deltaTime;
        const float t = duration_ <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
        Input::InjectPointerMove(Vector2::Lerp(from_, to_, t), kPointerId);
        if (t < 1.0f) return false;
        Input::InjectPointerUp(to_, kPointerId);
        return true;
    }
    // A key or a piece of text takes a frame of its own, so the next step sees its effect.
    if (s.verb == "key") {
        if (phase_++ == 0) {
            Input::InjectKey(KeyCodeFromName(a[0]));
            return false;
        }
        return true;
    }
    if (s.verb == "type") {
        GameObject* focus = UI::selected();
        InputField* field = focus ? focus->GetComponent<InputField>() : nullptr;
        if (phase_ == 0 && (!field || !field->isFocused())) {
            Fail(s, "no text field has focus (tap one first)");
            return false;
        }
        if (phase_++ == 0) {
            Input::InjectText(s.rest);
            return false;
        }
        return true;
    }
    if (s.verb == "wait") {
        if (a[0] == "until") {
            if (first) {
                std::vector<std::string> cargs(a.begin() + 1, a.end());
                timeout_ = kDefaultUntilTimeout;
                if (cargs.size() >= 2 && cargs[cargs.size() - 2] == "timeout") {
                    ParseDouble(cargs.back(), timeout_);
                    cargs.resize(cargs.size() - 2);
                }
                std::string error;
                predicate_ = WaitConditions::Make(cargs[0], std::vector<std::string>(cargs.begin() + 1, cargs.end()), error);
                elapsed_ = 0.0;
            }
            if (predicate_()) return true;
            elapsed_ += Time::unscaledDeltaTime;
            if (elapsed_ >= timeout_) Fail(s, "the condition did not hold within " + Format("{0}", {std::to_string(timeout_)}) + " s");
            return false;
        }
        if (a[1].rfind("frame", 0) == 0) {
            if (first) ParseInt(a[0], framesLeft_);
            return framesLeft_-- <= 0;
        }
        double wanted = 0.0;
        ParseDouble(a[0], wanted);
        if (first) {
            timeLeft_ = wanted;
            realElapsed_ = 0.0;
            return timeLeft_ <= 0.0;
        }
        timeLeft_ -= Time::deltaTime;
        if (timeLeft_ <= 1e-9) return true;
        // Game time stands still while a story or a pop-up holds it; a script does not wait on it forever.
        realElapsed_ += Time::unscaledDeltaTime;
        const double limit = 2.0 * wanted + kGameTimeWaitSlack;
        if (realElapsed_ >= limit)
            Fail(s, "game time did not run: " + Format("{0}", {std::to_string(wanted - timeLeft_)}) + " of " + a[0] +
                        " s passed in " + std::to_string(static_cast<int>(limit)) + " s");
        return false;
    }
    if (s.verb == "waitfor") {
        if (first) {
            timeout_ = kDefaultWaitForTimeout;
            if (a.size() == 2) ParseDouble(a[1], timeout_);
            elapsed_ = 0.0;
        }
        if (UI::IsShown(FindScriptTarget(a[0]))) return true;
        elapsed_ += Time::unscaledDeltaTime;
        if (elapsed_ >= timeout_) Fail(s, NotShown(a[0]) + " after " + std::to_string(static_cast<int>(timeout_)) + " s");
        return false;
    }
    if (s.verb == "screenshot") {
        // A bare name goes into --screenshot-dir when one was given.
        std::string path = s.rest;
        if (path[0] != '/' && !Screenshot::Directory().empty()) path = Files::Join(Screenshot::Directory(), path);
        if (!Screenshot::Capture(path)) {
            Fail(s, "the screenshot could not be saved to \"" + path + "\"");
            return false;
        }
        return true;
    }
    if (s.verb == "quit") {
        int status = 0;
        if (!a.empty()) ParseInt(a[0], status);
        finished_ = true;
        if (holding_) Input::InjectPointerUp(holdAt_, kPointerId);
        Log::Info("script " + file_ + " quits with status " + std::to_string(status));
        Engine::Quit(status);
        return true;
    }
    Fail(s, "unknown step");
    return false;
}

}  // namespace engine
