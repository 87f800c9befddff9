#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// A calendar day in the player's local time zone.
struct CalendarDate {
    int year = 1970;
    int month = 1; ///< 1..12
    int day = 1;   ///< 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

/// Today's local date, with a process-wide override for `--date` and tests, and the text
/// form the game stores ("YYYY-MM-DD").
class LocalDate {
public:
    /// The override when one is set, else the local calendar date of the system clock.
    static CalendarDate today();
    /// Makes today() return this date ("YYYY-MM-DD"); "" clears the override. An
    /// unreadable text is logged, leaves the override as it was and returns false.
    static bool setOverride(std::string_view text);
    static void clearOverride();
    static std::optional<CalendarDate> overridden();

    /// "YYYY-MM-DD" (years 1..9999).
    static std::string toText(const CalendarDate& d);
    /// Reads exactly the form toText writes; nothing for any other text or a day that
    /// does not exist on the calendar ("2023-02-29").
    static std::optional<CalendarDate> fromText(std::string_view text);
    /// Whole calendar days from a to b (positive when b is later).
    static int daysBetween(const CalendarDate& a, const CalendarDate& b);
    static bool valid(const CalendarDate& d);
};

} // namespace eng
