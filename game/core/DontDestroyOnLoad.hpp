#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Keeps its object alive across every later scene load.
class DontDestroyOnLoad : public eng::Component {
public:
    void awake() override;

    static void reflect(eng::TypeBuilder<DontDestroyOnLoad>&) {}
};

} // namespace game
