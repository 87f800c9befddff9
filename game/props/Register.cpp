/*
 * Enters the prop components into the type registry, each under a text name that equals its class
 * name. A new prop needs its header included above and an add line below.
 */
#include "game/Register.hpp"

#include "game/props/AiDestroyer.hpp"
#include "game/props/BarrelController.hpp"
#include "game/props/BezierController.hpp"
#include "game/props/BezierPath.hpp"
#include "game/props/BreakTrigger.hpp"
#include "game/props/ChopperGoUp.hpp"
#include "game/props/ColidBridge.hpp"
#include "game/props/CraneOperator.hpp"
#include "game/props/DoorOpen.hpp"
#include "game/props/MaterialOffsetChange.hpp"
#include "game/props/ObjectRotateTo.hpp"
#include "game/props/PingPong.hpp"
#include "game/props/PlaneController.hpp"
#include "game/props/Rotate.hpp"
#include "game/props/RotateObject.hpp"

namespace game {

void registerProps(eng::TypeRegistry& types) {
    // Hazards and trigger props.
    types.add<AiDestroyer>("AiDestroyer");
    types.add<BarrelController>("BarrelController");
    types.add<DoorOpen>("DoorOpen");
    types.add<ChopperGoUp>("ChopperGoUp");
    types.add<PlaneController>("PlaneController");
    types.add<ColidBridge>("ColidBridge");
    types.add<CraneOperator>("CraneOperator");
    types.add<BreakTrigger>("BreakTrigger");
    // Animated scenery.
    types.add<Rotate>("Rotate");
    // Three rotation types are easily confused: this one scales by frame time, while Rotate and
    // RotateObject turn by a fixed amount per update.
    types.add<ObjectRotateTo>("ObjectRotateTo");
    types.add<RotateObject>("RotateObject");
    types.add<PingPong>("PingPong");
    types.add<MaterialOffsetChange>("MaterialOffsetChange");
    types.add<BezierPath>("BezierPath");
    // PlaneController looks for this type on its plane and sets its started flag.
    types.add<BezierController>("BezierController");
}

} // namespace game
