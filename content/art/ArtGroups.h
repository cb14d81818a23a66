#pragma once
#include "content/art/SpriteList.h"

namespace content::art {

// One painter per family of sprites, each in its own file. GenerateSprites calls them in this order.
void PaintTiles(SpriteList& out);       ///< TileArt.cpp: chapter tiles and crack overlays
void PaintFluids(SpriteList& out);      ///< FluidArt.cpp: drops and pools
void PaintHazards(SpriteList& out);     ///< HazardArt.cpp: traps, chasers, lasers, sign, capsule
void PaintCharacters(SpriteList& out);  ///< CharacterArt.cpp: the four playable characters
void PaintCreatures(SpriteList& out);   ///< CreatureArt.cpp: two creatures per chapter
void PaintItems(SpriteList& out);       ///< ItemArt.cpp: material and special item icons
void PaintEffects(SpriteList& out);     ///< EffectArt.cpp: dust, sparks, buff icons, overlays
void PaintInterface(SpriteList& out);   ///< InterfaceArt.cpp: panels, buttons, gauges, icons
void PaintScreens(SpriteList& out);     ///< ScreenArt.cpp: portraits, chapter and stage pictures, backdrops
void PaintStory(SpriteList& out);       ///< StoryArt.cpp: story pages and ending card pictures

}  // namespace content::art
