// Start-up services on scratch assets: the preloader and the configuration file.
#include "game/flow/AssetsLoader.h"
#include "game/common/Configuration.h"
#include "game/flow/GameManager.h"
#include "game/support/GameFixture.h"

using namespace engine;

namespace {
// The assets are three empty templates in a scratch folder, which is enough because the tests tell
// objects apart by name alone. The loader is built from JSON, so its fields are read as they would
// be from a real template.
class StartUpServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("templates/Preload/Bag.json", R"({"components": []})");
        WriteAsset("templates/Preload/Hat.json", R"({"components": []})");
        WriteAsset("templates/Preload/Badge.json", R"({"components": []})");
    }
    GameObject* Loader(const std::string& fields) {
        // The fields are spliced in after a comma, so they must be one or more JSON members
        // without the outer braces.
        return Templates::BuildFromJson(ParseJson(R"({"name": "Loader", "components": [{"type": "AssetsLoader", )" + fields + "}]}", "t"),
                                        "loader.json");
    }
    // Objects marked as destroyed can still be in the world's list, so they are left out of the
    // count.
    int Count(const std::string& name) {
        int n = 0;
        for (GameObject* go : World::AllObjects())
            if (go->name == name && !go->isDestroyed()) ++n;
        return n;
    }
};
}  // namespace

TEST_F(StartUpServicesTest, ThePreloadWaitsForTheFlowThenCopiesEachAssetWithItsAccessory) {
    // The loader comes first on purpose: it has to sit idle for five frames and begin once a
    // GameManager appears.
    Loader(R"("assetsToLoad": ["Bag", "Hat"], "accessoryObjectToLoad": "Badge")");
    Frames(5);
    EXPECT_FALSE(AssetsLoader::isLoaded());
    EXPECT_EQ(Count("Bag"), 0);  // nothing before the flow controller exists

    CreateGameObject("GameManager")->AddComponent<GameManager>();
    Frames(10);
    EXPECT_TRUE(AssetsLoader::isLoaded());
    EXPECT_EQ(Count("Bag"), 2);  // the loaded object and its copy
    EXPECT_EQ(Count("Hat"), 2);
    // One accessory for each of the two assets, not one for each of the four objects.
    ASSERT_EQ(AssetsLoader::instance->instantiatedAccessoryObjects.size(), 2u);
    for (const auto& badge : AssetsLoader::instance->instantiatedAccessoryObjects) {
        ASSERT_TRUE(badge.get());
        ASSERT_NE(badge->transform().parent(), nullptr);
        // The loaded object and its copy share a name, so either may be the parent.
        EXPECT_TRUE(badge->transform().parent()->gameObject()->name == "Bag" ||
                    badge->transform().parent()->gameObject()->name == "Hat");
    }
}

TEST_F(StartUpServicesTest, WithoutAnAccessoryOnlyAnEmptyListCountsAsLoaded) {
    CreateGameObject("GameManager")->AddComponent<GameManager>();
    // With no accessory named, the preload never reports itself as loaded, even with the flow
    // controller present and ten frames to work in.
    GameObject* loader = Loader(R"("assetsToLoad": ["Bag"])");
    Frames(10);
    EXPECT_FALSE(AssetsLoader::isLoaded());
    // isLoaded() is static, so the first loader must be gone before the second one is judged.
    Destroy(loader);
    Frames(1);
    Loader(R"("assetsToLoad": [])");
    // No frame runs in between: an empty list counts as loaded as soon as the loader is built.
    EXPECT_TRUE(AssetsLoader::isLoaded());
}

TEST_F(StartUpServicesTest, TheConfigurationFileSetsEachSettingAndRefusesUnknownOnes) {
    Configuration::Load();  // no file: the built-in defaults
    EXPECT_EQ(Configuration::developerNickName, "rovazu");
    EXPECT_FALSE(Configuration::probeAddress.empty());

    // The fractions used, such as 1.5 and 0.25, are exact in binary, so the float settings can be
    // compared with plain equality.
    WriteAsset("settings/Configuration.json", R"({"developerNickName": "dev", "probeAddress": "http://127.0.0.1:9/",
        "probeMarker": "ok", "probeTimeout": 1.5, "signedInUser": "누군가", "adsInitialiseDelay": 0, "offline": true,
        "adsLoadDelay": 0.25, "adsWatchSeconds": 3, "adsFailToLoad": true})");
    Configuration::Load();
    EXPECT_EQ(Configuration::developerNickName, "dev");
    EXPECT_EQ(Configuration::probeAddress, "http://127.0.0.1:9/");
    EXPECT_EQ(Configuration::probeMarker, "ok");
    EXPECT_EQ(Configuration::probeTimeout, 1.5f);
    EXPECT_EQ(Configuration::signedInUser, "누군가");
    EXPECT_TRUE(Configuration::offline);
    EXPECT_EQ(Configuration::adsLoadDelay, 0.25f);
    EXPECT_EQ(Configuration::adsWatchSeconds, 3.0f);
    EXPECT_TRUE(Configuration::adsFailToLoad);

    // Differs from the real key by one small letter, which shows that keys are matched by case and
    // a misspelt one is not silently skipped.
    WriteAsset("settings/Configuration.json", R"({"developerNickname": "typo"})");
    const std::string unknown = ErrorOf([] { Configuration::Load(); });
    // The error must give both the file and the key, so that whoever edits the settings can find
    // the mistake.
    EXPECT_NE(unknown.find("Configuration.json"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("developerNickname"), std::string::npos) << unknown;
    WriteAsset("settings/Configuration.json", R"({"probeTimeout": "soon"})");
    EXPECT_NE(ErrorOf([] { Configuration::Load(); }).find("probeTimeout"), std::string::npos);
    // A number does not pass for a boolean, not even 1.
    WriteAsset("settings/Configuration.json", R"({"adsFailToLoad": 1})");
    EXPECT_NE(ErrorOf([] { Configuration::Load(); }).find("adsFailToLoad: expected true or false"), std::string::npos);
}
