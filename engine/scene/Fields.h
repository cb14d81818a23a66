#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/scene/GameObject.h"

namespace engine {

class GameObject;
class Component;
struct BuildContext;

/// Thrown by a reference's assignment when the object it names will not do; the build reports it
/// with the file, object and field the reference was read from (the Fields that read it are gone
/// by then).
struct RefProblem {
    std::string problem;
};

/// The reader of every authored record: a component's fields in a template or scene, and a plain
/// document (a catalogue or settings file). Every getter leaves the target untouched when the
/// field is absent (so defaults stay) and throws AssetError naming the file, the object path (in
/// a template or scene) and the field's path when the value has the wrong type or lies out of
/// bounds: "FILE: object \"Path\": Type.key: problem" for a component, "FILE: list[3].key:
/// problem" in a document. Fields nobody read are reported as unknown once Read returns (for a
/// document, once the loader calls CheckAllUsed).
class Fields {
public:
    Fields(const Json& values, std::string file, std::string objectPath, std::string componentType,
           BuildContext* context);
    /// The builder's form: names are borrowed, not copied (they outlive the Fields).
    Fields(const Json& values, const std::string* file, const std::string* objectPath, const std::string* componentType,
           BuildContext* context);
    /// A plain document rather than a scene object; one that is not an object is refused at once
    /// ("FILE: top level: expected an object").
    Fields(const Json& document, std::string file);
    Fields(Json&&, std::string) = delete;  // read in place: a temporary document would be gone
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    bool Has(const char* key) const;

    bool Get(const char* key, bool& out);
    bool Get(const char* key, int& out);
    bool Get(const char* key, int64_t& out);
    bool Get(const char* key, float& out);
    bool Get(const char* key, double& out);
    bool Get(const char* key, std::string& out);
    bool Get(const char* key, Vector2& out);
    bool Get(const char* key, Vector3& out);
    bool Get(const char* key, Vector2Int& out);
    bool Get(const char* key, Color& out);
    bool Get(const char* key, Rect& out);
    /// A number that must lie from lowest to highest: past them, or not a number, it is
    /// "expected WHAT from LOWEST to HIGHEST, not VALUE".
    bool GetBounded(const char* key, int& out, int lowest, int highest, const char* what = "a whole number");
    bool GetBounded(const char* key, float& out, double lowest, double highest, const char* what = "a number");

    /// Get for a field the record cannot do without: when absent it is "KEY: is missing".
    template <class T>
    void Require(const char* key, T& out) {
        if (!Get(key, out)) Fail(key, "is missing");
    }

    /// One record of several fields, given as an object: "sound": {"clip": "UI_PopUp"}.
    template <class T>
    auto Get(const char* key, T& out) -> decltype(out.Read(std::declval<Fields&>()), bool()) {
        const Json* v = Take(key);
        if (!v) return false;
        ReadElement(key, *v, out, kNoIndex);
        return true;
    }

    template <class T>
    bool Get(const char* key, std::vector<T>& out) {
        const Json* v = Take(key);
        if (!v) return false;
        const size_t n = ArraySize(key, *v, "expected an array");
        // Elements are read in place: a record's references ({"ref": ...}) are resolved later
        // into the element itself, so it must already sit where it will stay.
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, bool>) {  // vector<bool> hands out proxies, not bool&
                bool b = false;
                ReadElement(key, Element(*v, i), b, i);
                out[i] = b;
            } else {
                ReadElement(key, Element(*v, i), out[i], i);
            }
        }
        return true;
    }

    /// A record without a struct of its own, read by read(Fields&): an object of members named by
    /// the writer, {"Offer": "unit", ...}, walked with Names().
    template <class Fn>
    bool GetRecord(const char* key, Fn&& read) {
        ReadWith<std::remove_reference_t<Fn>> record{read};
        return Get(key, record);
    }
    /// An array of records without a struct of their own, each read by read(Fields&) in turn.
    template <class Fn>
    bool GetEach(const char* key, Fn&& read) {
        const Json* v = Take(key);
        if (!v) return false;
        const size_t n = ArraySize(key, *v, "expected an array");
        ReadWith<std::remove_reference_t<Fn>> record{read};
        for (size_t i = 0; i < n; ++i) ReadElement(key, Element(*v, i), record, i);
        return true;
    }
    /// The names of the members present, in the order they were written.
    std::vector<std::string> Names() const;

    /// An enumeration given as its name or its number.
    template <class E>
    bool GetEnum(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        const Json* v = Take(key);
        if (!v) return false;
        // A known name, the usual case, is matched in place; numbers and faults go the long way.
        if (const std::string* name = StringValue(*v))
            for (const auto& [n, e] : names)
                if (*name == n) {
                    out = e;
                    return true;
                }
        out = static_cast<E>(EnumValue(key, *v, EnumNames(names)));
        return true;
    }
    template <class E>
    bool GetEnums(const char* key, std::vector<E>& out, std::initializer_list<std::pair<const char*, E>> names) {
        const Json* v = Take(key);
        if (!v) return false;
        const size_t n = ArraySize(key, *v, "expected an array");
        const std::vector<std::pair<const char*, int>> known = EnumNames(names);
        out.clear();
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<E>(EnumValue(key, Element(*v, i), known)));
        return true;
    }

    /// The name of a template, checked to exist.
    bool GetTemplate(const char* key, std::string& out);
    bool GetTemplates(const char* key, std::vector<std::string>& out);

    /// A reference to another object of the same template or scene: {"ref": "Path/To/Object"}.
    /// Resolved once the whole tree exists, before any Awake.
    bool GetRef(const char* key, GameObject*& out);
    template <class T>
    bool GetRef(const char* key, T*& out) {
        return GetRefWith(key, [&out](GameObject* go, const std::string&) {
            out = go ? go->template GetComponent<T>() : nullptr;
            if (go && !out) throw RefProblem{"has no such component"};
        });
    }
    template <class T>
    bool GetRefs(const char* key, std::vector<T*>& out) {
        const Json* v = Take(key);
        if (!v) return false;
        const size_t n = ArraySize(key, *v, "expected an array of {\"ref\": path}");
        out.assign(n, nullptr);
        for (size_t i = 0; i < n; ++i) {
            QueueRef(key, Element(*v, i), [&out, i](GameObject* go, const std::string&) {
                if constexpr (std::is_same_v<T, GameObject>) {
                    out[i] = go;
                } else {
                    out[i] = go ? go->template GetComponent<T>() : nullptr;
                    if (go && !out[i]) throw RefProblem{"has no such component"};
                }
            });
        }
        return true;
    }

    /// The raw value for custom parsing (marks it read); null when absent.
    const Json* Raw(const char* key) { return Take(key); }
    /// Whether a raw value is an object {...}, for readers of nested records.
    static bool IsObject(const Json& v);

    /// Throws AssetError for this field.
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    /// The names of fields present but never read.
    std::vector<std::string> Unused() const;
    /// Throws AssetError listing unknown fields.
    void CheckAllUsed() const;

    const std::string& file() const { return *file_; }
    const std::string& objectPath() const { return *objectPath_; }

