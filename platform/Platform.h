#pragma once
// Device services behind narrow interfaces (ads, game-services sign-in, web requests).
