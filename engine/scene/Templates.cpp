/*
 * Builds trees of game objects from JSON: templates found by name, scenes, and single nodes handed
 * in by a caller. Nodes are created recursively, parents before children; then references between
 * objects are resolved by path, and last the whole tree is activated. A template used inside
 * another document is built and has its own references resolved before the outer build goes on.
 * Parsed documents, and the prepared nodes that point into them, are static state shared by all
 * builds until the cache is cleared. An exception while building or resolving discards what was
 * built and goes on to the caller.
 */
#include "engine/scene/Templates.h"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TemplatesInternal.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Document and SceneDocument hand out references into these maps, and prepared nodes point into
// the documents. Both kinds of map keep their elements in place as they grow; a container that
// moves its elements would leave those references dangling.
struct Cache {
    bool indexed = false;
    std::map<std::string, std::string> files;         // template name -> file
    std::unordered_map<std::string, Json> documents;  // template name -> parsed
    std::unordered_map<std::string, Json> scenes;
};
Cache& C() {
    static Cache c;
    return c;
}
const StaticReset resetTemplates([] { Templates::ClearCache(); });

// Runs once until the cache is cleared, so a file added later is not seen before that. The name is
// the file name without folder or extension: enemies/Slime.json is "Slime", and a second
// Slime.json in another folder is an error. Without a templates directory the index stays empty.
void Index() {
    Cache& c = C();
    if (c.indexed) return;
    c.indexed = true;
    const fs::path root = Resources::PathOf("templates");
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const std::string name = it->path().stem().string();
        const std::string file = it->path().string();
        if (const auto dup = c.files.find(name); dup != c.files.end())
            throw AssetError("two templates are named \"" + name + "\": " + dup->second + " and " + file);
        c.files.emplace(name, file);
    }
}

// The result lives in one buffer per thread, which the next call on that thread overwrites.
// Callers must copy it before they load anything else; Document and SceneDocument do so by
// emplacing it in the cache. A parse error is turned into the AssetError that a missing file gives
// too.
const Json& LoadDocument(const std::string& file) {
    const auto text = Files::ReadAllText(file);
    if (!text) throw AssetError("missing file " + file);
    try {
        static thread_local Json parsed;
        parsed = ParseJson(*text, file);
        return parsed;
    } catch (const JsonError& e) {
        throw AssetError(e.what());
    }
}

// It does not return, so code after a check that calls it may rely on the condition tested, with
// no else.
[[noreturn]] void NodeError(const std::string& file, const std::string& path, const std::string& problem) {
    throw AssetError(file + ": object \"" + path + "\": " + problem);
}

// The argument z stands in for a missing third number. Scale passes 1 and position 0, so [2, 3]
// reads as (2, 3, 1) for a scale, which does not flatten the object, and as (2, 3, 0) for a
// position.
Vector3 ReadVector(const Json& v, const std::string& file, const std::string& path, const char* key, float z) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
        (v.size() == 3 && !v[2].is_number()))
        NodeError(file, path, std::string("\"") + key + "\" must be [x, y] or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
}

// Declared ahead because it and BuildNode call each other: a node may name a template, whose tree
// is again made of nodes.
GameObject* BuildTemplateTree(const std::string& name, Transform* parent, std::vector<std::string>& stack);

// Runs for a component's own entry and again for overrides of it, so Read can be called more than
// once on one component, the later times with just the overriding fields.
void ReadComponent(GameObject* go, Component* c, const Json& values, const std::string& file, const std::string& path,
                   BuildContext& ctx) {
    Fields fields(values, &file, &path, &c->typeName(), &ctx);
    if (const auto it = values.find("enabled"); it != values.end()) {
        if (!it->is_boolean()) NodeError(file, path, c->typeName() + ".enabled must be true or false");
        c->SetEnabled(it->get<bool>());
    }
    c->Read(fields);
    fields.CheckAllUsed();
}

