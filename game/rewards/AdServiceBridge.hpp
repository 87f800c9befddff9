#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {
struct AdEvent;
}

namespace game {

/// The connection to the advertising service: starts it with the app key, loads the
/// interstitial and the bottom banner, shows rewarded videos, and tells the ad manager
/// how each video ended. Lives on the ad manager's object, so it is there in every scene.
/// The back key closes a playing video before its end (it then earns nothing).
class AdServiceBridge : public eng::Component {
public:
    std::string appKey; ///< a setting of the build; never logged
    static inline eng::Ref<AdServiceBridge> Instance;

    /// Shows a rewarded video for `placement`; false (logged) when none can be shown.
    bool showreward(const std::string& placement = "");
    void requestmainad();
    void requestbanner();
    void OnApplicationPause(bool paused);

    void start() override;
    void update() override;
    void onDestroy() override;

    static void reflect(eng::TypeBuilder<AdServiceBridge>& t);

private:
    void OnAdEvent(const eng::AdEvent& e);
    int subscription_ = 0;
};

} // namespace game
