#pragma once

namespace eng {

class TypeRegistry;

/// Registers every component type of this folder (idempotent).
void registerVehicleTypes(TypeRegistry& types);

} // namespace eng
