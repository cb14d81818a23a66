/*
 * Reads typed values out of a JSON object and turns every mismatch into an AssetError that says
 * where the value stands. Each getter goes through Take, which finds the member and marks it as
 * read; a missing key returns false and leaves the caller's default alone, while a bad value
 * throws. Once a type has read its fields, CheckAllUsed rejects whatever was never taken, which is
 * how misspelt keys surface. References to other objects are not looked up here but queued in the
 * BuildContext with enough detail to report a failure later.
 */
#include "engine/scene/Fields.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/TemplatesInternal.h"

namespace engine {
namespace {
const char* TypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a decimal number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        default: return "something else";
    }
}
}  // namespace

// Keeps its own strings and points file_, objectPath_ and componentType_ at them, so the reading
// code uses the pointers alike whichever constructor ran.
Fields::Fields(const Json& values, std::string file, std::string objectPath, std::string componentType,
               BuildContext* context)
    : values_(values),
      ownedFile_(std::move(file)),
      ownedPath_(std::move(objectPath)),
      ownedType_(std::move(componentType)),
      file_(&ownedFile_),
      objectPath_(&ownedPath_),
      componentType_(&ownedType_),
      context_(context) {}

// Borrows the strings instead of keeping them, so they must outlive this object: error texts read
// them through the pointers.
Fields::Fields(const Json& values, const std::string* file, const std::string* objectPath,
               const std::string* componentType, BuildContext* context)
    : values_(values), file_(file), objectPath_(objectPath), componentType_(componentType), context_(context) {}

// For a whole file rather than a component: path and type stay empty, so labels start at the key
// itself, and with no context any non-null reference is refused.
Fields::Fields(const Json& document, std::string file)
    : values_(document),
      ownedFile_(std::move(file)),
      file_(&ownedFile_),
      objectPath_(&ownedPath_),
      componentType_(&ownedType_),
      context_(nullptr),
      document_(true) {
    // Uses ownedFile_ because the file parameter has already been moved from.
    if (!document.is_object()) throw AssetError(ownedFile_ + ": top level: expected an object, found " + TypeName(document));
}

// Builds the path of a nested record by walking up its parents. Under a component labelled
// Spawner, element 2 of the key waves gives "Spawner.waves[2]"; under a document, whose label is
// empty, it gives "waves[2]".
std::string Fields::Label() const {
    if (componentType_) return *componentType_;
    if (!parent_) return "record";
    const std::string at = parentIndex_ == kNoIndex ? "" : "[" + std::to_string(parentIndex_) + "]";
    const std::string above = parent_->Label();
    return (above.empty() ? "" : above + ".") + parentKey_ + at;
}

std::string Fields::Where() const { return document_ ? *file_ + ": " : *file_ + ": object \"" + *objectPath_ + "\": "; }

std::string Fields::PathOf(const std::string& key) const {
    const std::string label = Label();
    return label.empty() ? key : label + "." + key;
}

bool Fields::IsUsed(size_t member) const {
    if (member < 64) return (usedBits_ >> member) & 1u;
    // usedMore_ grows only as far as the highest member taken, so an index past its end means not
    // read.
    return member - 64 < usedMore_.size() && usedMore_[member - 64];
}

// Does not mark the key as read: one that is only tested here still counts as unknown in
// CheckAllUsed.
bool Fields::Has(const char* key) const { return values_.is_object() && values_.contains(key); }

// Templates hold a handful of fields per component, so a straight scan of the members beats any
// lookup structure, and marking them read costs a bit.
const Json* Fields::Take(const char* key) {
    const auto* members = values_.get_ptr<const Json::object_t*>();
    // A value that is not an object behaves like one without members, so each getter sees its key
    // as missing.
    if (!members) return nullptr;
    for (size_t i = 0; i < members->size(); ++i) {
        const auto& member = *(members->begin() + static_cast<std::ptrdiff_t>(i));
        if (member.first != key) continue;
        if (i < 64) {
            usedBits_ |= uint64_t{1} << i;
        } else {
            // Slot i - 64 needs a size of i - 63: member 70 uses slot 6 and grows the list to 7.
            if (usedMore_.size() <= i - 64) usedMore_.resize(i - 63, false);
            usedMore_[i - 64] = true;
        }
        return &member.second;
    }
    return nullptr;
}

