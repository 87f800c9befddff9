#pragma once

namespace eng {

class TypeRegistry;

/// Registers every component type of this folder (idempotent).
void registerRenderTypes(TypeRegistry& types);

} // namespace eng
