#pragma once
// The short transition after the prologue: a tall picture scrolls up over the lobby, then the
// transition removes itself.
#include "engine/Core.h"

namespace engine {
class RectTransform;
}

class PrologueToLobbyUI : public engine::Component {
public:
    /// The live transition; the first access creates it from the template "PrologueToLobbyUI"
    /// (resource "UI/PrologueToLobbyUI"). It belongs to the scene it was made in.
    static PrologueToLobbyUI& instance();
    static PrologueToLobbyUI* _instance;

    /// The picture that scrolls and the visible area it scrolls through.
    engine::RectTransform* rt = nullptr;
    engine::RectTransform* standard = nullptr;
    /// Frames the scroll takes.
    float delta = 120.0f;
    engine::RoutineHandle scrollRoutine;

    /// Starts the scroll unless it is already running.
    void Play();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine E_Scroll();
};