size_t Fields::ArraySize(const char* key, const Json& v, const char* problem) const {
    // Fail throws, so the size below is only ever that of a real array.
    if (!v.is_array()) Fail(key, problem);
    return v.size();
}

const Json& Fields::Element(const Json& array, size_t i) { return array[i]; }

bool Fields::IsObject(const Json& v) { return v.is_object(); }

const std::string* Fields::StringValue(const Json& v) {
    return v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
}

int Fields::EnumValue(const char* key, const Json& v, const std::vector<std::pair<const char*, int>>& names) const {
    // A whole number is taken as it is, with only the range check of IntOf; the list of names
    // applies to strings, which must match exactly, case included.
    if (v.is_number_integer()) return IntOf(key, v);
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (const auto& [n, e] : names)
            if (s == n) return e;
        std::string known;
        for (const auto& [n, e] : names) known += (known.empty() ? "" : ", ") + std::string(n);
        Fail(key, "unknown value \"" + s + "\" (expected one of: " + known + ")");
    }
    Fail(key, "expected a name or a number");
}

// The caller must have checked that v is a whole number. Unsigned values are compared as uint64_t
// first, because a huge one read as int64_t could turn negative and slip under the limit;
// 3000000000 fails, being above 2147483647.
int Fields::IntOf(const char* key, const Json& v) const {
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                               : (v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX))
        Fail(key, v.dump() + " is out of range for a whole number");
    return static_cast<int>(v.get<int64_t>());
}

float Fields::FloatOf(const char* key, const Json& v) const {
    const double d = v.get<double>();
    // Checked before the cast because a double beyond float's range has no defined conversion:
    // 1e39 is a valid double but exceeds the float limit of about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(key, v.dump() + " is out of range for a number");
    return static_cast<float>(d);
}

// Always throws. Callers rely on that and carry on after it as if the value were good, some
// without a return statement.
void Fields::Fail(const std::string& key, const std::string& problem) const { throw AssetError(Where() + PathOf(key) + ": " + problem); }

std::vector<std::string> Fields::Names() const {
    std::vector<std::string> out;
    if (const auto* members = values_.get_ptr<const Json::object_t*>())
        for (const auto& member : *members) out.push_back(member.first);
    return out;
}

std::vector<std::string> Fields::Unused() const {
    std::vector<std::string> out;
    const auto* members = values_.get_ptr<const Json::object_t*>();
    if (!members) return out;
    for (size_t i = 0; i < members->size(); ++i) {
        const std::string& k = (members->begin() + static_cast<std::ptrdiff_t>(i))->first;
        // A component's entry also carries its type and whether it starts enabled.
        if ((document_ || (k != "type" && k != "enabled")) && !IsUsed(i)) out.push_back(k);
    }
    return out;
}

// Call it only after every field has been read, since anything not yet taken is reported. With
// sped, hp and mass left over, the message names the full path of sped and adds "(and hp, mass)".
void Fields::CheckAllUsed() const {
    const auto unused = Unused();
    if (unused.empty()) return;
    std::string more;
    for (size_t i = 1; i < unused.size(); ++i) more += (more.empty() ? "" : ", ") + unused[i];
    throw AssetError(Where() + PathOf(unused[0]) + ": unknown field" + (more.empty() ? "" : " (and " + more + ")"));
}

// Expects a key and a Json pointer v in the scope where it is used, which is why the ReadElement
// overloads first make v from their element.
#define EXPECT(cond, what) \
    if (!(cond)) Fail(key, std::string("expected ") + (what) + ", found " + TypeName(*v))

bool Fields::Get(const char* key, bool& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(v->is_boolean(), "true or false");
    out = v->get<bool>();
    return true;
}

bool Fields::Get(const char* key, int& out) {
    const Json* v = Take(key);
    if (!v) return false;
    // The JSON type decides, not the value: 5.0 is stored as a decimal number and is refused here.
    EXPECT(v->is_number_integer(), "a whole number");
    out = IntOf(key, *v);
    return true;
}

bool Fields::Get(const char* key, int64_t& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(v->is_number_integer(), "a whole number");
    out = v->get<int64_t>();
    return true;
}

bool Fields::Get(const char* key, float& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(v->is_number(), "a number");
    out = FloatOf(key, *v);
    return true;
}

bool Fields::Get(const char* key, double& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(v->is_number(), "a number");
    out = v->get<double>();
    return true;
}

bool Fields::Get(const char* key, std::string& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(v->is_string(), "a string");
    out = v->get<std::string>();
    return true;
}

