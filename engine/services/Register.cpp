#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/AddressOpener.hpp"
#include "engine/services/LocalDate.hpp"
#include "engine/services/PreferenceModule.hpp"

namespace eng {

void installServices(Engine& engine, const EngineSetup& setup) {
    // The date override belongs to this run: a run without --date uses the real date.
    if (setup.date.empty() || !LocalDate::setOverride(setup.date)) LocalDate::clearOverride();
    AddressOpener::setRecordOnly(setup.headless);
    if (!engine.module<PreferenceModule>())
        engine.addModule<PreferenceModule>(setup.prefsPath.empty() ? PreferenceStore::defaultPath() : setup.prefsPath);
    if (!engine.module<AdService>()) engine.addModule<AdService>(setup.adsMode);
}

} // namespace eng
