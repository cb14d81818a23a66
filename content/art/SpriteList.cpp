/*
 * Turns painted canvases into named engine images and back again. Add flattens a canvas to RGBA
 * bytes, copies the frame settings and appends the result; Find scans that same list and rebuilds
 * a canvas, so a picture composed of others must be painted after them.
 */
#include "content/art/SpriteList.h"

namespace content::art {

void SpriteList::Add(const std::string& name, const Canvas& canvas, const SpriteFrame& frame) {
    engine::SpriteImage image;
    image.name = name;
    image.width = canvas.Width();
    image.height = canvas.Height();
    image.rgba.reserve(size_t(image.width) * image.height * 4);
    for (const Color& c : canvas.Pixels()) {
        image.rgba.push_back(c.r);
        image.rgba.push_back(c.g);
        image.rgba.push_back(c.b);
        image.rgba.push_back(c.a);
    }
    image.pivotX = frame.pivotX;
    image.pivotY = frame.pivotY;
    image.pixelsPerUnit = frame.pixelsPerUnit;
    image.borderLeft = frame.borderLeft;
    image.borderBottom = frame.borderBottom;
    image.borderRight = frame.borderRight;
    image.borderTop = frame.borderTop;
    images_.push_back(std::move(image));
}

Canvas SpriteList::Find(const std::string& name) const {
    for (const engine::SpriteImage& image : images_) {
        // Add accepts a repeated name; the entry added first wins here.
        if (image.name != name) continue;
        Canvas c(image.width, image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Four bytes per pixel, row by row: (3, 2) in a 16-wide image starts at byte 140.
                const size_t i = (size_t(y) * image.width + x) * 4;
                c.Set(x, y, Color{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]});
            }
        return c;
    }
    return Canvas();
}

}  // namespace content::art
