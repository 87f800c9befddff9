/*
 * Maps property names onto the material's plain fields by exact string comparison. An unknown name
 * leaves the material unchanged in a setter and gives black or zero from a getter, after passing
 * through unknownProperty for a single warning.
 */
#include "engine/render/Material.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/support/Log.hpp"

#include <set>
#include <string>

namespace eng {

namespace {
// A wrong property name is a content or code slip: say so once per name, not every frame.
void unknownProperty(std::string_view what, std::string_view property) {
    // The std::less<> comparator lets find() take the string_view directly, so a repeated miss
    // builds no string. The set is shared by all kinds: a name reported as a colour is not
    // reported again as a float.
    static std::set<std::string, std::less<>> said;
    if (said.find(property) != said.end()) return;
    said.emplace(property);
    logWarning("material: unknown {} property \"{}\" ignored", what, property);
}
} // namespace

// Reflection uses the field names, not the underscore names that the accessors below accept.
void Material::reflect(FieldList<Material>& f) {
    f.field("color", &Material::color)
        .field("specColor", &Material::specColor)
        .field("shininess", &Material::shininess)
        .field("texture", &Material::texture)
        .field("textureOffset", &Material::textureOffset)
        .field("textureScale", &Material::textureScale)
        .field("unlit", &Material::unlit)
        .field("transparent", &Material::transparent);
}

void Material::setColor(std::string_view property, const Color& c) {
    if (property == "_Color") color = c;
    else if (property == "_SpecColor") specColor = c;
    else unknownProperty("colour", property);
}

Color Material::getColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_SpecColor") return specColor;
    unknownProperty("colour", property);
    return Color::black();
}

void Material::setTextureOffset(std::string_view property, const glm::vec2& offset) {
    if (property == "_MainTex") textureOffset = offset;
    else unknownProperty("texture", property);
}

glm::vec2 Material::getTextureOffset(std::string_view property) const {
    if (property == "_MainTex") return textureOffset;
    unknownProperty("texture", property);
    return glm::vec2(0.0f);
}

void Material::setTextureScale(std::string_view property, const glm::vec2& scale) {
    if (property == "_MainTex") textureScale = scale;
    else unknownProperty("texture", property);
}

void Material::setFloat(std::string_view property, float v) {
    if (property == "_Shininess") shininess = v;
    else unknownProperty("float", property);
}

float Material::getFloat(std::string_view property) const {
    if (property == "_Shininess") return shininess;
    unknownProperty("float", property);
    return 0.0f;
}

// True only says that some accessor knows the name: "_MainTex" passes here, yet
// getColor("_MainTex") still warns and returns black. A property added to the accessors must be
// added here too.
bool Material::hasProperty(std::string_view property) const {
    return property == "_Color" || property == "_SpecColor" || property == "_MainTex" || property == "_Shininess";
}

} // namespace eng