// A node of a template as the builder reads it on every instance: its members found once, its
// keys checked once, its component types looked up once. Templates build thousands of times
// during a map build, and finding members by name in the JSON was a good part of each build.
struct PreparedNode {
    // These point into the JSON node and are null where the member is absent. They are good only
    // as long as the document stays where it is.
    const Json* name = nullptr;
    const Json* templ = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* overrides = nullptr;
    struct Basics {
        const Json* tag = nullptr;
        const Json* layer = nullptr;
        const Json* position = nullptr;
        const Json* rotation = nullptr;
        const Json* scale = nullptr;
        const Json* active = nullptr;
    } basics;
    // Per entry of "components", once it has been read without error: its type and factory.
    struct PreparedComponent {
        std::string type;
        const ComponentRegistry::Factory* factory = nullptr;
        ComponentType* typeRecord = nullptr;  // the registry's record of type
    };
    // Filled during the first build of the node, not by Prepare. An entry is added once its type
    // and factory are found, before its fields are read, so the size tells how many entries need
    // no more checking.
    std::vector<PreparedComponent> comps;
};

// Keyed by the node's address, so an entry must not outlive its document: another node placed at
// the same address would be taken for the old one.
std::unordered_map<const Json*, PreparedNode>& Prepared() {
    static std::unordered_map<const Json*, PreparedNode> prepared;
    return prepared;
}

// Template documents stay in the cache until it is cleared, and their nodes are kept prepared;
// other documents (a scene, a node handed in) are prepared afresh into scratch.
PreparedNode& Prepare(const Json& node, const std::string& file, const std::string& parentPath, bool keep,
                      PreparedNode& scratch) {
    auto& cache = Prepared();
    if (keep)
        if (const auto it = cache.find(&node); it != cache.end()) return it->second;
    // The node's own name is not known yet, so problems found here are reported under the parent's
    // path, which is empty for a root.
    if (!node.is_object()) NodeError(file, parentPath, "an object node must be a JSON object");
    static const std::vector<std::string> knownKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                       "scale", "components", "children", "template", "overrides"};
    PreparedNode p;
    for (const auto& [k, v] : node.items()) {
        if (std::find(knownKeys.begin(), knownKeys.end(), k) == knownKeys.end())
            NodeError(file, parentPath, "unknown member \"" + k + "\"");
        const Json* at = &v;
        if (k == "name")
            p.name = at;
        else if (k == "tag")
            p.basics.tag = at;
        else if (k == "layer")
            p.basics.layer = at;
        else if (k == "active")
            p.basics.active = at;
        else if (k == "position")
            p.basics.position = at;
        else if (k == "rotation")
            p.basics.rotation = at;
        else if (k == "scale")
            p.basics.scale = at;
        else if (k == "components")
            p.components = at;
        else if (k == "children")
            p.children = at;
        else if (k == "template")
            p.templ = at;
        else if (k == "overrides")
            p.overrides = at;
    }
    // Scratch belongs to the calling BuildNode, one for each level of the recursion, so preparing
    // a child does not overwrite its parent.
    if (!keep) return scratch = std::move(p);
    // Children are added here while BuildNode still holds a reference to their parent's entry.
    // That works because an unordered_map leaves its elements in place when it rehashes.
    return cache.emplace(&node, std::move(p)).first->second;
}

// Touches only what the node gives. For a template instance it runs over what the template's own
// root has set, so an instance with only a "position" keeps the template's tag, layer and scale.
void ApplyBasics(GameObject* go, const PreparedNode::Basics& b, const std::string& file, const std::string& path) {
    if (b.tag) {
        if (!b.tag->is_string()) NodeError(file, path, "\"tag\" must be a string");
        go->tag = b.tag->get<std::string>();
        if (!Layers::IsTag(go->tag)) NodeError(file, path, "unknown tag \"" + go->tag + "\"");
    }
    if (b.layer) {
        if (b.layer->is_number_integer()) {
            go->layer = b.layer->get<int>();
            if (go->layer < 0 || go->layer >= Layers::kCount) NodeError(file, path, "\"layer\" must be 0..31");
        } else if (b.layer->is_string()) {
            go->layer = Layers::NameToLayer(b.layer->get<std::string>());
            if (go->layer < 0) {
                // With the layer table missing, the name in the file may well be right, so the
                // message points to the table instead.
                const std::string missing = Layers::MissingTable();
                NodeError(file, path, "unknown layer \"" + b.layer->get<std::string>() + "\"" + (missing.empty() ? "" : " (the layer table " + missing + " is missing)"));
            }
        } else {
            NodeError(file, path, "\"layer\" must be a layer name or number");
        }
    }
    Transform& t = go->transform();
    if (b.position) t.SetLocalPosition(ReadVector(*b.position, file, path, "position", 0.0f));
    // A lone number turns about z: 90 means the same as [0, 0, 90].
    if (b.rotation) {
        if (b.rotation->is_number())
            t.SetLocalEulerAngles({0, 0, b.rotation->get<float>()});
        else
            t.SetLocalEulerAngles(ReadVector(*b.rotation, file, path, "rotation", 0.0f));
    }
    if (b.scale) t.SetLocalScale(ReadVector(*b.scale, file, path, "scale", 1.0f));
    if (b.active) {
        if (!b.active->is_boolean()) NodeError(file, path, "\"active\" must be true or false");
        // Set directly: hooks wait until the tree is whole.
        go->SetActive(b.active->get<bool>());
    }
}

