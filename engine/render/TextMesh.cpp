/*
 * Exposes the text, its layout settings and its colour by name for reflection, and keeps the
 * component in a render list from the moment it is enabled until it is disabled or destroyed.
 */
#include "engine/render/TextMesh.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/RenderLists.hpp"

namespace eng {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("lineSpacing", &TextMesh::lineSpacing);
}

void TextMesh::onEnable() { detail::listAdd(this); }
void TextMesh::onDisable() { detail::listRemove(this); }
void TextMesh::onDestroy() { detail::listRemove(this); }

} // namespace eng
