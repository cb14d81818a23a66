/*
 * Lets events stored as data call component methods by name. Register files a callable under its
 * method name and component type. PersistentCall reads a target, a method and an optional
 * component type and argument; its Invoke finds the callable with Find and runs it on the matching
 * component, logging a missing target, an unknown method or an unsuitable argument.
 */
#include "engine/ui/UIEvent.h"

#include <map>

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
    // Created on the first call, so registrations made during static initialisation find the table
    // ready.
    static std::multimap<std::string, Registration> m;
    return m;
}
}  // namespace

namespace UIMethods {
bool Register(const std::string& componentType, const std::string& method, Call call) {
    Methods().insert({method, {componentType, std::move(call)}});
    return true;
}

const Call* Find(GameObject* target, const std::string& componentType, const std::string& method, Component** component) {
    if (!target) return nullptr;
    const auto [first, last] = Methods().equal_range(method);
    for (const auto& comp : target->components()) {
        if (comp->isDestroyed()) continue;
        for (auto it = first; it != last; ++it) {
            const Registration& r = it->second;
            // An empty componentType accepts any type; the first matching component in the
            // object's order is taken.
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
    if (const Json* a = f.Raw("arg")) arg = *a;
    if (method.empty()) f.Fail("method", "is missing (the name of the method to call)");
}

void PersistentCall::Invoke(const Json& value, const std::string& who) const {
    // A fixed argument wins over the event's own value: if a slider sends 0.5 and arg is 2, the
    // method gets 2.
    const Json& a = arg.is_null() ? value : arg;
    if (!target || target->isDestroyed()) {
        Log::Warning(who + ": the target of " + method + " is gone");
        return;
    }
    // SetActive belongs to the object rather than a component, so it is handled before the lookup.
    // An argument that is not a boolean counts as true.
    if (method == "SetActive" && (component.empty() || component == "GameObject")) {
        target->SetActive(a.is_boolean() ? a.get<bool>() : true);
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
    } catch (const Json::exception& e) {
        Log::Error(who + ": " + method + " cannot take the argument " + a.dump() + " (" + e.what() + ")");
    }
}

}  // namespace engine
