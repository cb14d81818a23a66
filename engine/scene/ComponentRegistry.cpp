#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {
namespace {
// One record for each C++ type (two types registered under one name keep what each learns).
struct Entry {
    ComponentRegistry::Factory factory;
    ComponentType* type = nullptr;
};
struct Registry {
    std::map<std::string, Entry> factories;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> types;
};
// Built on first call, because registrations run from static initialisers in other source files,
// whose order is not fixed.
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

bool ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    std::unique_ptr<ComponentType>& record = R().types[type];
    if (!record)
        record = std::make_unique<ComponentType>(ComponentType{name});
    else if (record->name == Component::kUnregistered.name)
        record->name = name;  // met before it was registered
    R().factories[name] = Entry{std::move(factory), record.get()};
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    const auto it = R().factories.find(name);
    if (it == R().factories.end()) return nullptr;
    auto c = it->second.factory();
    c->type_ = it->second.type;
    return c;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& name) {
    const auto it = R().factories.find(name);
    return it == R().factories.end() ? nullptr : &it->second.factory;
}

ComponentType* ComponentRegistry::TypeOf(const std::string& name) {
    const auto it = R().factories.find(name);
    return it == R().factories.end() ? nullptr : it->second.type;
}

ComponentType* ComponentRegistry::TypeOf(const Component& component) {
    // A type never registered (one that code adds, like the pool's membership mark) gets a
    // record of its own as well, named as the stand-in: it learns which hooks it leaves unused
    // like any other, instead of each of its thousands of components being listed for every
    // hook and called once to find out.
    std::unique_ptr<ComponentType>& record = R().types[std::type_index(typeid(component))];
    if (!record) record = std::make_unique<ComponentType>(ComponentType{Component::kUnregistered.name});
    return record.get();
}

std::unique_ptr<Component> ComponentRegistry::Create(const Factory& factory, ComponentType* type) {
    auto c = factory();
    // A null type falls back to a lookup by the object's class.
    c->type_ = type ? type : TypeOf(*c);
    return c;
}

const std::string& ComponentRegistry::NameOf(const Component& component) { return TypeOf(component)->name; }

bool ComponentRegistry::Has(const std::string& name) { return R().factories.count(name) != 0; }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // The sorted order comes from std::map; an unordered map would lose it.
    for (const auto& [name, entry] : R().factories) out.push_back(name);
    return out;
}

}  // namespace engine
