/*
 * Supplies the current local day and converts days to and from text. today() prefers a
 * process-wide slot, which setOverride() fills only with what fromText() accepted, so an override
 * has already passed valid(). The slot has no lock, so it must not be set while another thread
 * reads it.
 */
#include "engine/services/LocalDate.hpp"

#include "engine/support/Log.hpp"

#include <chrono>
#include <ctime>

namespace eng {
namespace {

std::optional<CalendarDate>& overrideSlot() {
    static std::optional<CalendarDate> d;
    return d;
}

std::chrono::year_month_day ymd(const CalendarDate& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

} // namespace

bool LocalDate::valid(const CalendarDate& d) {
    // The range tests come before ymd(), so a negative month or day is never cast to unsigned;
    // ok() then rejects days such as 2023-02-29.
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && ymd(d).ok();
}

CalendarDate LocalDate::today() {
    if (auto& o = overrideSlot()) return *o;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 1 mean February 2024.
    return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool LocalDate::setOverride(std::string_view text) {
    if (text.empty()) {
        clearOverride();
        return true;
    }
    auto d = fromText(text);
    if (!d) {
        logError("date: cannot read \"{}\" (expected YYYY-MM-DD); keeping the current date", text);
        return false;
    }
    overrideSlot() = *d;
    logInfo("date: today is {}", toText(*d));
    return true;
}

void LocalDate::clearOverride() { overrideSlot().reset(); }

std::optional<CalendarDate> LocalDate::overridden() { return overrideSlot(); }

std::string LocalDate::toText(const CalendarDate& d) {
    return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
}

std::optional<CalendarDate> LocalDate::fromText(std::string_view t) {
    // With the length fixed at ten, the indexes used below stay in range.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    auto num = [&](std::size_t from, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    CalendarDate d;
    if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return std::nullopt;
    if (!valid(d)) return std::nullopt;
    return d;
}

// Both dates must be valid. Counting in serial days handles month ends and leap years: 2024-02-28
// to 2024-03-01 gives 2.
int LocalDate::daysBetween(const CalendarDate& a, const CalendarDate& b) {
    auto da = std::chrono::sys_days(ymd(a));
    auto db = std::chrono::sys_days(ymd(b));
    return static_cast<int>((db - da).count());
}

} // namespace eng
