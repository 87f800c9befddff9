#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace game {

/// The share-to-unlock target: a tap opens the game's share page, and two seconds later
/// the car in view is the player's for free. The reward is given once per install; after
/// that the target hides.
class FBShare : public eng::Component {
public:
    std::string shareAddress = "https://parkade.example/share"; ///< http or https only

    void UnlockCar();

    bool pending() const { return pending_; }

    void start() override;
    void onPointerClick(const eng::PointerEvent& e) override;
    void onTap() override;

    static void reflect(eng::TypeBuilder<FBShare>& t);

private:
    void Share();
    bool pending_ = false;
};

} // namespace game
