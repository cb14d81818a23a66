/*
 * Turns save files into JSON and typed values, and records back into files, reporting unusable
 * content as a DataFileError that names the file and the place. ReadRecord in the header ties the
 * reading side together: ThrowIfStillBad first, then ReadText and the caller's convert step, then
 * RememberBad if that failed. Those two functions share one table of failed files, keyed by path.
 * RecordReader walks the parsed JSON and carries the file name and member path along for its
 * errors. Write is the way back to disk and saves nothing while a replay plays.
 */
#include "game/data/DataFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "game/common/GameSession.h"

using namespace engine;

// Joins the parts into one message such as "a.json: member days[2].chapter: needs a chapter from 1
// to 4"; file and position are also kept apart for callers.
DataFileError::DataFileError(const std::string& f, const std::string& pos, const std::string& problem)
    : std::runtime_error(f + ": " + pos + ": " + problem), file(f), position(pos) {}

namespace DataFile {
Json Parse(const std::string& text, const std::string& file) {
    try {
        return ParseJson(text, file);
    } catch (const JsonError& e) {
        // The byte offset is exact; line and column are what a person editing the file needs.
        const size_t at = std::min(e.position, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
                // three-byte Korean letter moves the column by one.
                ++column;
            }
        }
        std::string what = e.what();
        // Drops everything up to the byte number, since the new message gives the place itself.
        // Searching from cut + 2 steps over the marker's own ": " and finds the one after the
        // number; text without the marker stays whole.
        if (const size_t cut = what.find(": malformed JSON at byte "); cut != std::string::npos) {
            if (const size_t rest = what.find(": ", cut + 2); rest != std::string::npos) what = what.substr(rest + 2);
        }
        // The parser repeats the place in its own words; ours comes first already.
        if (what.rfind("parse error at line ", 0) == 0) {
            if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        }
        throw DataFileError(file,
                            "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
                                std::to_string(e.position) + ")",
                            "malformed JSON: " + what);
    }
}

std::optional<std::string> ReadTextIfPresent(const std::string& path) {
    try {
        return Files::ReadAllText(path, kMaxSaveSize);
    } catch (const FileError& e) {
        // Something odd where a save belongs (a FIFO, a device, a link to nothing, a huge file)
        // is a save that cannot be read: reported like a malformed one and left as it is.
        std::string why = e.what();
        // DataFileError puts the path in front again, so this prefix would show it twice. A
        // message that starts differently is kept whole.
        const std::string prefix = "cannot read " + path + ": ";
        if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
        throw DataFileError(path, "the file itself", why);
    }
}

std::string ReadText(const std::string& path) {
    std::optional<std::string> text = ReadTextIfPresent(path);
    // A missing file is a FileError and not a DataFileError, so ReadRecord does not remember it
    // and looks for the file afresh on the next try.
    if (!text) throw FileError("cannot read " + path + ": no such file");
    return std::move(*text);
}

Json ReadJson(const std::string& path) { return Parse(ReadText(path), path); }

namespace {
struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const Stamp&) const = default;
};
// Uses the error_code overloads so that a file that is gone gives nullopt instead of an exception.
std::optional<Stamp> StampOf(const std::string& path) {
    std::error_code ec;
    Stamp s;
    s.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    s.time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return s;
}
// Keeps the whole exception, so the repeated throw carries the same file, position and message as
// the first.
struct BadFile {
    Stamp stamp;
    DataFileError error;
};
std::map<std::string, BadFile>& BadFiles() {
    static std::map<std::string, BadFile> files;
    return files;
}
const StaticReset resetBadFiles([] { BadFiles().clear(); });
}  // namespace

void ThrowIfStillBad(const std::string& path) {
    auto& bad = BadFiles();
    const auto it = bad.find(path);
    if (it == bad.end()) return;
    // A file that has vanished has no stamp and so never equals the stored one; like a changed
    // file, it loses its entry and is tried again.
    if (StampOf(path) == std::optional<Stamp>(it->second.stamp)) throw it->second.error;
    bad.erase(it);
}

void RememberBad(const std::string& path, const DataFileError& error) {
    // Without a stamp there would be nothing to compare later, so the error is not remembered and
    // the next call reads again.
    if (const std::optional<Stamp> stamp = StampOf(path)) BadFiles().insert_or_assign(path, BadFile{*stamp, error});
}

