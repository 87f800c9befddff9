#include "engine/render/Graphics.hpp"

namespace eng {

std::unique_ptr<Graphics> createGraphics(Engine& engine, const GraphicsOptions& options, std::string* error) {
    (void)engine;
    (void)options;
    if (error) *error = "rendering is not built yet";
    return nullptr;
}

} // namespace eng
