#pragma once
// Settings of the build and the device rather than of the player: the developer account, the
// connectivity probe, the simulated game-services user, offline play. Defaults come from
// assets/settings/Configuration.json; the command line may override each.
#include <string>

struct Configuration {
    /// The account that starts with every stage unlocked and every item (developer testing).
    static std::string developerNickName;
    /// The page the connectivity probe fetches, and a text its first 80 characters carry.
    static std::string probeAddress;
    static std::string probeMarker;
    /// Seconds a probe may take before it counts as no answer.
    static float probeTimeout;
    /// A game-services user the desktop pretends is signed in (empty: sign-in fails, as on a
    /// desktop without a platform account).
    static std::string signedInUser;
    /// Seconds the ads SDK stand-in takes to finish its start-up.
    static float adsInitialiseDelay;
    /// Seconds the stand-in takes to load an ad, and the length of a rewarded ad (its countdown).
    static float adsLoadDelay;
    static float adsWatchSeconds;
    /// Every ad load fails (the stand-in's failed-to-load event, for trying the game without fill).
    static bool adsFailToLoad;
    /// Play without network: the start-up connectivity check counts as answered.
    static bool offline;
    /// The developer's tools on any account (`--developer-tools`); else only on the developer's.
    static bool developerTools;

    /// Reads "settings/Configuration" from the assets when it exists (AssetError when malformed;
    /// unknown members are errors too, so a misspelt setting is not silently ignored).
    static void Load();
    /// Back to the built-in defaults.
    static void Reset();
};
