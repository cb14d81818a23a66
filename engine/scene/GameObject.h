#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

/// An object in the running game: a name, a tag, a layer, a transform and components.
class GameObject : public Object {
    // Changes whenever the answer of GetComponent may change (a component added, destroyed or
    // removed), so that a component can keep what it found on its object. First, to share a
    // cache line with what every frame pass reads.
    uint32_t componentsVersion_ = 1;
    // Next, for the same reason: the position is read by most per-frame code.
    Transform transform_;

public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    /// The physics layer, 0..31.
    int layer = 0;
    /// The template this object was made from (empty for objects made in code or scenes).
    std::string templateName;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active only when it and all its parents are active.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    bool CompareTag(std::string_view t) const { return tag == t; }

    /// Adds a component; on an active object it wakes and enables at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        return out;
    }
    /// Depth first, this object included; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform_.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    /// The component whose registered type name is typeName, or null.
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    uint32_t componentsVersion() const { return componentsVersion_; }
    /// A component came, went or was switched on or off.
    void ComponentsChanged() {
        ++componentsVersion_;
        transform_.MarkChanged();
    }

    /// The first active object with this name, or null.
    static GameObject* Find(std::string_view name);
    /// Every live object with this tag that is active in the hierarchy.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);

    /// Whether this object survives scene changes.
    bool keptAcrossScenes() const { return keepAcrossScenes_; }

private:
    friend class World;
    friend void DontDestroyOnLoad(GameObject*);
    friend struct Lifecycle;
    friend struct HookCaller;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const Transform* child : transform_.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    bool activeSelf_ = true;
    bool keepAcrossScenes_ = false;
    bool constructing_ = false;
    bool freed_ = false;  // destroyed and detached; memory goes at the end of the pass  // being built from a template; hooks wait until it is whole
    std::vector<std::unique_ptr<Component>> components_;
};

/// Creates an object from a template by name; the instance bears the template's name.
/// Throws AssetError when the template is missing or wrong.
GameObject* Instantiate(const std::string& templateName, Vector3 position = {}, Vector3 eulerAngles = {},
                        Transform* parent = nullptr);
/// Same, placed at the parent's origin (local position from the template).
GameObject* Instantiate(const std::string& templateName, Transform* parent);
/// A new empty object in the active scene.
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
/// Marks the object (and its children) for destruction at the end of the frame, or after a delay.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component);
/// Keeps the whole tree an object stands in (its root and every child) alive across scene
/// changes: a component anywhere in the tree passes its own object.
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/scene/World.h"

namespace engine {
template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : World::AllObjects()) {
        if (go->isDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : World::AllObjects()) {
        if (go->isDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}
}  // namespace engine
