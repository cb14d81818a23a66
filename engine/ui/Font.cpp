/*
 * Opens and caches SDL2_ttf fonts, counts and cuts UTF-8 text by code point, and breaks text into
 * lines that fit a width. Fonts stay open in one shared state until CloseAll, after which handles
 * from Open are dead and must be asked for again. BreakLines knows no fonts: it takes widths from
 * the measure callback, which must give the same result for the same string.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
struct FontState {
    std::string defaultPath = Fonts::kNanumGothic;
    std::string boldPath = Fonts::kNanumGothicBold;
    // Keyed by path, pixel size and outline. The outline is set on the font object itself, so each
    // combination needs a font of its own.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> open;
    std::set<std::string> reported;  // files whose failure was already logged
};
FontState& F() {
    static FontState s;
    return s;
}
// Clearing reported lets a file that is still missing be logged once more after a reset.
const StaticReset resetFonts([] {
    Fonts::CloseAll();
    F().defaultPath = Fonts::kNanumGothic;
    F().boldPath = Fonts::kNanumGothicBold;
    F().reported.clear();
});

bool EnsureTtf(std::string& error) {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
}

std::string MissingFontMessage(const std::string& path, const char* reason) {
    std::string m = "the font file \"" + path + "\" cannot be opened (" + reason + ")";
    if (path == Fonts::kNanumGothic || path == Fonts::kNanumGothicBold)
        m += "; it comes with the Debian package fonts-nanum (apt-get install fonts-nanum)";
    return m;
}
}  // namespace

namespace Fonts {
const std::string& DefaultPath() { return F().defaultPath; }
void SetDefaultPath(const std::string& path) { F().defaultPath = path; }
const std::string& BoldPath() { return F().boldPath; }
void SetBoldPath(const std::string& path) { F().boldPath = path; }

// Opens the file plainly first, to tell a missing file from one SDL2_ttf cannot read. The trial
// font is closed at once and does not enter the cache.
bool Check(const std::string& path, std::string& error) {
    if (!EnsureTtf(error)) return false;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        SDL_RWclose(rw);
    } else {
        error = MissingFontMessage(path, "no such file");
        return false;
    }
    if (TTF_Font* f = TTF_OpenFont(path.c_str(), 16)) {
        TTF_CloseFont(f);
        return true;
    }
    error = MissingFontMessage(path, TTF_GetError());
    return false;
}

void* Open(const std::string& path, int pixelSize, int outline) {
    FontState& s = F();
    // Raised before the key is built, so sizes 0 and 1 share one cached font.
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_tuple(path, pixelSize, outline);
    if (const auto it = s.open.find(key); it != s.open.end()) return it->second;
    std::string error;
    TTF_Font* font = nullptr;
    if (EnsureTtf(error)) {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) {
            SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
            error = MissingFontMessage(path, rw ? TTF_GetError() : "no such file");
            if (rw) SDL_RWclose(rw);
        } else {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(font, outline);
        }
    }
    // Failures are not cached: the next call tries again, so a file that turns up later is still
    // picked up.
    if (!font) {
        // Once per file: a missing font would otherwise fill the log every frame.
        if (s.reported.insert(path).second) Log::Error("Text: " + error);
        return nullptr;
    }
    s.open[key] = font;
    return font;
}

int Width(void* font, const std::string& utf8) {
    if (!font || utf8.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(static_cast<TTF_Font*>(font), utf8.c_str(), &w, &h);
    return w;
}

int LineHeight(void* font) { return font ? TTF_FontLineSkip(static_cast<TTF_Font*>(font)) : 0; }

// Closes the fonts behind the handles Open gave out; clearing the map keeps Open from returning a
// closed one.
void CloseAll() {
    for (auto& [key, font] : F().open) TTF_CloseFont(font);
    F().open.clear();
}
}  // namespace Fonts

namespace Utf8 {
// Continuation bytes have the form 10xxxxxx; counting the others counts code points. A three-byte
// Hangul syllable followed by "a" is 4 bytes and counts 2.
int Length(const std::string& s) {
    int n = 0;
    for (const unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// For a three-byte syllable followed by "a", index 1 gives byte 3, and index 2 or more gives 4,
// the end. Zero and negative indices give 0.
size_t Offset(const std::string& s, int codePoint) {
    if (codePoint <= 0) return 0;
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == codePoint) return i;
            ++n;
        }
    }
    return s.size();
}

std::string Left(const std::string& s, int count) { return s.substr(0, Offset(s, count)); }

// The lead byte tells how many continuation bytes must follow: 0xEA needs two. A stray
// continuation byte matches no case and fails, as does a sequence cut off by the end.
bool Valid(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c >> 5) == 0x6)
            extra = 1;
        else if ((c >> 4) == 0xE)
            extra = 2;
        else if ((c >> 3) == 0x1E)
            extra = 3;
        else
            return false;
        for (int k = 1; k <= extra; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}
}  // namespace Utf8

namespace {
// Splits at code point boundaries.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Takes at least one byte, so the loop moves on even when the text starts with a
        // continuation byte.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

// Fills lines greedily, paragraph by paragraph. At 10 pixels a character and maxWidth 50, "aa bb
// cc" measures 80 and is split: "aa bb" is exactly 50 and fits, "cc" goes to the next line, and
// width is 50.
TextLines BreakLines(const std::string& text, float maxWidth, const std::function<int(const std::string&)>& measure) {
    TextLines out;
    // Keeps lines and widths parallel. Trailing spaces are dropped only when wrapping is on;
    // otherwise they stay and count towards the width.
    auto emit = [&](const std::string& line) {
        const std::string l = maxWidth > 0 ? TrimRight(line) : line;
        out.lines.push_back(l);
        out.widths.push_back(measure(l));
        out.width = std::max(out.width, out.widths.back());
    };
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Makes text with "\r\n" breaks give the same lines as text with "\n".
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || measure(para) <= maxWidth) {
            emit(para);
        } else {
            // Words keep their trailing space, so joining them back gives the paragraph.
            std::vector<std::string> words;
            for (size_t i = 0; i < para.size();) {
                // A word runs to the start of the next one: "a  b" splits into "a  " and "b".
                // Leading spaces form a word of their own.
                size_t j = para.find(' ', i);
                j = j == std::string::npos ? para.size() : para.find_first_not_of(' ', j);
                if (j == std::string::npos) j = para.size();
                words.push_back(para.substr(i, j - i));
                i = j;
            }
            std::string line;
            for (const std::string& word : words) {
                // Measured without trailing spaces, so a space hanging over the edge does not push
                // its word to the next line.
                if (measure(TrimRight(line + word)) <= maxWidth) {
                    line += word;
                    continue;
                }
                if (!line.empty()) {
                    emit(line);
                    line.clear();
                }
                if (measure(TrimRight(word)) <= maxWidth) {
                    line = word;
                    continue;
                }
                // Too long for a line of its own: break between characters.
                for (const std::string& cp : CodePoints(word)) {
                    // The test for an empty line lets at least one character onto each line, even
                    // one wider than maxWidth. At 10 pixels a character and maxWidth 30, "abcdefg"
                    // gives "abc", "def" and "g"; the rest stays in line, so the next word can
                    // follow it.
                    if (!line.empty() && measure(TrimRight(line + cp)) > maxWidth) {
                        emit(line);
                        line.clear();
                        // A space that would open the new line is dropped.
                        if (cp == " ") continue;
                    }
                    line += cp;
                }
            }
            if (!line.empty() || out.lines.empty()) emit(line);
        }
        if (nl == std::string::npos) break;
        // May equal the text's size: text ending in "\n" then gets a last, empty paragraph.
        start = nl + 1;
    }
    return out;
}

}  // namespace engine
