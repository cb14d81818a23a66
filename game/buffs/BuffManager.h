#pragma once
// Timed status effects on the player. Each kind exists once, as a Buff component on the buff
// manager's object; a kind is either active or not, and applying an active kind again changes
// nothing.
#include <map>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/buffs/Buff.h"

class BuffManager : public engine::Component {
public:
    struct BuffInfo {
        engine::RoutineHandle routine;
        /// Game time of the activation.
        double generatedTime = 0.0;
    };

    /// The live manager (the newest one wins).
    static BuffManager* instance;

    Player* player = nullptr;
    std::vector<Buff*> buffs;
    std::map<Buff*, BuffInfo> activatedBuffs;

    /// Switches a kind on; nothing when the kind is missing or already active.
    static void ActiveBuff(BuffType buffType, BuffGenerator* generator);
    /// Switches a kind off early; nothing when the kind is missing or not active.
    static void DeactiveBuff(BuffType buffType, BuffGenerator* generator);
    /// Whether a kind is active now.
    static bool IsActive(BuffType buffType);
    /// Seconds an active kind has left; 0 when it is not active.
    static float TimeLeft(BuffType buffType);
    /// How long the kind lasts now: its duration, shortened by the scenario items at work.
    static float DurationOf(const Buff* buff);

    engine::Routine E_ActiveBuff(Player* player, Buff* buff, BuffGenerator* generator);

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

private:
    Buff* Find(BuffType buffType) const;
};
