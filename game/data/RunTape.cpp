/*
 * Turns a recorded run into a compact byte string and back, and refuses bytes that cannot be
 * replayed faithfully. The layout is a magic text, a format number, a length-prefixed JSON header,
 * the frame records, the ghost's path and an eight-byte checksum over all before it. Writer and
 * Reader, WriteEvent and ReadEvent, and HeaderOf and ReadHeader are pairs that must agree on order
 * and encoding, so a change to one side needs the same change to the other. The header also
 * carries a digest of the game's JSON resources, which Decode can compare with the present one.
 */
#include "game/data/RunTape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/Resources.h"
#include "game/data/DataFile.h"

using namespace engine;

RunTapeError::RunTapeError(const std::string& file, const std::string& problem)
    : std::runtime_error("replay " + file + ": " + problem), file(file) {}

namespace {
constexpr char kMagic[] = "JISANG-RUN\n";
// Leaves out the literal's terminating zero, giving 11 bytes.
constexpr size_t kMagicSize = sizeof(kMagic) - 1;

// 64-bit FNV-1a. Passing an earlier result as hash continues it, so hashing two strings in turn
// equals hashing them joined. The loop takes unsigned chars because a negative char would be
// sign-extended and disturb the upper bits.
uint64_t Fnv(const std::string& bytes, uint64_t hash = 0xcbf29ce484222325ull) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Hex(uint64_t v) {
    std::ostringstream out;
    // Padding keeps the digest at 16 digits: 255 becomes 00000000000000ff.
    out << std::hex << std::setw(16) << std::setfill('0') << v;
    return out.str();
}

// Two decimals at most, without idle zeros: 3.50 gives "3.5" and 100.00 gives "100". The fixed
// decimals guarantee a point for finite values, which stops the stripping before it reaches the
// zeros of the whole part.
std::string Number(float v) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << v;
    std::string s = out.str();
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// --- Bytes out -----------------------------------------------------------------------------------
class Writer {
public:
    std::string bytes;
    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // Low byte first by shifting, so the file does not depend on the machine's byte order.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Stores the exact bit pattern; a rounded decimal form could make a replay drift from the run.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow. 300 is written
    // as AC 02: its low seven bits are 44, plus the flag, and 300 >> 7 leaves 2. Values below 128
    // take one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    // Zigzag folding puts the sign in the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small
    // negative numbers stay short in Var.
    void SVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // The length goes first, so the text may hold any byte, zeros included.
    void Bytes(const std::string& s) {
        Var(s.size());
        bytes += s;
    }
};

// --- Bytes in ------------------------------------------------------------------------------------
struct Truncated {};
// Reads what Writer wrote, up to end, which Decode sets to the start of the checksum. It keeps a
// reference to the bytes, so the string must outlive the reader.
class Reader {
public:
    Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
    size_t at = 0;
    uint8_t U8() {
        // A type of its own lets Decode report a file that ends early differently from one whose
        // content is wrong.
        if (at >= end_) throw Truncated{};
        return static_cast<uint8_t>(bytes_[at++]);
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    uint64_t Var() {
        uint64_t v = 0;
        // Shifts run from 0 to 63, so ten bytes are the limit; a tenth byte that still announces
        // another ends in the exception.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw std::runtime_error("a number runs on too long");
    }
    int64_t SVar() {
        const uint64_t v = Var();
        // Undoes the zigzag: 3 gives 1 ^ -1, which is -2, and 2 gives 1 ^ 0, which is 1.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    std::string Bytes() {
        const uint64_t n = Var();
        // Compared with the bytes left instead of adding n to at, since a huge n would wrap around
        // in the sum.
        if (n > end_ - at) throw Truncated{};
        std::string s = bytes_.substr(at, n);
        at += n;
        return s;
    }

private:
    const std::string& bytes_;
    size_t end_;
};

// The kind goes first because it decides which fields follow. Fields a kind does not use are left
// out and come back with their default values.
void WriteEvent(Writer& w, const Input::Event& e) {
    w.U8(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case Input::Event::PointerDown:
        case Input::Event::PointerMove:
        case Input::Event::PointerUp:
            w.SVar(e.pointerId);
            w.F32(e.position.x);
            w.F32(e.position.y);
            break;
        case Input::Event::Scroll:
            w.F32(e.position.x);
            w.F32(e.position.y);
            w.F32(e.delta.x);
            w.F32(e.delta.y);
            break;
        case Input::Event::KeyDown:
        case Input::Event::KeyUp:
            w.Var(static_cast<uint64_t>(e.key));
            w.U8(e.repeat ? 1 : 0);
            break;
        case Input::Event::Text:
        case Input::Event::Composition:
            w.Bytes(e.text);
            w.SVar(e.cursor);
            break;
        case Input::Event::PadButton:
            w.U8(static_cast<uint8_t>(e.padIndex));
            w.U8(e.padDown ? 1 : 0);
            break;
        case Input::Event::PadAxis:
            w.U8(static_cast<uint8_t>(e.padIndex));
            w.F32(e.padValue);
            break;
        // This kind has no field of its own here and carries its flag in padDown.
        case Input::Event::AppPause: w.U8(e.padDown ? 1 : 0); break;
    }
}

Input::Event ReadEvent(Reader& r) {
    Input::Event e;
    const uint8_t kind = r.U8();
    // Checked before the cast, and it relies on AppPause being the last kind: one added after it
    // would be refused until this bound moves.
    if (kind > Input::Event::AppPause) throw std::runtime_error("an input of unknown kind " + std::to_string(kind));
    e.kind = static_cast<Input::Event::Kind>(kind);
    switch (e.kind) {
        case Input::Event::PointerDown:
        case Input::Event::PointerMove:
        case Input::Event::PointerUp:
            e.pointerId = static_cast<int>(r.SVar());
            e.position.x = r.F32();
            e.position.y = r.F32();
            break;
        case Input::Event::Scroll:
            e.position.x = r.F32();
            e.position.y = r.F32();
            e.delta.x = r.F32();
            e.delta.y = r.F32();
            break;
        case Input::Event::KeyDown:
        case Input::Event::KeyUp: {
            const uint64_t key = r.Var();
            // Key numbers are stored as they stand in KeyCode, so renumbering that enumeration
            // changes what existing tapes mean.
            if (key >= static_cast<uint64_t>(KeyCode::Count)) throw std::runtime_error("an unknown key " + std::to_string(key));
            e.key = static_cast<KeyCode>(key);
            e.repeat = r.U8() != 0;
            break;
        }
        case Input::Event::Text:
        case Input::Event::Composition:
            e.text = r.Bytes();
            e.cursor = static_cast<int>(r.SVar());
            break;
        case Input::Event::PadButton:
            e.padIndex = r.U8();
            if (e.padIndex >= static_cast<int>(GamepadButton::Count)) throw std::runtime_error("an unknown controller button");
            e.padDown = r.U8() != 0;
            break;
        case Input::Event::PadAxis:
            e.padIndex = r.U8();
            if (e.padIndex >= static_cast<int>(GamepadAxis::Count)) throw std::runtime_error("an unknown controller axis");
            e.padValue = r.F32();
            break;
        case Input::Event::AppPause: e.padDown = r.U8() != 0; break;
    }
    return e;
}

Json RandomJson(const Random::State& s) { return Json::array({s.words[0], s.words[1], s.words[2], s.words[3]}); }
Random::State RandomFrom(const Json& j) {
    Random::State s;
    // The exception raised here reaches the player through Decode, which adds the file's name.
    if (!j.is_array() || j.size() != 4) throw std::runtime_error("a random state needs four numbers");
    for (size_t i = 0; i < 4; ++i) s.words[i] = j.at(i).get<uint32_t>();
    return s;
}

// Builds the JSON part of the tape: everything needed to start the run in the same state, and the
// end state it reached. Enumerations are written as numbers, and the member names must match those
// ReadHeader looks up.
Json HeaderOf(const RunTape& t) {
    Json held = Json::object();
    Json keys = Json::array(), buttons = Json::array(), axes = Json::array();
    for (KeyCode k : t.held.keys) keys.push_back(static_cast<int>(k));
    for (GamepadButton b : t.held.padButtons) buttons.push_back(static_cast<int>(b));
    // Axes are stored as pairs of number and value; ReadHeader takes them apart by position.
    for (const auto& [a, v] : t.held.padAxes) axes.push_back(Json::array({static_cast<int>(a), v}));
    held["keys"] = keys;
    held["padButtons"] = buttons;
    held["padAxes"] = axes;
    held["mouse"] = Json::array({t.held.mousePosition.x, t.held.mousePosition.y});
    Json earnings = Json::array();
    for (const ItemData& line : t.end.earnings) earnings.push_back({{"itemName", line.itemName}, {"num", line.num}});
    Json checks = Json::array();
    for (const RunConnectionCheck& c : t.connectionChecks) checks.push_back(Json::array({c.frame, c.reachable}));
    Json end = {{"x", t.end.x}, {"y", t.end.y}, {"seconds", t.end.seconds}, {"hp", t.end.hp}, {"hpMax", t.end.hpMax}, {"earnings", earnings}};
    Json header{{"rules", t.rules},
                {"stage", t.stage},
                {"character", static_cast<int>(t.character)},
                {"nickName", t.nickName},
                {"dailyDate", t.dailyDate},
                {"characterRecord", t.characterRecord},
                {"mapRandom", RandomJson(t.mapRandom)},
                {"playRandom", RandomJson(t.playRandom)},
                {"startFrame", t.startFrame},
                {"startTime", t.startTime},
                {"fixedStepRemainder", t.fixedStepRemainder},
                {"held", held},
                {"stick", {{"floating", t.stick.floating}, {"sensitivityStored", t.stick.sensitivityStored}, {"sensitivity", t.stick.sensitivity}}},
                {"tutorial", t.tutorial},
                {"connectionChecks", checks},
                {"end", end}};
    // Written only when they say something, so a run without them keeps the layout it had.
    if (!t.piecesOwned.empty()) header["piecesOwned"] = t.piecesOwned;
    if (!t.scenarioItems.empty()) header["scenarioItems"] = t.scenarioItems;
    if (t.adsFailToLoad) header["adsFailToLoad"] = true;
    return header;
}

// Members fetched with at() are required, and a missing one throws, which Decode turns into a
// damaged-file error. Those fetched with value() or behind contains() may be absent. The lists are
// appended to, so t must be a fresh tape.
void ReadHeader(const Json& h, RunTape& t) {
    t.rules = h.at("rules").get<std::string>();
    t.stage = h.at("stage").get<int32_t>();
    const int c = h.at("character").get<int>();
    // The bounds assume that the playable characters are numbered without gaps from Mice to Ailey.
    if (c < static_cast<int>(CharacterType::Mice) || c > static_cast<int>(CharacterType::Ailey))
        throw std::runtime_error("an unknown character " + std::to_string(c));
    t.character = static_cast<CharacterType>(c);
    t.nickName = h.value("nickName", std::string());
    t.dailyDate = h.value("dailyDate", std::string());
    // Kept as raw JSON; its content is not examined here.
    t.characterRecord = h.at("characterRecord");
    t.mapRandom = RandomFrom(h.at("mapRandom"));
    t.playRandom = RandomFrom(h.at("playRandom"));
    t.startFrame = h.at("startFrame").get<int64_t>();
    t.startTime = h.at("startTime").get<double>();
    t.fixedStepRemainder = h.at("fixedStepRemainder").get<double>();
    const Json& held = h.at("held");
    for (const Json& k : held.at("keys")) t.held.keys.push_back(static_cast<KeyCode>(k.get<int>()));
    for (const Json& b : held.at("padButtons")) t.held.padButtons.push_back(static_cast<GamepadButton>(b.get<int>()));
    for (const Json& a : held.at("padAxes")) t.held.padAxes.emplace_back(static_cast<GamepadAxis>(a.at(0).get<int>()), a.at(1).get<float>());
    t.held.mousePosition = {held.at("mouse").at(0).get<float>(), held.at("mouse").at(1).get<float>()};
    const Json& stick = h.at("stick");
    t.stick = {stick.at("floating").get<bool>(), stick.at("sensitivityStored").get<bool>(), stick.at("sensitivity").get<float>()};
    t.tutorial = h.at("tutorial").get<int32_t>();
    // Runs kept before ads were put on the tape have none.
    if (h.contains("connectionChecks"))
        for (const Json& c : h.at("connectionChecks")) t.connectionChecks.push_back({c.at(0).get<uint32_t>(), c.at(1).get<bool>()});
    // Runs kept before these were kept play as they did: no pieces, no items, ads that load.
    if (h.contains("piecesOwned")) t.piecesOwned = h.at("piecesOwned").get<std::vector<int32_t>>();
    if (h.contains("scenarioItems")) t.scenarioItems = h.at("scenarioItems").get<std::vector<std::string>>();
    t.adsFailToLoad = h.value("adsFailToLoad", false);
    const Json& end = h.at("end");
    t.end.x = end.at("x").get<float>();
    t.end.y = end.at("y").get<float>();
    t.end.seconds = end.at("seconds").get<float>();
    t.end.hp = end.at("hp").get<float>();
    t.end.hpMax = end.at("hpMax").get<float>();
    for (const Json& line : end.at("earnings")) t.end.earnings.push_back({line.at("itemName").get<std::string>(), line.at("num").get<int32_t>()});
}

// Hashes the game version, then the path and content of the JSON resources that can affect a run.
// Including the path means that renaming a file changes the digest even when its content stays the
// same.
std::string ComputeRulesDigest() {
    uint64_t hash = Fnv(JISANG_VERSION);
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path root(Resources::Root());
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Relative paths with forward slashes keep the digest independent of where the game is
        // installed and let the prefixes below match on Windows too.
        const std::string relative = fs::relative(it->path(), root, ec).generic_string();
        // What a stage never loads does not change how a run plays: the device's settings (ad
        // units, the probe's address), the lobby's and the login's screens, the diary; nor does
        // the band a run being watched shows.
        bool elsewhere = false;
        // The test is "starts with": an entry ending in a slash covers a whole folder, a full name
        // covers that file.
        for (const char* prefix : {"settings/", "scenes/Lobby.json", "scenes/Login.json", "templates/UI/lobby/", "templates/UI/diary/",
                                   "templates/UI/stage/ReplayOverlay.json"})
            elsewhere = elsewhere || relative.rfind(prefix, 0) == 0;
        if (elsewhere) continue;
        files.push_back(relative);
    }
    // Directory iteration has no guaranteed order, and the hash depends on order, so the same
    // files could otherwise give different digests.
    std::sort(files.begin(), files.end());
    for (const std::string& relative : files) {
        hash = Fnv(relative, hash);
        // Binary mode hashes the bytes as stored, without line-ending translation.
        std::ifstream in(root / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        hash = Fnv(text.str(), hash);
    }
    return Hex(hash);
}
}  // namespace

std::string RunEndState::Describe() const {
    std::string s = "position (" + Number(x) + ", " + Number(y) + "), time " + Number(seconds) + " s, hit points " + Number(hp) +
                    " / " + Number(hpMax) + ", earnings ";
    if (earnings.empty()) s += "none";
    // The separator goes before every entry but the first, giving for example "wood 3, stone 1".
    for (size_t i = 0; i < earnings.size(); ++i) s += (i ? ", " : "") + earnings[i].itemName + " " + std::to_string(earnings[i].num);
    return s;
}

// The digest is cached because computing it reads many files. It is worked out again when the
// resource root changes, but an edit to a file under the same root goes unnoticed once it is
// cached. The returned reference shows the new value after such a change.
const std::string& RulesDigest() {
    static std::string digest;
    static std::string forRoot;
    if (digest.empty() || forRoot != Resources::Root()) {
        forRoot = Resources::Root();
        digest = ComputeRulesDigest();
    }
    return digest;
}

namespace RunTapeFile {
// Writes the parts in the order in which Decode reads them; the checksum comes last because it
// covers the rest.
std::string Encode(const RunTape& tape) {
    Writer w;
    w.bytes.assign(kMagic, kMagicSize);
    w.U32(RunTape::kFormat);
    w.Bytes(HeaderOf(tape).dump());
    // Runs of frames of one length with no input fold into one record.
    std::vector<std::pair<uint64_t, const RunFrame*>> records;
    // Three idle frames of equal length followed by one with a touch become two records, with
    // counts 3 and 1. A frame with input gets a record to itself. The records point into
    // tape.frames, which therefore has to stay unchanged until they are written.
    for (const RunFrame& f : tape.frames) {
        // Lengths are compared by their bits, so frames fold only if the replay gets back exactly
        // the same value; == would treat 0 and -0 as equal.
        if (!records.empty() && f.events.empty() && records.back().second->events.empty() &&
            std::bit_cast<uint32_t>(records.back().second->delta) == std::bit_cast<uint32_t>(f.delta))
            ++records.back().first;
        else
            records.emplace_back(1, &f);
    }
    w.Var(records.size());
    for (const auto& [count, frame] : records) {
        w.Var(count);
        w.F32(frame->delta);
        w.Var(frame->events.size());
        for (const Input::Event& e : frame->events) WriteEvent(w, e);
    }
    // The ghost's path in hundredths of a unit, each point after the first as a step from the last.
    w.Var(tape.ghost.size());
    int64_t px = 0, py = 0;
    for (const Vector2& p : tape.ghost) {
        // Positions are rounded first and subtracted afterwards, so rounding errors do not add up
        // along the path. x values 1.004 and 1.008 become 100 and 101, stored as the steps 100 and
        // 1.
        const int64_t x = std::llround(static_cast<double>(p.x) * 100.0), y = std::llround(static_cast<double>(p.y) * 100.0);
        w.SVar(x - px);
        w.SVar(y - py);
        px = x;
        py = y;
    }
    // The hash is taken before U64 appends to the same string, so it covers the magic text and
    // everything after it, but not itself.
    w.U64(Fnv(w.bytes));
    return w.bytes;
}

// Checks run from coarse to fine: magic text, smallest size, format, content, checksum, rules.
// Content is parsed before the checksum is compared, so the parsing has to bound its own counts
// and lengths. The rules come last, so that a damaged digest is reported as damage and not as
// another version.
RunTape Decode(const std::string& bytes, const std::string& file, bool checkRules) {
    if (bytes.size() < kMagicSize || bytes.compare(0, kMagicSize, kMagic) != 0)
        throw RunTapeError(file, "is not a replay file of this game");
    // Four bytes of format and eight of checksum must follow the 11 of magic text, so anything
    // below 23 bytes ends here. This also keeps the subtraction below from wrapping.
    if (bytes.size() < kMagicSize + 4 + 8) throw RunTapeError(file, "is cut short (truncated)");
    const size_t body = bytes.size() - 8;
    RunTape tape;
    try {
        Reader r(bytes, body);
        r.at = kMagicSize;
        const uint32_t format = r.U32();
        // Checked before anything else is read, because another format may lay out the rest
        // differently.
        if (format != RunTape::kFormat)
            throw RunTapeError(file, "was written in replay format " + std::to_string(format) + ", this game reads format " +
                                         std::to_string(RunTape::kFormat));
        const Json header = DataFile::Parse(r.Bytes(), file);
        ReadHeader(header, tape);
        const uint64_t records = r.Var();
        for (uint64_t i = 0; i < records; ++i) {
            const uint64_t count = r.Var();
            RunFrame frame;
            frame.delta = r.F32();
            const uint64_t events = r.Var();
            // Refuses what Encode does not produce: an empty record, or a repeated frame with
            // input. An event takes at least one byte, so more events than bytes left cannot be
            // true.
            if (count == 0 || count > 100'000'000 || (count > 1 && events > 0) || events > body - r.at)
                throw std::runtime_error("frame record " + std::to_string(i) + " does not add up");
            for (uint64_t e = 0; e < events; ++e) frame.events.push_back(ReadEvent(r));
            // The total needs its own limit, since a record of nine bytes can stand for
            // 100,000,000 frames.
            if (tape.frames.size() + count > 100'000'000) throw std::runtime_error("too many frames");
            // The copies come first and the original is moved in last; moving it earlier would
            // leave nothing to copy. A count of 1 makes no copies.
            for (uint64_t c = 1; c < count; ++c) tape.frames.push_back(frame);
            tape.frames.push_back(std::move(frame));
        }
        const uint64_t points = r.Var();
        if (points > body - r.at) throw std::runtime_error("the ghost's path does not add up");
        int64_t px = 0, py = 0;
        for (uint64_t i = 0; i < points; ++i) {
            // Sums stay in whole hundredths and are divided only for the stored point, so the
            // steps 100 and 1 give 1.00 and 1.01 without accumulated error.
            px += r.SVar();
            py += r.SVar();
            tape.ghost.push_back({static_cast<float>(px) / 100.0f, static_cast<float>(py) / 100.0f});
        }
        // The content has to end exactly where the checksum starts.
        if (r.at != body) throw std::runtime_error("bytes follow the ghost's path");
    } catch (const Truncated&) {
        throw RunTapeError(file, "is cut short (truncated)");
    } catch (const RunTapeError&) {
        // RunTapeError is itself a std::exception, so without this handler the format message
        // would be wrapped again as damage.
        throw;
    } catch (const std::exception& e) {
        // A change that still parses is caught by the checksum below; this one did not parse.
        throw RunTapeError(file, std::string("is damaged or was edited: ") + e.what());
    }
    uint64_t stored = 0;
    // Puts the eight bytes together low byte first, as U64 wrote them.
    for (int i = 0; i < 8; ++i) stored |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[body + i])) << (8 * i);
    if (stored != Fnv(bytes.substr(0, body))) throw RunTapeError(file, "was edited or damaged: its checksum does not match");
    // With checkRules off, a tape recorded under other rules can still be decoded, for a caller
    // that does not need it to replay identically.
    if (checkRules && tape.rules != RulesDigest())
        throw RunTapeError(file, "was recorded under another version of the game's rules (" + tape.rules + ", this game plays " +
                                     RulesDigest() + "), so it would not show the same run");
    return tape;
}

// Encoding finishes before the file is touched, so an exception from it leaves an existing replay
// as it was.
void Write(const std::string& path, const RunTape& tape) { Files::WriteAllTextAtomic(path, Encode(tape)); }

// A file that is absent and one that cannot be read get different messages, and both arrive as
// RunTapeError, so a caller has one type to catch.
RunTape Read(const std::string& path, bool checkRules) {
    std::optional<std::string> bytes;
    try {
        bytes = Files::ReadAllText(path);
    } catch (const FileError& e) {
        throw RunTapeError(path, std::string("cannot be read: ") + e.what());
    }
    if (!bytes) throw RunTapeError(path, "does not exist");
    return Decode(*bytes, path, checkRules);
}
}  // namespace RunTapeFile