double FloatForJson(float value) {
    char buffer[32];
    // to_chars picks the shortest digits that give the same float but writes no terminator, which
    // strtod needs. The shortest form of a float leaves ample room for it in 32 bytes.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

// Callers get no sign that a save was dropped, so what they hold in memory can then differ from
// the file.
void Write(const std::string& path, const Json& record) {
    // A run being watched again changes nothing of the account: whatever it would save is dropped.
    if (GameSession::replaying) {
        Log::Info("Not saved while a replay plays: " + path);
        return;
    }
    Files::WriteAllTextAtomic(path, WriteCompactJson(record, path));
}
}  // namespace DataFile

// Keeps a pointer to the node and does not own it: the parsed JSON must outlive this reader and
// the readers made from it by Child and Array.
RecordReader::RecordReader(const Json& node, std::string file, std::string path)
    : node_(&node), file_(std::move(file)), path_(std::move(path)) {}

// Builds the place shown in errors: "days[2]" and "chapter" give "days[2].chapter", while a member
// starting with "[" is joined without a dot. An empty member names the node itself.
std::string RecordReader::PathOf(const std::string& member) const {
    if (member.empty()) return path_;
    if (path_.empty()) return member;
    if (!member.empty() && member.front() == '[') return path_ + member;
    return path_ + "." + member;
}

void RecordReader::Fail(const std::string& member, const std::string& problem) const {
    throw DataFileError(file_, "member " + PathOf(member), problem);
}

const Json* RecordReader::Member(const char* key) const {
    // A node that is not an object looks like one with no members, so a stray number in an array
    // reads as all defaults. Callers that must refuse it check node().is_object() themselves.
    if (!node_->is_object()) return nullptr;
    const auto it = node_->find(key);
    if (it == node_->end() || it->is_null()) return nullptr;
    return &*it;
}

bool RecordReader::Has(const char* key) const { return Member(key) != nullptr; }

void RecordReader::Get(const char* key, std::string& out) const {
    if (const Json* v = Member(key)) {
        if (!v->is_string()) Fail(key, "expected a string");
        out = v->get<std::string>();
    }
}

void RecordReader::Get(const char* key, bool& out) const {
    if (const Json* v = Member(key)) {
        if (!v->is_boolean()) Fail(key, "expected true or false");
        out = v->get<bool>();
    }
}

void RecordReader::Get(const char* key, int32_t& out) const {
    if (const Json* v = Member(key)) {
        // Goes by how the number is stored: 3.0 is a floating-point value and is refused, though
        // it is whole.
        if (!v->is_number_integer()) Fail(key, "expected a whole number");
        // A number past int64's range is stored unsigned; read as int64 it would wrap to -1.
        if (v->is_number_unsigned() ? v->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                    : (v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX))
            Fail(key, v->dump() + " is out of range (" + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
        out = static_cast<int32_t>(v->get<int64_t>());
    }
}

void RecordReader::Get(const char* key, float& out) const {
    if (const Json* v = Member(key)) {
        if (!v->is_number()) Fail(key, "expected a number");
        // Past the float's range the value would be saved back as null.
        const double d = v->get<double>();
        // The range is tested on the double because casting a value too large for a float is
        // undefined; 1e39 is stopped here. Whole numbers pass is_number too, so 12 reads as 12.0.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail(key, "number out of range (" + v->dump() + " is beyond a float)");
        out = static_cast<float>(d);
    }
}

bool RecordReader::Child(const char* key, RecordReader& out) const {
    const Json* v = Member(key);
    if (!v) return false;
    if (!v->is_object()) Fail(key, "expected an object");
    out = RecordReader(*v, file_, PathOf(key));
    return true;
}

// Entries are not checked for their kind here. Each gets its own indexed path, such as "days[0]",
// for its errors.
std::vector<RecordReader> RecordReader::Array(const char* key) const {
    std::vector<RecordReader> entries;
    const Json* v = Member(key);
    if (!v) return entries;
    if (!v->is_array()) Fail(key, "expected an array");
    for (size_t i = 0; i < v->size(); ++i)
        entries.emplace_back((*v)[i], file_, PathOf(std::string(key) + "[" + std::to_string(i) + "]"));
    return entries;
}

void RecordReader::GetBools(const char* key, std::vector<bool>& out, size_t minimumSize) const {
    // Grown before the member is looked up, so callers can index up to minimumSize even when the
    // file has no such array.
    if (out.size() < minimumSize) out.resize(minimumSize, false);
    const Json* v = Member(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "expected an array of true/false");
    // Only ever grows. With an empty out and a minimum of 5, [true, false] gives true and four
    // falses, while an array of 7 gives 7 entries.
    if (v->size() > out.size()) out.resize(v->size(), false);
    for (size_t i = 0; i < v->size(); ++i) {
        // Entries before the wrong one have already been copied into out when this throws.
        if (!(*v)[i].is_boolean()) Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected true or false");
        out[i] = (*v)[i].get<bool>();
    }
}
