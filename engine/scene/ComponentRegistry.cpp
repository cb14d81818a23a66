#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::map<std::string, ComponentRegistry::Factory> factories;
    std::unordered_map<std::type_index, const std::string*> names;  // keys of factories
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

bool ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    const auto it = R().factories.insert_or_assign(name, std::move(factory)).first;
    R().names.emplace(type, &it->first);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    const auto it = R().factories.find(name);
    if (it == R().factories.end()) return nullptr;
    auto c = it->second();
    c->typeName_ = &it->first;
    return c;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& name) {
    const auto it = R().factories.find(name);
    return it == R().factories.end() ? nullptr : &it->second;
}

const std::string* ComponentRegistry::Interned(const std::string& name) {
    const auto it = R().factories.find(name);
    return it == R().factories.end() ? nullptr : &it->first;
}

std::unique_ptr<Component> ComponentRegistry::Create(const Factory& factory, const std::string* name) {
    auto c = factory();
    c->typeName_ = name ? name : &NameOf(*c);
    return c;
}

const std::string& ComponentRegistry::NameOf(const Component& component) {
    const auto it = R().names.find(std::type_index(typeid(component)));
    return it == R().names.end() ? Component::kUnregistered : *it->second;
}

bool ComponentRegistry::Has(const std::string& name) { return R().factories.count(name) != 0; }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : R().factories) out.push_back(name);
    return out;
}

}  // namespace engine
