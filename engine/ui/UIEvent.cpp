/*
 * Connects calls written in templates and scenes to C++ methods by name. Registrations go into one
 * process-wide table keyed by method name. When an event fires, PersistentCall::Invoke settles the
 * argument, looks through the target's components for a registered match and runs the stored call.
 * A target that is gone, an unknown method or an argument of the wrong type is logged and the
 * event carries on.
 */
#include "engine/ui/UIEvent.h"

#include <map>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
struct Registration {
    std::string componentType;
    UIMethods::Call call;
};
// Method name to the types that offer it.
std::multimap<std::string, Registration>& Methods() {
    // JISANG_UI_METHOD registers from static initializers in other .cpp files, whose order is not
    // fixed; a function-local static is built on first use, so the table exists for whichever runs
    // first.
    static std::multimap<std::string, Registration> m;
    return m;
}
}  // namespace

namespace UIMethods {
bool Register(const std::string& componentType, const std::string& method, Call call) {
    Methods().insert({method, {componentType, std::move(call)}});
    return true;
}

// The target's component order decides: the first live component with a matching registration
// wins. component is written only on success.
const Call* Find(GameObject* target, const std::string& componentType, const std::string& method, Component** component) {
    if (!target) return nullptr;
    const auto [first, last] = Methods().equal_range(method);
    for (const auto& comp : target->components()) {
        if (comp->isDestroyed()) continue;
        for (auto it = first; it != last; ++it) {
            const Registration& r = it->second;
            if (r.componentType != comp->typeName() || (!componentType.empty() && componentType != r.componentType)) continue;
            *component = comp.get();
            return &r.call;
        }
    }
    return nullptr;
}
}  // namespace UIMethods

void PersistentCall::Read(Fields& f) {
    f.GetRef("target", target);
    f.Get("component", component);
    f.Get("method", method);
    if (const Json* a = f.Raw("arg")) {
        // An unsigned number above INT64_MAX would not fit the integer case, so it falls through
        // to double.
        if (a->is_boolean())
            arg = a->get<bool>();
        else if (a->is_number_integer() && !(a->is_number_unsigned() && a->get<uint64_t>() > INT64_MAX))
            arg = a->get<int64_t>();
        else if (a->is_number())
            arg = a->get<double>();
        else if (a->is_string())
            arg = a->get<std::string>();
        else if (!a->is_null())
            f.Fail("arg", "must be a bool, a number or a text");
    }
    if (method.empty()) f.Fail("method", "is missing (the name of the method to call)");
}

std::string UIValue::Describe() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return "null";
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>)
                return Json(v).dump();
            else
                return Json(v).dump();
        },
        v_);
}

void PersistentCall::Invoke(const UIValue& value, const std::string& who) const {
    // An argument fixed in the template wins over the event's own value.
    const UIValue& a = arg.isNull() ? value : arg;
    if (!target || target->isDestroyed()) {
        Log::Warning(who + ": the target of " + method + " is gone");
        return;
    }
    if (method == "SetActive" && (component.empty() || component == "GameObject")) {
        // Without a bool, as from an event that carries no value, SetActive switches the target
        // on.
        target->SetActive(a.isBool() ? a.As<bool>() : true);
        return;
    }
    Component* c = nullptr;
    const UIMethods::Call* call = UIMethods::Find(target, component, method, &c);
    if (!call) {
        Log::Error(who + ": no component of \"" + target->name + "\" has a method " +
                   (component.empty() ? method : component + "." + method) + " that events may call");
        return;
    }
    try {
        (*call)(*c, a);
    } catch (const UIValue::Mismatch& e) {
        Log::Error(who + ": " + method + " cannot take the argument " + a.Describe() + " (" + e.what() + ")");
    }
}

}  // namespace engine