private:
    template <class Fn>
    struct ReadWith {
        Fn& read;
        void Read(Fields& f) { read(f); }
    };

    const Json* Take(const char* key);
    bool GetRefWith(const char* key, std::function<void(GameObject*, const std::string&)> assign);
    void QueueRef(const char* key, const Json& value, std::function<void(GameObject*, const std::string&)> assign);

    void ReadElement(const char* key, const Json& v, bool& out, size_t i);
    void ReadElement(const char* key, const Json& v, int& out, size_t i);
    void ReadElement(const char* key, const Json& v, float& out, size_t i);
    void ReadElement(const char* key, const Json& v, std::string& out, size_t i);
    void ReadElement(const char* key, const Json& v, Vector2& out, size_t i);
    void ReadElement(const char* key, const Json& v, Vector3& out, size_t i);
    void ReadElement(const char* key, const Json& v, Vector2Int& out, size_t i);
    void ReadElement(const char* key, const Json& v, Color& out, size_t i);
    /// An array inside an array: [["Item", "Enemy"], ...].
    template <class T>
    void ReadElement(const char* key, const Json& v, std::vector<T>& out, size_t) {
        const size_t n = ArraySize(key, v, "expected an array of arrays");
        out.clear();
        out.resize(n);
        for (size_t j = 0; j < n; ++j) ReadElement(key, Element(v, j), out[j], j);
    }
    /// Records of several fields: a component declares a struct with `void Read(Fields&)`.
    template <class T>
    auto ReadElement(const char* key, const Json& v, T& out, size_t i) -> decltype(out.Read(std::declval<Fields&>())) {
        if (!IsObject(v))
            Fail(i == kNoIndex ? std::string(key) : std::string(key) + "[" + std::to_string(i) + "]",
                 "expected an object");
        // The record's label is only spelled out when an error needs it.
        Fields inner(v, file_, objectPath_, nullptr, context_);
        inner.document_ = document_;
        inner.parent_ = this;
        inner.parentKey_ = key;
        inner.parentIndex_ = i;
        out.Read(inner);
        inner.CheckAllUsed();
    }

    // The JSON work of the templates above, kept out of this header so that a component's
    // Read compiles without the JSON library.
    size_t ArraySize(const char* key, const Json& v, const char* problem) const;  // fails unless an array
    // A number brought into the C++ type, or a failure naming the field when it does not fit
    // (a float past 3.4e38, an int past 2^31): converting such a value is undefined.
    int IntOf(const char* key, const Json& v) const;
    float FloatOf(const char* key, const Json& v) const;
    static const Json& Element(const Json& array, size_t i);
    /// The value's text when it is a string, else null.
    static const std::string* StringValue(const Json& v);
    template <class E>
    static std::vector<std::pair<const char*, int>> EnumNames(std::initializer_list<std::pair<const char*, E>> names) {
        std::vector<std::pair<const char*, int>> out;
        for (const auto& [n, e] : names) out.emplace_back(n, static_cast<int>(e));
        return out;
    }
    /// A member's number, or the number of its name among names.
    int EnumValue(const char* key, const Json& v, const std::vector<std::pair<const char*, int>>& names) const;

    /// "Type" for a component's own fields, "Type.key[i]" inside a record; a document's own
    /// fields have none ("key[i]" inside its records).
    std::string Label() const;
    /// "FILE: object \"Path\": " or, for a document, "FILE: ".
    std::string Where() const;
    /// The field's path under this record's label.
    std::string PathOf(const std::string& key) const;
    bool IsUsed(size_t member) const;

    const Json& values_;
    // Owned copies for the public constructor; the builder lends its own strings instead.
    std::string ownedFile_, ownedPath_, ownedType_;
    const std::string* file_;
    const std::string* objectPath_;
    const std::string* componentType_;  // null inside a record: see parent_
    const Fields* parent_ = nullptr;
    const char* parentKey_ = nullptr;
    size_t parentIndex_ = 0;
    /// parentIndex_ of a record that stands alone rather than in an array.
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    BuildContext* context_;
    bool document_ = false;       // a plain document or one of its records, not a scene object
    uint64_t usedBits_ = 0;       // members 0..63 read
    std::vector<bool> usedMore_;  // members from 64 on, for the rare large object
};

}  // namespace engine
