#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

namespace game {

/// The splash screen: hands over to the main menu (build index 1) shortly after start,
/// once per launch, unless an ad manager is there to do it.
class XMLMenu : public eng::Component {
public:
    float mf_delay = 0.1f;

    void start() override;
    eng::Sequence LoadMenu();

    static void reflect(eng::TypeBuilder<XMLMenu>& t);
    /// True once a splash of this process has handed over (it does so once per launch).
    static inline bool s_handedOver = false;
};

} // namespace game
