#pragma once

namespace eng {

class TypeRegistry;

/// Registers every component type of this folder (idempotent).
void registerAudioTypes(TypeRegistry& types);

} // namespace eng
