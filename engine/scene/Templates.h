#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

/// Templates (assets/templates/**/NAME.json, one object tree each) and scenes
/// (assets/scenes/NAME.json, {"objects": [trees]}).
///
/// An object node:
///   {"name": "Hp", "tag": "Player", "layer": "Player", "active": true,
///    "position": [x, y] | [x, y, z], "rotation": z | [x, y, z], "scale": [x, y] | [x, y, z],
///    "components": [{"type": "SpriteRenderer", "enabled": true, ...fields}],
///    "children": [nodes]}
/// or a nested template with overrides:
///   {"template": "Coin", "name": "...", "position": ..., "active": ...,
///    "overrides": {"ComponentType": {...fields}}}
namespace Templates {
/// Builds a template; position/rotation are world values when given (else the template's own,
/// relative to the parent). Throws AssetError naming the file, the object path and the field.
GameObject* Instantiate(const std::string& templateName, const Vector3* position, const Vector3* eulerAngles,
                        Transform* parent);
bool Exists(const std::string& templateName);
/// The parsed template document (cached). Throws AssetError when missing or malformed.
const Json& Document(const std::string& templateName);
/// The file a template lives in.
std::string FileOf(const std::string& templateName);
/// The authored fields of the first component of this type on a template's root object, or
/// null when the root has none: a look at the data without building the object. Throws
/// AssetError when the template is missing or malformed.
const Json* RootComponent(const std::string& templateName, std::string_view type);
std::vector<std::string> Names();

/// The parsed scene document. Throws AssetError when missing or malformed.
const Json& SceneDocument(const std::string& sceneName);
/// Builds a scene's objects into the world (used by the scene switch).
void BuildScene(const std::string& sceneName, const Json& document);
bool SceneExists(const std::string& sceneName);

/// Builds objects from a JSON document in memory (tests, tools); file names the source in errors.
GameObject* BuildFromJson(const Json& node, const std::string& file, Transform* parent = nullptr);

/// Forgets the template index and cached documents (after assets change, and at reset).
void ClearCache();
}  // namespace Templates

}  // namespace engine
