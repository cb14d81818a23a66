/*
 * Decides whether a nickname may become part of a file name, and makes refused ones printable for
 * messages. Problem decodes the UTF-8 first and then judges whole characters; NickNameError joins
 * its answer with the Printable form.
 */
#include "game/data/NickName.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
// Decodes UTF-8; false on a malformed sequence.
bool Decode(const std::string& s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Each continuation byte adds six bits. The bytes EA B0 80 start with 0x0A, become 0x2B0
        // and end as 0xAC00, the syllable "가".
        for (int k = 1; k <= extra; ++k) {
            // The text ends in the middle of a character.
            if (i + k >= s.size()) return false;
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of extra bytes: C0 AF would give 0x2F, but a two-byte
        // form must reach at least 0x80, so it is refused.
        if (cp < minimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
}  // namespace

namespace NickName {
std::string Problem(const std::string& nickName) {
    std::vector<char32_t> chars;
    if (!Decode(nickName, chars)) return "닉네임에 읽을 수 없는 문자가 있습니다.";
    if (nickName == "." || nickName == "..") return "닉네임으로 \".\" 이나 \"..\" 은 쓸 수 없습니다.";
    for (char32_t cp : chars) {
        if (cp == '/' || cp == '\\') return "닉네임에 \"/\" 나 \"\\\" 는 쓸 수 없습니다.";
        if (IsControl(cp)) return "닉네임에 제어 문자는 쓸 수 없습니다.";
    }
    // Counts code points: 32 Korean syllables pass although they take 96 bytes.
    if (chars.size() > kMaxLength) return "닉네임은 " + std::to_string(kMaxLength) + "자 이하로 입력해 주세요.";
    return "";
}

std::string Printable(const std::string& nickName) {
    // Control bytes and bytes that are not part of well-formed UTF-8 are written as \xNN, so a
    // message never carries raw bytes a log viewer or the screen's font cannot show.
    std::string out;
    for (size_t i = 0; i < nickName.size();) {
        const unsigned char c = static_cast<unsigned char>(nickName[i]);
        size_t length = 1;
        bool text = c >= 0x20 && c != 0x7F;
        if (c >= 0x80) {
            length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                          : (c & 0xF8) == 0xF0   ? 4
                                                                 : 1;
            std::vector<char32_t> decoded;
            // Decode sees just this one character's bytes, so a fault later in the nickname does
            // not spoil it.
            text = length > 1 && i + length <= nickName.size() && Decode(nickName.substr(i, length), decoded);
            // Escapes a single byte and tries again at the next, so readable text after a broken
            // byte survives: EA 41 becomes "\xEA" followed by "A".
            if (!text) length = 1;
        }
        if (text) {
            out.append(nickName, i, length);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02X", c);
            out += buf;
        }
        i += length;
    }
    return out;
}
}  // namespace NickName

// The nickname goes through Printable because it may have been refused for the very bytes a
// message cannot carry.
NickNameError::NickNameError(const std::string& nickName)
    : std::runtime_error("nickname \"" + NickName::Printable(nickName) + "\" cannot name a saved file: " +
                         NickName::Problem(nickName)) {}
