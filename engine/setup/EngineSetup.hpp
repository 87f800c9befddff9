#pragma once

#include <string>

namespace eng {

class Engine;
class TypeRegistry;

/// What the command line hands to the engine's services.
struct EngineSetup {
    std::string prefsPath;             ///< preference store file ("" = the user's data folder)
    std::string adsMode = "available"; ///< simulated advertising: "available" or "unavailable"
    std::string date;                  ///< "YYYY-MM-DD" overrides today's date ("" = the real date)
    bool headless = true;
};

/// Registers every engine component type (idempotent).
void registerEngineTypes(TypeRegistry& types);
/// Adds the standard modules (input dispatch, physics, tweens, audio, services) to an
/// engine in frame order. Rendering is added by the graphics setup.
void installStandardModules(Engine& engine, const EngineSetup& setup);

// One module each (tests install only what they need); each is a no-op when the engine has it.
void installPhysics(Engine& engine, const EngineSetup& setup);
void installTween(Engine& engine, const EngineSetup& setup);
void installUi(Engine& engine, const EngineSetup& setup);
void installAudio(Engine& engine, const EngineSetup& setup);
void installServices(Engine& engine, const EngineSetup& setup);

} // namespace eng
