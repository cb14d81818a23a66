#pragma once
// Shared pieces of the saved-data files: the error that names a bad file and where it broke,
// a lenient reader that fills what a file leaves out, and the number form floats are saved in.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

/// A saved file that cannot be read: names the file and the position (line and column for a
/// syntax error, the member for a value of the wrong kind). The file is left as it is.
struct DataFileError : std::runtime_error {
    DataFileError(const std::string& file, const std::string& position, const std::string& problem);
    std::string file;
    std::string position;
};

namespace DataFile {
/// Parses a saved file's text; a syntax error becomes a DataFileError with line and column.
engine::Json Parse(const std::string& text, const std::string& file);
/// The most a save file is read to; an account's records are a few kilobytes.
constexpr size_t kMaxSaveSize = 2u * 1024u * 1024u;
/// The text of a save, or nothing when nothing is at the path. Anything there that is not a
/// regular file of at most kMaxSaveSize bytes is a DataFileError naming it.
std::optional<std::string> ReadTextIfPresent(const std::string& path);
/// The text of a file that must exist (FileError when it is missing, DataFileError as above).
std::string ReadText(const std::string& path);
/// Reads and parses a file that must exist.
engine::Json ReadJson(const std::string& path);
/// The JSON number for a saved float: the shortest decimal that reads back as the same float,
/// so 0.3f is saved as 0.3 rather than 0.30000001192092896.
double FloatForJson(float value);
/// Writes the compact form of the record, whole and atomically.
void Write(const std::string& path, const engine::Json& record);

/// Throws again the DataFileError a file gave the last time, when it has not changed since
/// (same size and modification time); nothing otherwise.
void ThrowIfStillBad(const std::string& path);
/// Remembers the error of a file that could not be used, with the file's size and time.
void RememberBad(const std::string& path, const DataFileError& error);

/// Reads a saved file's text and turns it into a record with convert(text). A file that failed
/// before and has not changed since is not read again: its error is thrown at once, so a flow
/// step retried every frame does not re-read a broken file (however large) sixty times a second.
template <class Convert>
auto ReadRecord(const std::string& path, Convert&& convert);
}  // namespace DataFile

/// Walks a parsed record. Absent (or null) members keep the caller's defaults; a member of the
/// wrong kind is a DataFileError naming the file and the member's path.
class RecordReader {
public:
    RecordReader(const engine::Json& node, std::string file, std::string path = "");

    bool Has(const char* key) const;
    void Get(const char* key, std::string& out) const;
    void Get(const char* key, bool& out) const;
    void Get(const char* key, int32_t& out) const;
    void Get(const char* key, float& out) const;
    /// An object member, or nothing when absent.
    bool Child(const char* key, RecordReader& out) const;
    /// The entries of an array member (empty when absent).
    std::vector<RecordReader> Array(const char* key) const;
    /// A bool array: entries present are read; the rest keep out's values (out is grown to at
    /// least minimumSize with false first).
    void GetBools(const char* key, std::vector<bool>& out, size_t minimumSize) const;

    const engine::Json& node() const { return *node_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void Fail(const std::string& member, const std::string& problem) const;

private:
    const engine::Json* Member(const char* key) const;
    std::string PathOf(const std::string& member) const;

    const engine::Json* node_;
    std::string file_;
    std::string path_;
};

namespace DataFile {
template <class Convert>
auto ReadRecord(const std::string& path, Convert&& convert) {
    ThrowIfStillBad(path);
    try {
        return convert(ReadText(path));
    } catch (const DataFileError& e) {
        RememberBad(path, e);
        throw;
    }
}
}  // namespace DataFile
