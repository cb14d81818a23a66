#pragma once
// Types shared by every subsystem of the game.
