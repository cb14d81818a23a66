#include "game/items/PickUpIcon.h"

#include "engine/render/SpriteRenderer.h"

using namespace engine;

JISANG_COMPONENT(PickUpIcon);

namespace {
// Over the map and the actors, under nothing of the world.
constexpr int kSortingOrder = 100;
// Icons are drawn at half the size of the items lying in the map.
constexpr float kScale = 0.5f;
}  // namespace

PickUpIcon* PickUpIcon::Show(const std::string& sprite, Vector3 at) {
    if (sprite.empty()) return nullptr;
    GameObject* go = CreateGameObject("PickUpIcon");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale({kScale, kScale, 1.0f});
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->sortingOrder = kSortingOrder;
    auto* icon = go->AddComponent<PickUpIcon>();
    icon->start_ = at;
    return icon;
}

void PickUpIcon::Update() {
    age_ += Time::deltaTime;
    const float t = life > 0.0f ? Mathf::Clamp01(age_ / life) : 1.0f;
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    transform().SetPosition(start_ + Vector3{0.0f, rise * eased, 0.0f});
    if (auto* renderer = gameObject()->GetComponent<SpriteRenderer>()) renderer->color.a = 1.0f - t * t;
    if (t >= 1.0f) Destroy(gameObject());
}
