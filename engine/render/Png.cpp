/*
 * Encodes an RGBA8 picture through stb_image_write, first refusing empty sizes and buffers shorter
 * than width x height x 4 bytes, which the encoder would read past.
 */
#include "engine/render/Png.hpp"

#include "engine/render/SpriteAtlas.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace eng {

bool writePng(const std::string& path, const ImageRGBA& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

} // namespace eng
