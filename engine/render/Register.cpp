/*
 * Gives the reflection system the names it needs for this folder: value names for three enums,
 * then six component types.
 */
#include "engine/render/Register.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CarModel.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextMesh.hpp"

namespace eng {

void registerRenderTypes(TypeRegistry& types) {
    // These tables pair names with numbers written out by hand, so an enumerator that is added,
    // renamed or renumbered needs the same change here.
    EnumTable<CameraClear>::set({{"SolidColor", 0}, {"DepthOnly", 1}, {"Nothing", 2}});
    EnumTable<TextureKind>::set(
        {{"None", 0}, {"Asphalt", 1}, {"Grass", 2}, {"Stripes", 3}, {"ParkingLines", 4}, {"Checker", 5}, {"Blob", 6}});
    EnumTable<TextMesh::Alignment>::set({{"Left", 0}, {"Center", 1}, {"Right", 2}});
    types.add<Camera>("Camera");
    types.add<CarModel>("CarModel");
    types.add<Light>("Light");
    types.add<MeshRenderer>("MeshRenderer");
    types.add<SpriteRenderer>("SpriteRenderer");
    types.add<TextMesh>("TextMesh");
}

} // namespace eng