namespace {
// A bound as it is written: 60, not 60.000000.
std::string BoundText(double bound) {
    // Below 1e15 the cast to int64_t cannot overflow. A bound of 0.5 is not whole and goes through
    // the JSON writer, which gives "0.5".
    if (bound == std::floor(bound) && std::fabs(bound) < 1e15) return std::to_string(static_cast<int64_t>(bound));
    return Json(bound).dump();
}
}  // namespace

bool Fields::GetBounded(const char* key, int& out, int lowest, int highest, const char* what) {
    const Json* v = Take(key);
    if (!v) return false;
    // An unsigned number past int64 would wrap to a negative one if read as signed.
    const bool inside = v->is_number_integer() && !(v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) &&
                        v->get<int64_t>() >= lowest && v->get<int64_t>() <= highest;
    // A number of the wrong size or kind is quoted, anything else is named by type: with bounds 1
    // to 60, 75 ends in "not 75" and a string in "found a string".
    if (!inside)
        Fail(key, std::string("expected ") + what + " from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                      (v->is_number() ? ", not " + v->dump() : std::string(", found ") + TypeName(*v)));
    out = static_cast<int>(v->get<int64_t>());
    return true;
}

bool Fields::GetBounded(const char* key, float& out, double lowest, double highest, const char* what) {
    const Json* v = Take(key);
    if (!v) return false;
    // Both bounds are inclusive. They also take the place of FloatOf's range check, so they must
    // themselves fit in a float.
    if (!v->is_number() || !(v->get<double>() >= lowest && v->get<double>() <= highest))
        Fail(key, std::string("expected ") + what + " from " + BoundText(lowest) + " to " + BoundText(highest) +
                      (v->is_number() ? ", not " + v->dump() : std::string(", found ") + TypeName(*v)));
    out = static_cast<float>(v->get<double>());
    return true;
}

namespace {
// Both size limits are inclusive, and whole and decimal numbers may be mixed; the range of each
// number is left to FloatOf.
bool NumberArray(const Json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (const Json& x : v)
        if (!x.is_number()) return false;
    return true;
}
}  // namespace

bool Fields::Get(const char* key, Vector2& out) {
    const Json* v = Take(key);
    if (!v) return false;
    // Shares the element reader, so a lone vector and one read as an element obey the same rules.
    // The index 0 is only a filler: this overload ignores it.
    ReadElement(key, *v, out, 0);
    return true;
}

bool Fields::Get(const char* key, Vector3& out) {
    const Json* v = Take(key);
    if (!v) return false;
    ReadElement(key, *v, out, 0);
    return true;
}

bool Fields::Get(const char* key, Vector2Int& out) {
    const Json* v = Take(key);
    if (!v) return false;
    ReadElement(key, *v, out, 0);
    return true;
}

bool Fields::Get(const char* key, Color& out) {
    const Json* v = Take(key);
    if (!v) return false;
    ReadElement(key, *v, out, 0);
    return true;
}

bool Fields::Get(const char* key, Rect& out) {
    const Json* v = Take(key);
    if (!v) return false;
    EXPECT(NumberArray(*v, 4, 4), "[x, y, width, height]");
    // All four numbers are converted before out is assigned, so one out of range throws and leaves
    // out as it was.
    out = {FloatOf(key, (*v)[0]), FloatOf(key, (*v)[1]), FloatOf(key, (*v)[2]), FloatOf(key, (*v)[3])};
    return true;
}

void Fields::ReadElement(const char* key, const Json& el, bool& out, size_t) {
    const Json* v = &el;
    EXPECT(v->is_boolean(), "true or false");
    out = v->get<bool>();
}
void Fields::ReadElement(const char* key, const Json& el, int& out, size_t) {
    const Json* v = &el;
    EXPECT(v->is_number_integer(), "whole numbers");
    out = IntOf(key, *v);
}
void Fields::ReadElement(const char* key, const Json& el, float& out, size_t) {
    const Json* v = &el;
    EXPECT(v->is_number(), "numbers");
    out = FloatOf(key, *v);
}
void Fields::ReadElement(const char* key, const Json& el, std::string& out, size_t) {
    const Json* v = &el;
    EXPECT(v->is_string(), "strings");
    out = v->get<std::string>();
}
void Fields::ReadElement(const char* key, const Json& el, Vector2& out, size_t) {
    const Json* v = &el;
    EXPECT(NumberArray(*v, 2, 2), "[x, y]");
    out = {FloatOf(key, (*v)[0]), FloatOf(key, (*v)[1])};
}
void Fields::ReadElement(const char* key, const Json& el, Vector3& out, size_t) {
    const Json* v = &el;
    EXPECT(NumberArray(*v, 2, 3), "[x, y] or [x, y, z]");
    // With two numbers z becomes 0, whatever out held before.
    out = {FloatOf(key, (*v)[0]), FloatOf(key, (*v)[1]), v->size() > 2 ? FloatOf(key, (*v)[2]) : 0.0f};
}
void Fields::ReadElement(const char* key, const Json& el, Vector2Int& out, size_t) {
    const Json* v = &el;
    // The size test must come before the two element tests, which would otherwise index past the
    // end of a short array.
    EXPECT(v->is_array() && v->size() == 2 && (*v)[0].is_number_integer() && (*v)[1].is_number_integer(),
           "[x, y] in whole numbers");
    out = {IntOf(key, (*v)[0]), IntOf(key, (*v)[1])};
}
void Fields::ReadElement(const char* key, const Json& el, Color& out, size_t) {
    const Json* v = &el;
    if (v->is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = v->get<std::string>();
        // Checking length and digits first means stoul below gets six or eight hex digits, so it
        // can neither throw nor exceed 32 bits.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) Fail(key, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found \"" + s + "\"");
        unsigned value = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
        // Six digits carry no alpha, so the value moves up one byte and gets full opacity:
        // "#FF8000" becomes 0xFF8000FF.
        if (s.size() == 7) value = (value << 8) | 0xFFu;
        out = Color::Hex(value);
        return;
    }
    EXPECT(NumberArray(*v, 3, 4), "a colour \"#RRGGBB\" or [r, g, b] / [r, g, b, a] in 0..1");
    // Three numbers mean an opaque colour, as alpha falls back to 1.
    out = {FloatOf(key, (*v)[0]), FloatOf(key, (*v)[1]), FloatOf(key, (*v)[2]), v->size() > 3 ? FloatOf(key, (*v)[3]) : 1.0f};
}
#undef EXPECT

bool Fields::GetTemplate(const char* key, std::string& out) {
    std::string name;
    if (!Get(key, name)) return false;
    // An empty name is accepted without a lookup, so a field can be left without a template. Other
    // names must already be known to Templates when the field is read.
    if (!name.empty() && !Templates::Exists(name)) Fail(key, "no template named \"" + name + "\"");
    out = name;
    return true;
}

bool Fields::GetTemplates(const char* key, std::vector<std::string>& out) {
    std::vector<std::string> names;
    if (!Get(key, names)) return false;
    // Unlike in GetTemplate, an empty entry is looked up too. One unknown name throws before out
    // is touched, so the list is replaced whole or not at all.
    for (const auto& n : names)
        if (!Templates::Exists(n)) Fail(key, "no template named \"" + n + "\"");
    out = std::move(names);
    return true;
}

bool Fields::GetRef(const char* key, GameObject*& out) {
    // The lambda keeps a reference to out and may run long after this call, so out must stay alive
    // at the same address until the queued references are settled.
    return GetRefWith(key, [&out](GameObject* go, const std::string&) { out = go; });
}

bool Fields::GetRefWith(const char* key, std::function<void(GameObject*, const std::string&)> assign) {
    const Json* v = Take(key);
    if (!v) return false;
    QueueRef(key, *v, std::move(assign));
    // True only says that the key was present; a queued target has not been looked up yet.
    return true;
}

void Fields::QueueRef(const char* key, const Json& value, std::function<void(GameObject*, const std::string&)> assign) {
    if (value.is_null()) {
        // Null needs no lookup, so it is assigned at once, even where no context exists.
        assign(nullptr, "");
        return;
    }
    // contains must come before the lookup, because operator[] on a const Json may not be given a
    // missing key.
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
        Fail(key, "expected a reference {\"ref\": \"Path/To/Object\"} or null");
    if (!context_) Fail(key, "references are not allowed here");
    // File, object path and label go along with the path sought, so an error found at lookup time
    // can still say which field held the reference.
    context_->refs.push_back({value["ref"].get<std::string>(), key, *file_, *objectPath_, Label(), std::move(assign)});
}

}  // namespace engine
