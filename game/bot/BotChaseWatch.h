#pragma once
// What a stage's chaser did while the bot played it, and what it would have done to a slower
// player: the moment the rising chaser started to climb, whether it came up to the bot, and when
// it would come up to a player who climbs the same way at a slower pace (the bot's height at
// time t / pace), the chaser's climb past the bot's clear carried on as it rises (faster by a
// fifth every five seconds). For the laser chaser: when the first laser came and how many come
// in the bot's time and in the slower player's. The balance report reads its line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"

class DemoBotChaseWatch {
public:
    /// A person's time over the bot's on the same floor (docs/balance.md says why 1.75).
    static constexpr float kPersonPace = 1.75f;

    /// Forgets the last stage.
    void Begin();
    /// One frame of play at `elapsed` seconds of the stage's clock.
    void Frame(float elapsed);
    /// "chaser rises at 10.2 s, reaches the bot never, reaches a player at 1.75x pace at 98.1 s",
    /// "laser fires first at 9 s, due at 9 s, 12 shots, 22 at 1.75x pace" or "no chaser", for a
    /// stage the bot left at `ended` seconds.
    std::string Line(float ended) const;

    /// The rising chaser's top, seconds to world height, carried on past the last frame seen.
    float ChaserTopAt(float t) const;
    /// The bot's height at time t (its last height after the run).
    float BotHeightAt(float t) const;

private:
    enum class Kind { None,
                      Rising,
                      Laser };
    Kind kind_ = Kind::None;
    std::vector<std::pair<float, float>> bot_;     // (time, the player's world y)
    std::vector<std::pair<float, float>> chaser_;  // (time, the chaser's top)
    float startTop_ = 0.0f;
    float risesAt_ = -1.0f;
    float reachesBotAt_ = -1.0f;
    float speed_ = 0.0f;       // the chaser's speed at the last frame
    float speededAt_ = -1.0f;  // when it last sped up
    float lastFrame_ = 0.0f;
    float firstShot_ = -1.0f;
    float firstDue_ = -1.0f;  // the first laser's time by the laser chaser's delay
    int shots_ = 0;
    int lasersLive_ = 0;
    /// The beams in play: every live, active object with a beam on it, as a look over every
    /// object of the map would count them, from a look at only the objects made since the last.
    /// (Beams come from the laser chaser's pattern; no object gains one later.)
    int LiveBeams();
    std::vector<engine::WeakRef<engine::GameObject>> beams_;  // every object seen with a beam
    uint64_t lookedUpTo_ = 0;                                 // the last object's number looked at
};
