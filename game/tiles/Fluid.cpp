#include "game/tiles/Fluid.h"

#include "game/common/PlayStateManager.h"
#include "game/common/AuthoredFields.h"
#include "game/world/ObjectPool.h"
#include "game/player/Player.h"
#include "game/tiles/MapTile.h"

using namespace engine;

JISANG_COMPONENT(Fluid);
JISANG_COMPONENT(Fluid_Lava);
JISANG_COMPONENT(FluidBundle);

// --- Fluid -------------------------------------------------------------------------------------

void Fluid::Read(Fields& f) { f.Get("evaporationTime", evaporationTime); }

void Fluid::Awake() {
    tr = &transform();
    col = gameObject()->GetComponent<CircleCollider2D>();
    rb = gameObject()->GetComponent<Rigidbody2D>();
    // A settled pool leaves the physics world's contacts until something comes near it.
    if (rb) rb->restsOutOfWorld = true;
    evaporationTimer = evaporationTime;
    layer = 1 << gameObject()->layer;
    playerLayer = Layers::NameToLayer("Player");
    const float r = col ? col->radius : 0.0f;
    overlapSize = {r + r, 0.01f};
    PlayStateManager::instance().OnPlayStateChanged.Add(PlayStateChangeHandler::Bind(this, &Fluid::OnPlayStateChanged));
    // A drop made while the game is not in play waits for the next Play like the others.
    SetEnabled(PlayStateManager::instance().currentPlayState() == PlayState::Play);
}

void Fluid::OnDestroy() {
    PlayStateManager::instance().OnPlayStateChanged.Remove(PlayStateChangeHandler::Bind(this, &Fluid::OnPlayStateChanged));
}

void Fluid::OnPlayStateChanged(PlayState newPlayState) { SetEnabled(newPlayState == PlayState::Play); }

void Fluid::Update() {
    TryEvapration();
    // A drop resting in a pool with a drop on it or under it holds its timer, and would do so
    // every frame until the pool is disturbed: hundreds of them on a large map. It sleeps until
    // its body comes back into the world or the drop is moved.
    if (rb && rb->restingSince() != 0 && askedWhileResting == rb->restingSince() && stackedWhileResting &&
        evaporationTimer >= evaporationTime) {
        SleepHooks(kUpdate);
        rb->WakeWhenDisturbed(this);
    }
}

void Fluid::TryEvapration() {
    const Vector3 p3 = tr->position();
    const Vector2 p{p3.x, p3.y};
    if (Vector2::Distance(oldPos, p) < 0.01f) {
        // Only a drop that stood still asks whether another drop rests on it or under it, and
        // one drop either way is enough.
        const uint64_t resting = rb ? rb->restingSince() : 0;
        bool stacked = stackedWhileResting;
        if (resting == 0 || resting != askedWhileResting) {
            const float r = col ? col->radius : 0.0f;
            stacked = Physics2D::OverlapBoxAny(p + Vector2{0.0f, 2.0f * r}, overlapSize, 0.0f, layer) ||
                      Physics2D::OverlapBoxAny(p - Vector2{0.0f, 2.0f * r}, overlapSize, 0.0f, layer);
            stackedWhileResting = stacked;
            askedWhileResting = resting;
        }
        if (stacked) {
            if (evaporationTimer < evaporationTime) evaporationTimer = evaporationTime;
        } else {
            evaporationTimer -= Time::deltaTime;
        }
        if (evaporationTimer < 0.0f) ReturnToMother();
    } else {
        // A query would have brought the physics world up to date with moved objects here; doing
        // it anyway keeps the world's history, and with it the run for a seed, the same.
        Physics2D::SyncTransforms();
        if (evaporationTimer < evaporationTime) evaporationTimer = evaporationTime;
    }
    oldPos = p;
}

void Fluid::ReturnToMother() {
    if (FluidBundle* mother = motherBundle.get()) mother->BringChild(this);
}

void Fluid::SetMotherBundle(FluidBundle* bundle) { motherBundle = bundle; }

void Fluid::Touch(GameObject* other) {
    if (other && other->layer == playerLayer && Player::instance)
        Player::instance->Hurt(kContactDamage);
}

void Fluid::OnCollisionStay2D(const Collision2D& collision) { Touch(collision.gameObject); }
void Fluid::OnTriggerStay2D(Collider2D* other) { Touch(other ? other->gameObject() : nullptr); }

// --- FluidBundle -------------------------------------------------------------------------------

void FluidBundle::Read(Fields& f) { ReadLayerMask(f, "mapTileLayer", mapTileLayer); }

void FluidBundle::Awake() {
    fluids.clear();
    fluidsPos.clear();
    for (Transform* child : transform().children()) {
        for (Fluid* drop : child->gameObject()->GetComponentsInChildren<Fluid>()) {
            fluids.push_back(drop);
            const Vector3 local = drop->transform().localPosition();
            fluidsPos.push_back({local.x, local.y});
            drop->SetMotherBundle(this);
        }
    }
}

void FluidBundle::OnEnable() {
    const Vector3 p = transform().position();
    for (Collider2D* c : Physics2D::OverlapCircleAll({p.x, p.y}, 0.05f, mapTileLayer)) {
        GameObject* other = c->gameObject();
        if (other == gameObject()) continue;
        other->SetActive(false);
        if (MapTile* tile = other->GetComponent<MapTile>())
            tile->ReturnToPool();
        else
            ObjectPool::ReturnToPool(other);
    }
}

std::vector<Fluid*>& FluidBundle::ReleaseAllChildren() {
    for (Fluid* drop : fluids) drop->gameObject()->SetActive(true);
    const std::vector<Transform*> children = transform().children();
    for (Transform* child : children) child->SetParent(nullptr, true);
    return fluids;
}

void FluidBundle::BringChild(Fluid* fluid) {
    Transform& t = fluid->transform();
    t.SetParent(&transform(), false);
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    fluid->gameObject()->SetActive(false);
    if (transform().childCount() == static_cast<int>(fluids.size())) ReturnToPool();
}

void FluidBundle::BringAllChildren() {
    for (Fluid* drop : fluids) {
        Transform& t = drop->transform();
        t.SetParent(&transform(), false);
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        drop->gameObject()->SetActive(false);
    }
}

void FluidBundle::ArrangeChildren() {
    for (size_t i = 0; i < fluids.size() && i < fluidsPos.size(); ++i)
        fluids[i]->transform().SetLocalPosition({fluidsPos[i].x, fluidsPos[i].y, 0.0f});
}

void FluidBundle::ReturnToPool() {
    BringAllChildren();
    ArrangeChildren();
    ObjectPool::ReturnToPool(gameObject());
}
