// The lobby opens the map lab on the developer account, and shows no way there on a player's.
#include <gtest/gtest.h>

#include "tests/game/progress/LobbyFixture.h"

using namespace engine;

TEST_F(LobbyTest, TheMapLabButtonIsTheDevelopersOnly) {
    EnterLobby();
    ASSERT_TRUE(GameObject::Find("LobbyUI"));
    EXPECT_FALSE(GameObject::Find("MapLabButton")) << "a player's lobby";

    LoginManager::nickName = Configuration::developerNickName;
    PlayerDataManager::CreateData(Configuration::developerNickName);
    InventoryDataManager::LoadAll();
    EnterLobby();
    ASSERT_TRUE(GameObject::Find("MapLabButton")) << "the developer's lobby";
    TapAt("LobbyUI/MapLabButton");
    EXPECT_TRUE(RunUntil([] { return World::ActiveSceneName() == "MapLab"; }, 30));
}
