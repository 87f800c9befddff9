/*
 * Fills a type registry with the engine's component types and gives an engine its standard
 * modules. installStandardModules runs the installers in a fixed order, services first and audio
 * last. Each installer looks for its module before adding it, so one installed alone earlier is
 * kept. The services installer also applies the date and address settings, which it does on every
 * call.
 */
#include "engine/setup/EngineSetup.hpp"

#include "engine/audio/AudioModule.hpp"
#include "engine/audio/Register.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Register.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/FocusRing.hpp"
#include "engine/render/Register.hpp"
#include "engine/render/WorldTaps.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/AddressOpener.hpp"
#include "engine/services/LocalDate.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/tween/Register.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/FocusNavigator.hpp"
#include "engine/ui/Register.hpp"
#include "engine/ui/UiModule.hpp"
#include "engine/vehicle/Register.hpp"

namespace eng {

void registerEngineTypes(TypeRegistry& types) {
    // add runs only when find comes back empty, so a second call with the same registry does not
    // add Transform twice.
    if (!types.find<Transform>()) types.add<Transform>("Transform");
    registerPhysicsTypes(types);
    registerVehicleTypes(types);
    registerTweenTypes(types);
    registerUiTypes(types);
    registerRenderTypes(types);
    registerAudioTypes(types);
}

void installStandardModules(Engine& engine, const EngineSetup& setup) {
    // Frame order within a phase follows this order of installation.
    installServices(engine, setup);
    installUi(engine, setup);
    installPhysics(engine, setup);
    installTween(engine, setup);
    installAudio(engine, setup);
}

void installPhysics(Engine& engine, const EngineSetup&) {
    if (!engine.module<PhysicsWorld>()) engine.addModule<PhysicsWorld>();
}

void installTween(Engine& engine, const EngineSetup&) {
    if (!engine.module<TweenModule>()) engine.addModule<TweenModule>();
}

void installUi(Engine& engine, const EngineSetup&) {
    // UiModule stands for the whole group: an engine that already has it gets neither the world
    // hooks nor the two focus modules from here.
    if (engine.module<UiModule>()) return;
    auto& ui = engine.addModule<UiModule>();
    ui.setWorldPicker(&WorldTaps::pick);
    ui.setWorldProjector(&WorldTaps::project);
    engine.addModule<FocusNavigator>();
    engine.addModule<FocusRing>();
}

void installAudio(Engine& engine, const EngineSetup& setup) {
    if (engine.module<AudioModule>()) return;
    // The flag is inverted: a default setup has headless = true and so passes false.
    engine.addModule<AudioModule>(!setup.headless);
}

void installServices(Engine& engine, const EngineSetup& setup) {
    // The date override belongs to this run: a run without --date uses the real date.
    if (setup.date.empty() || !LocalDate::setOverride(setup.date)) LocalDate::clearOverride();
    AddressOpener::setRecordOnly(setup.headless);
    // The path counts only when the module is added; a later call with another prefsPath keeps the
    // first store.
    if (!engine.module<PreferenceModule>())
        engine.addModule<PreferenceModule>(setup.prefsPath.empty() ? PreferenceStore::defaultPath() : setup.prefsPath);
    if (!engine.module<AdService>()) engine.addModule<AdService>(setup.adsMode);
}

// Rendering joins an engine through createGraphics (a window or an offscreen surface);
// headless runs without pictures have no render module at all.

} // namespace eng
