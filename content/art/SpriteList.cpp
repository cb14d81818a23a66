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

}  // namespace content::art
