#pragma once
#include <functional>
#include <tuple>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UIValue.h"

namespace engine {

class Fields;
class GameObject;

/// A call authored in a template or scene: {"target": {"ref": "Path"}, "method": "SpawnOne",
/// "component": "DemoSpawner", "arg": 2}. The method must be registered with JISANG_UI_METHOD;
/// "component" narrows the search when several components of the target have the method;
/// "arg" fixes the argument (else the event's own value is passed, like a slider's value).
/// The built-in method "SetActive" (on the target object itself) takes a bool.
struct PersistentCall {
    GameObject* target = nullptr;
    std::string component;
    std::string method;
    UIValue arg;  ///< null: pass the event's value

    void Read(Fields& f);
    /// Calls it; value is the event's argument (null for events without one).
    void Invoke(const UIValue& value, const std::string& who) const;
};

/// Methods that authored events may call: type name and method name to a call on a component.
namespace UIMethods {
using Call = std::function<void(Component&, const UIValue& arg)>;
bool Register(const std::string& componentType, const std::string& method, Call call);
/// The call for this method on one of the target's components, or null; sets component.
const Call* Find(GameObject* target, const std::string& componentType, const std::string& method,
                 Component** component);

template <class T, class R, class... P>
bool Add(const char* componentType, const char* method, R (T::*fn)(P...)) {
    static_assert(sizeof...(P) <= 1, "authored calls take at most one argument");
    return Register(componentType, method, [fn](Component& c, const UIValue& arg) {
        T& t = static_cast<T&>(c);
        if constexpr (sizeof...(P) == 0) {
            (t.*fn)();
        } else {
            using A = std::decay_t<std::tuple_element_t<0, std::tuple<P...>>>;
            (t.*fn)(arg.isNull() ? A{} : arg.As<A>());
        }
    });
}
}  // namespace UIMethods

/// A list of listeners: code adds callables, templates add persistent calls (see PersistentCall).
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.emplace_back(++nextId_, std::move(listener));
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size() + persistent.size()); }

    /// Calls the authored calls, then the listeners, in the order they were added. who names the
    /// widget in error messages.
    void Invoke(Args... args, const std::string& who = "") const {
        UIValue value;
        if constexpr (sizeof...(Args) == 1) value = UIValue((args, ...));
        for (const PersistentCall& call : persistent) call.Invoke(value, who);
        const auto copy = listeners_;  // a listener may remove itself
        for (const auto& [id, l] : copy) l(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

}  // namespace engine

/// Lets authored events call Type::Method (no argument, or one of bool, int, float, string).
/// Use once at namespace scope in the type's .cpp.
#define JISANG_UI_METHOD(Type, Method) \
    static const bool jisangUiMethod_##Type##_##Method = ::engine::UIMethods::Add(#Type, #Method, &Type::Method)
