#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Fonts for interface text, through SDL2_ttf. The default is NanumGothic from the Debian
/// package fonts-nanum; a missing font file is an error naming the file (logged once per file,
/// and the text it was for draws nothing).
namespace Fonts {
constexpr const char* kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kNanumGothicBold = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";

const std::string& DefaultPath();
void SetDefaultPath(const std::string& path);
const std::string& BoldPath();
void SetBoldPath(const std::string& path);

/// Checks a font file can be opened; on failure sets error to a message naming the file.
bool Check(const std::string& path, std::string& error);

/// An open font at a pixel size (and outline thickness), or null after logging why not.
/// The handle is SDL2_ttf's TTF_Font, kept opaque so the game never sees SDL.
void* Open(const std::string& path, int pixelSize, int outline = 0);
/// Width in pixels of a line of UTF-8 text.
int Width(void* font, const std::string& utf8);
/// Distance between baselines of two lines, pixels.
int LineHeight(void* font);
/// Closes every open font (reset, garbage collection).
void CloseAll();
}  // namespace Fonts

/// Lines of a text block: explicit line breaks kept, long lines wrapped at spaces when they do
/// not fit maxWidth, and words longer than a line (or Korean runs without spaces) broken
/// between characters.
struct TextLines {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0;  ///< the widest line
};
/// maxWidth <= 0 means no wrapping. measure gives the width of a line in pixels.
TextLines BreakLines(const std::string& text, float maxWidth, const std::function<int(const std::string&)>& measure);

/// UTF-8 helpers shared by text widgets.
namespace Utf8 {
int Length(const std::string& s);
/// Byte offset of a code point index (clamped to the end).
size_t Offset(const std::string& s, int codePoint);
/// The first count code points.
std::string Left(const std::string& s, int count);
/// Whether the bytes form valid UTF-8.
bool Valid(const std::string& s);
}  // namespace Utf8

}  // namespace engine
