#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <functional>
#include <string>

namespace eng {
class Toggle;
class ToggleGroup;
} // namespace eng

namespace game {

/// The gear selector: three toggles named by their gear value ("0" drive, "1" park,
/// "2" reverse). Each switch hands the gear on to the car; choosing park also asks for
/// the park check.
class GearTogglesUI : public eng::Component {
public:
    using GearReference = std::function<void()>;

    static inline eng::Ref<GearTogglesUI> Instance;

    eng::Ref<eng::ToggleGroup> GearToggles;
    std::int32_t Gearval = 0;
    GearReference gearCall;

    static constexpr int kDrive = 0;
    static constexpr int kPark = 1;
    static constexpr int kReverse = 2;
    static constexpr float kFirstApplyDelay = 2.0f;

    void GetActiveToggle(eng::ToggleGroup* group);
    void Call_after_Delay();
    /// Registers the one gear callback, replacing any earlier one.
    void ReferenceToGear(GearReference callBack);

    /// The toggle of a gear value in the group, or nullptr.
    eng::Toggle* ToggleOf(int gear) const;
    /// The gear value a toggle's name stands for.
    static int GearOf(const std::string& name);

    void awake() override;
    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<GearTogglesUI>& t);
};

} // namespace game
