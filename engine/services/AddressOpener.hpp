#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Opens a web address (a store page, the maker's page) with the desktop's opener.
/// Only http and https addresses are accepted. The opener is started with an argument
/// vector, never through a shell, so nothing in the address is interpreted. In record-only
/// mode (headless runs and tests, the default until the engine is set up with a window) the
/// address is recorded and logged instead.
class AddressOpener {
public:
    /// True when the address was accepted and opened (or recorded); false, logged, when it
    /// is refused or the opener cannot be started.
    static bool open(const std::string& url);
    /// Whether open() would accept this address.
    static bool acceptable(std::string_view url);

    /// Every address accepted so far (opened or recorded), oldest first.
    static const std::vector<std::string>& opened();
    static void clearOpened();
    static void setRecordOnly(bool on);
    static bool recordOnly();
};

} // namespace eng
