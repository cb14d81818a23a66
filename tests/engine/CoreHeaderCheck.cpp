// A build check, not a test: the header every file includes, and the UI's widgets every screen
// includes, name the JSON type at most and leave the JSON library out, so that a small file
// compiles quickly. A file that reads or writes documents includes engine/core/Json.h itself.
#include "engine/Core.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UI.h"
#include "engine/ui/WorldFollower.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "engine/Core.h or a UI widget header brings in nlohmann/json.hpp; include engine/core/Json.h only in the files that read documents"
#endif