// Builds one node and everything below it. The context and the stack are shared down the
// recursion, so references from the whole document gather in one list and can name objects that
// are built later. The path grows with the names, as in "Map/Tile", and serves the error messages.
// The tree is not activated here; that is left to the outermost caller.
GameObject* BuildNode(const Json& node, const std::string& file, const std::string& parentPath, Transform* parent,
                      BuildContext& ctx, std::vector<std::string>& stack, const std::string* forcedName) {
    PreparedNode scratch;
    PreparedNode& p = Prepare(node, file, parentPath, ctx.keepPrepared, scratch);
    if (p.name && !p.name->is_string()) NodeError(file, parentPath, "\"name\" must be a string");
    static const std::string kDefaultName = "GameObject";
    // A forced name, given for a template's root, wins over the node's own "name".
    const std::string& name = forcedName ? *forcedName : p.name ? p.name->get_ref<const std::string&>()
                                                                : kDefaultName;

    GameObject* go = nullptr;
    std::string path;
    if (p.templ) {
        if (!p.templ->is_string()) NodeError(file, parentPath, "\"template\" must be a template name");
        const std::string& tname = p.templ->get_ref<const std::string&>();
        if (!Templates::Exists(tname)) NodeError(file, parentPath, "no template named \"" + tname + "\"");
        // The inner build has a context of its own, so the template's references are resolved
        // before this node renames the instance or changes its fields.
        go = BuildTemplateTree(tname, parent, stack);
        if (p.name) go->name = name;
        path = parentPath.empty() ? go->name : parentPath + "/" + go->name;
        if (p.components || p.children)
            NodeError(file, path, "a template instance takes \"overrides\", not \"components\" or \"children\"");
        ApplyBasics(go, p.basics, file, path);
        if (p.overrides) {
            if (!p.overrides->is_object()) NodeError(file, path, "\"overrides\" must map component types to fields");
            for (const auto& [type, values] : p.overrides->items()) {
                Component* c = go->GetComponentByTypeName(type);
                if (!c) NodeError(file, path, "overrides a component \"" + type + "\" the template does not have");
                // The context passed is that of the document holding the instance, so references
                // in overrides are looked up from there and not from inside the template.
                ReadComponent(go, c, values, file, path, ctx);
            }
        }
        return go;
    }
    if (p.overrides) NodeError(file, parentPath, "\"overrides\" goes with \"template\"");

    go = World::NewObject(name, true);
    if (parent) go->transform().SetParent(parent, false);
    path = parentPath.empty() ? name : parentPath + "/" + name;
    ApplyBasics(go, p.basics, file, path);

    if (p.components) {
        if (!p.components->is_array()) NodeError(file, path, "\"components\" must be an array");
        auto& comps = p.comps;
        for (size_t i = 0; i < p.components->size(); ++i) {
            const Json& cj = (*p.components)[i];
            // True for each entry on a node's first build and for none later if the node is kept.
            // If a build failed at entry 2, entries 0 and 1 are already here and the next build
            // checks from where it stopped.
            if (i >= comps.size()) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    NodeError(file, path, "each component needs a \"type\"");
                PreparedNode::PreparedComponent pc;
                pc.type = cj["type"].get<std::string>();
                pc.factory = ComponentRegistry::Find(pc.type);
                if (!pc.factory) NodeError(file, path, "unknown component type \"" + pc.type + "\"");
                pc.typeRecord = ComponentRegistry::TypeOf(pc.type);
                comps.push_back(std::move(pc));
            }
            const PreparedNode::PreparedComponent& pc = comps[i];
            Component* c = go->AddComponent(ComponentRegistry::Create(*pc.factory, pc.typeRecord));
            ReadComponent(go, c, cj, file, path, ctx);
        }
    }
    if (p.children) {
        if (!p.children->is_array()) NodeError(file, path, "\"children\" must be an array");
        for (const Json& child : *p.children) BuildNode(child, file, path, &go->transform(), ctx, stack, nullptr);
    }
    return go;
}

