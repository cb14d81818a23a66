#pragma once
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft,
                        UpperCenter,
                        UpperRight,
                        MiddleLeft,
                        MiddleCenter,
                        MiddleRight,
                        LowerLeft,
                        LowerCenter,
                        LowerRight };

/// UTF-8 text (Korean included) in its rectangle: size in canvas pixels, colour, alignment,
/// explicit line breaks and wrapping to the rectangle's width. The rendered picture is cached
/// by content, so unchanged text costs one texture draw a frame; widgets showing the same text
/// share it.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Wrap long lines at the rectangle's width (else they run past it).
    bool wrap = true;
    /// Line distance as a multiple of the font's own.
    float lineSpacing = 1.0f;
    /// A font file (absolute, or relative to assets/); empty for the default font.
    std::string font;
    bool bold = false;
    /// Outline around the letters, canvas pixels (0: none), in outlineColor.
    float outlineWidth = 0.0f;
    Color outlineColor = Color::black();
    /// Shrinks the letters (down to minFontSize) until the text fits its rectangle, so a long
    /// value never runs out of its box or wraps a lone bracket onto a line of its own.
    bool bestFit = false;
    float minFontSize = 20.0f;

    Text() { raycastTarget = false; }
    void Read(Fields& f) override;
    void DrawGraphic(float groupAlpha) override;

    /// The font file this text uses.
    std::string FontPath() const;
    /// The lines as laid out in the current rectangle (widths in canvas pixels).
    TextLines Lines() const;
    /// Size of the laid-out block, canvas pixels.
    Vector2 PreferredSize() const;
    /// Width in canvas pixels of a piece of text in this text's font (for carets).
    float Measure(const std::string& utf8) const;
    float LineHeight() const;
    /// The size the letters are drawn at: fontSize, or less when bestFit needs it.
    float FittedFontSize() const;
    /// Where the block's top-left corner lands in the rectangle (its own space), for the block
    /// size given: the alignment applied.
    Vector2 BlockOrigin(Vector2 blockSize) const;

private:
    TextLines LinesAt(float size) const;
    mutable std::string fitKey_;
    mutable float fitted_ = 0.0f;
};

/// Rendered text pictures, shared by content and dropped when unused for a while.
namespace TextCache {
int size();
/// Forgets pictures not drawn in the last maxIdleFrames frames (0: every unused one).
void Sweep(int maxIdleFrames);
/// Pixels of all the pictures held.
size_t pixels();
/// Forgets pictures not drawn in this frame, the longest unseen first, until the pictures hold at
/// most maxPixels.
void Trim(size_t maxPixels);
/// What the interface keeps at most: about 4 MB of text pictures (with the software renderer's
/// copies about 10 MB).
constexpr size_t kPixelBudget = 1u << 20;
void Clear();
}  // namespace TextCache

}  // namespace engine
