#pragma once
// Starts the ads SDK once at start-up; the game flow waits until it is ready.
#include <string>

#include "engine/Core.h"
#include "game/GameTypes.h"

class AdmobManager : public engine::Component {
public:
    /// The first manager created; it survives scene changes.
    static AdmobManager* instance;
    /// BUSY from program start, IDLE once the SDK reports that its start-up has finished.
    static ::CMDState CMDState;
    /// The SDK has started.
    static bool isReady();

    /// Use the SDK's test ad units everywhere (set on the manager's object).
    bool isTest = false;
    /// The test device of the request configuration (a setting).
    std::string testDeviceId;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
