/*
 * Exposes the sprite's four fields by name for reflection, and enters the component in a render
 * list when enabled, taking it out again on disable and also on destroy.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/RenderLists.hpp"

namespace eng {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::onEnable() { detail::listAdd(this); }
void SpriteRenderer::onDisable() { detail::listRemove(this); }
void SpriteRenderer::onDestroy() { detail::listRemove(this); }

} // namespace eng
