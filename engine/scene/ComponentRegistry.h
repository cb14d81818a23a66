#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

/// The component types that templates and scenes may name. Each type registers itself next to
/// its definition with JISANG_COMPONENT(Type).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static bool Register(const std::string& name, std::type_index type, Factory factory);
    template <class T>
    static bool Add(const std::string& name) {
        return Register(name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); });
    }
    /// A new component of the named type, or null when no such type is registered.
    static std::unique_ptr<Component> Create(const std::string& name);
    /// The factory of the named type, or null; stays valid for the process (types never leave).
    static const Factory* Find(const std::string& name);
    /// The record of the type registered under name (what its components point at), or null.
    static ComponentType* TypeOf(const std::string& name);
    /// The record of a component's own type (the stand-in "Component" when it never registered).
    static ComponentType* TypeOf(const Component& component);
    /// A new component from a factory Find gave, for the record TypeOf gave for the same name.
    static std::unique_ptr<Component> Create(const Factory& factory, ComponentType* type);
    /// The registered name of a component's type ("Component" when it never registered).
    static const std::string& NameOf(const Component& component);
    static bool Has(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
};

}  // namespace engine

/// Registers a component type under its own name. Use once, at namespace scope, in the type's .cpp.
#define JISANG_COMPONENT(Type) \
    static const bool jisangRegistered_##Type = ::engine::ComponentRegistry::Add<Type>(#Type)