// Gives null when nothing matches. In a scene the first part of the path must name a root;
// otherwise there is one root and the path starts below it.
GameObject* ResolvePath(const BuildContext& ctx, const std::string& path) {
    if (ctx.roots.empty()) return nullptr;
    if (!ctx.isScene) {
        GameObject* root = ctx.roots.front();
        if (path.empty() || path == ".") return root;
        if (Transform* t = root->transform().Find(path)) return t->gameObject();
        const size_t slash = path.find('/');
        // The path may also begin with the root's own name: in a tree "Door", "Door/Hinge" is
        // tried as written first, then as "Hinge". A child that is itself called "Door" therefore
        // wins.
        if (path.substr(0, slash) == root->name) {
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* root : ctx.roots) {
        if (root->name != head) continue;
        if (slash == std::string::npos) return root;
        // Roots may share a name, so a failed search goes on to the next root of that name.
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

// Runs after the whole tree exists, since a reference may name an object that comes later in the
// document. The context's roots must be filled in before the call.
void ResolveRefs(BuildContext& ctx) {
    for (auto& ref : ctx.refs) {
        GameObject* target = ResolvePath(ctx, ref.path);
        if (!target)
            throw AssetError(ref.file + ": object \"" + ref.objectPath + "\": " + ref.componentType + "." + ref.key +
                             ": reference \"" + ref.path + "\" names no object");
        try {
            ref.assign(target, ref.path);
        } catch (const RefProblem& p) {
            throw AssetError(ref.file + ": object \"" + ref.objectPath + "\": " + ref.componentType + "." + ref.key +
                             ": reference \"" + ref.path + "\" " + p.problem);
        }
    }
    ctx.refs.clear();
}

// The stack holds the templates being built, outermost first. If A holds B and B holds A, the
// stack is A, B when A comes up again, and the build stops instead of recursing forever. Two
// instances of one template side by side are fine, as the first is popped before the second
// begins.
GameObject* BuildTemplateTree(const std::string& name, Transform* parent, std::vector<std::string>& stack) {
    if (std::find(stack.begin(), stack.end(), name) != stack.end())
        throw AssetError(Templates::FileOf(name) + ": template \"" + name + "\" contains itself");
    stack.push_back(name);
    const Json& doc = Templates::Document(name);
    BuildContext ctx;
    ctx.file = Templates::FileOf(name);
    // The document stays in the cache, so its nodes can be kept prepared by address.
    ctx.keepPrepared = true;
    GameObject* root = BuildNode(doc, ctx.file, "", parent, ctx, stack, &name);
    // If the root is itself an instance of another template, this replaces the name the inner
    // build has set.
    root->templateName = name;
    ctx.roots.push_back(root);
    ResolveRefs(ctx);
    stack.pop_back();
    return root;
}

}  // namespace

namespace Templates {
bool Exists(const std::string& templateName) {
    Index();
    return C().files.count(templateName) != 0;
}

// For an unknown name it gives the path where the file would be expected, so error messages still
// have something to show.
std::string FileOf(const std::string& templateName) {
    Index();
    const auto it = C().files.find(templateName);
    return it == C().files.end() ? Resources::PathOf("templates/" + templateName + ".json") : it->second;
}

// Sorted by name, as the index is an ordered map.
std::vector<std::string> Names() {
    Index();
    std::vector<std::string> out;
    for (const auto& [name, file] : C().files) out.push_back(name);
    return out;
}

// Parsed at the first request, then served from the cache. The reference holds until ClearCache.
const Json& Document(const std::string& templateName) {
    Index();
    Cache& c = C();
    if (const auto it = c.documents.find(templateName); it != c.documents.end()) return it->second;
    const auto f = c.files.find(templateName);
    if (f == c.files.end())
        throw AssetError("no template named \"" + templateName + "\" (looked in " + Resources::PathOf("templates") + ")");
    return c.documents.emplace(templateName, LoadDocument(f->second)).first->second;
}

// Reads the document without building anything and gives the first entry of that type, or null. It
// looks only at the root's own "components", so a root that is an instance of another template
// yields null.
const Json* RootComponent(const std::string& templateName, std::string_view type) {
    const Json& doc = Document(templateName);
    const auto comps = doc.find("components");
    if (comps == doc.end() || !comps->is_array()) return nullptr;
    for (const Json& c : *comps) {
        const auto t = c.find("type");
        if (t != c.end() && t->is_string() && t->get_ref<const std::string&>() == type) return &c;
    }
    return nullptr;
}

GameObject* Instantiate(const std::string& templateName, const Vector3* position, const Vector3* eulerAngles,
                        Transform* parent) {
    std::vector<std::string> stack;
    // The object count before the build marks where its objects begin, for the clean-up after an
    // error.
    const size_t before = World::AllObjects().size();
    GameObject* root = nullptr;
    try {
        root = BuildTemplateTree(templateName, parent, stack);
    } catch (...) {
        // Whatever was built before the error goes again; the error reaches the caller.
        World::DiscardUnbuilt(before);
        throw;
    }
    // Placed before activation, so that whatever activation runs finds the root where it belongs.
    // A null argument keeps the template's own value.
    if (position) root->transform().SetPosition(*position);
    if (eulerAngles) root->transform().SetEulerAngles(*eulerAngles);
    World::ActivateBuilt(root);
    return root;
}

// The caller's node may go away after the call, so its nodes are not kept prepared; templates
// named inside it still are.
GameObject* BuildFromJson(const Json& node, const std::string& file, Transform* parent) {
    std::vector<std::string> stack;
    BuildContext ctx;
    ctx.file = file;
    const size_t before = World::AllObjects().size();
    GameObject* root = nullptr;
    try {
        root = BuildNode(node, file, "", parent, ctx, stack, nullptr);
        ctx.roots.push_back(root);
        ResolveRefs(ctx);
    } catch (...) {
        World::DiscardUnbuilt(before);
        throw;
    }
    World::ActivateBuilt(root);
    return root;
}

bool SceneExists(const std::string& sceneName) { return Files::Exists(Resources::PathOf("scenes/" + sceneName + ".json")); }

const Json& SceneDocument(const std::string& sceneName) {
    Cache& c = C();
    if (const auto it = c.scenes.find(sceneName); it != c.scenes.end()) return it->second;
    const std::string file = Resources::PathOf("scenes/" + sceneName + ".json");
    if (!Files::Exists(file)) throw AssetError("no scene named \"" + sceneName + "\" (missing " + file + ")");
    const Json& doc = LoadDocument(file);
    // Checked before the copy into the cache, so a malformed scene is never stored and BuildScene
    // can count on the array in a document from here.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw AssetError(file + ": a scene needs \"objects\": [ ... ]");
    return c.scenes.emplace(sceneName, doc).first->second;
}

// The document must have an "objects" array; that is not checked here. The scene name only gives
// the file shown in errors.
void BuildScene(const std::string& sceneName, const Json& document) {
    const std::string file = Resources::PathOf("scenes/" + sceneName + ".json");
    std::vector<std::string> stack;
    BuildContext ctx;
    ctx.file = file;
    ctx.isScene = true;
    const size_t before = World::AllObjects().size();
    try {
        for (const Json& node : document["objects"])
            ctx.roots.push_back(BuildNode(node, file, "", nullptr, ctx, stack, nullptr));
        // Waits until all roots are built, so that objects can refer to each other across roots in
        // either direction.
        ResolveRefs(ctx);
    } catch (...) {
        World::DiscardUnbuilt(before);
        throw;
    }
    for (GameObject* root : ctx.roots) World::ActivateBuilt(root);
}

// Ends the life of every reference and pointer got from Document, SceneDocument and RootComponent.
// The prepared nodes must go along with the documents they point into.
void ClearCache() {
    Prepared().clear();
    C() = Cache{};
}
}  // namespace Templates

}  // namespace engine
