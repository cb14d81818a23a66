#pragma once
// Device services behind narrow interfaces: web GET (WebGet.h), the game-services sign-in
// (GameServices.h) and the mobile ads SDK (Ads.h). The desktop build implements them here; the
// web build answers web requests through the page instead and keeps the data folder on the
// browser's storage (web/Browser.h); an Android build replaces this folder and app/, nothing else.
#include "platform/Ads.h"
#include "platform/GameServices.h"
#include "platform/WebGet.h"
