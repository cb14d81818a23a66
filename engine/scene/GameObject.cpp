/*
 * Carries out the object-level operations of a scene: switching objects on and off, attaching
 * components, searching, creating and destroying. An object's own state sits in its fields and
 * transform, while World supplies the list the searches walk and is told when an object's
 * effective activation changes or a component arrives. Templates builds the instances. The
 * searches skip destroyed objects and those inactive in the hierarchy.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Templates.h"

namespace engine {

GameObject::GameObject(std::string n) : transform_(this), name(std::move(n)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag flips, because World is told only when the effective state changes.
    // Under an inactive parent both readings are false, so switching a child on changes
    // activeSelf_ but sends no notice.
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    transform_.MarkChanged();
    if (Transform* parent = transform_.parent()) parent->MarkChanged();
    const bool after = activeInHierarchy();
    if (before != after) World::OnActiveChanged(this, after);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (c->type_ == &Component::kUnregistered) c->type_ = ComponentRegistry::TypeOf(*c);
    // The list takes ownership here, so the rest works through c, taken before the move. World
    // hears last, when GetComponent can already find the component and the version has moved on.
    components_.push_back(std::move(component));
    ComponentsChanged();
    World::ComponentAdded(c);
    return c;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && c->typeName() == typeName) return c.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view n) {
    for (GameObject* go : World::AllObjects())
        if (!go->isDestroyed() && go->name == n && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (GameObject* go : World::AllObjects())
        if (!go->isDestroyed() && go->tag == t && go->activeInHierarchy()) out.push_back(go);
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (GameObject* go : World::AllObjects())
        if (!go->isDestroyed() && go->tag == t && go->activeInHierarchy()) return go;
    return nullptr;
}

GameObject* Instantiate(const std::string& templateName, Vector3 position, Vector3 eulerAngles, Transform* parent) {
    return Templates::Instantiate(templateName, &position, &eulerAngles, parent);
}

GameObject* Instantiate(const std::string& templateName, Transform* parent) {
    return Templates::Instantiate(templateName, nullptr, nullptr, parent);
}

GameObject* CreateGameObject(const std::string& name, Transform* parent) {
    GameObject* go = World::NewObject(name);
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

void Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0.0f)
        World::DestroyLater(object, delay);
    else
        World::MarkDestroyed(object);
}

void Destroy(Component* component) {
    if (component) World::MarkDestroyed(component);
}

void DontDestroyOnLoad(GameObject* object) {
    // Only the root is flagged; keptAcrossScenes on a child reads the child's own flag, which
    // stays as it was.
    if (object) object->transform().root()->gameObject()->keepAcrossScenes_ = true;
}

}  // namespace engine
