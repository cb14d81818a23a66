#pragma once
// The back key (Escape) in the lobby closes the topmost panel: the settings panel first when it
// is open, then the first shown panel of the list, which is authored topmost first.
#include <vector>

#include "engine/Core.h"

class LobbyBackKey : public engine::Component {
public:
    std::vector<engine::GameObject*> panels;

    /// Closes the topmost open panel; false when none was open.
    bool CloseTopmost();

    void Read(engine::Fields& f) override;
    void Update() override;
};
