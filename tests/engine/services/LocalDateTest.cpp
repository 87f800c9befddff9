/*
 * Checks calendar dates as text, the count of days between them, and the override that replaces
 * today's date. The override is static, so it outlives any one engine: a test can set it directly,
 * and installServices() sets or clears it from the engine setup. The last test walks through both
 * ways and clears it at the end, so that later tests in the process see the real date.
 */
#include "engine/services/LocalDate.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"

#include "TempDir.hpp"

#include <gtest/gtest.h>

using eng::CalendarDate;
using eng::LocalDate;

TEST(LocalDate, TextFormReadsBackAndUnreadableTextIsReported) {
    for (CalendarDate d :
         {CalendarDate{2024, 2, 29}, CalendarDate{1, 1, 1}, CalendarDate{9999, 12, 31}, CalendarDate{2025, 10, 5}}) {
        auto text = LocalDate::toText(d);
        EXPECT_EQ(text.size(), 10u);
        EXPECT_EQ(LocalDate::fromText(text), d) << text;
    }
    EXPECT_EQ(LocalDate::toText({2025, 3, 7}), "2025-03-07");
    // The form is strict: ten characters, dashes, padded numbers and a day that exists in that
    // month and year. Blanks at either end are refused, not trimmed.
    for (const char* bad :
         {"", "2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "0000-01-01", "2024-1-01", "2024/01/01",
          "2024-01-01 ", " 2024-01-01", "01/02/2024 00:00:00", "2024-01-0x", "-024-01-01", "garbage"}) {
        EXPECT_FALSE(LocalDate::fromText(bad).has_value()) << bad;
    }
}

TEST(LocalDate, DaysBetweenCountsWholeCalendarDays) {
    struct Case {
        CalendarDate a, b;
        int days;
    };
    // The result is b minus a, so it is negative when b is earlier. 2000 is a leap year, being
    // divisible by 400, hence 366.
    for (const auto& c : std::initializer_list<Case>{
             {{2024, 5, 1}, {2024, 5, 1}, 0},
             {{2024, 5, 1}, {2024, 5, 2}, 1},
             {{2024, 5, 2}, {2024, 5, 1}, -1},  // a clock set back
             {{2023, 12, 31}, {2024, 1, 1}, 1}, // over the new year
             {{2024, 2, 28}, {2024, 3, 1}, 2},  // leap year
             {{2023, 2, 28}, {2023, 3, 1}, 1},
             {{2000, 1, 1}, {2001, 1, 1}, 366},
             {{2024, 3, 30}, {2024, 4, 1}, 2}, // a daylight-saving change makes no difference
         }) {
        EXPECT_EQ(LocalDate::daysBetween(c.a, c.b), c.days)
            << LocalDate::toText(c.a) << " .. " << LocalDate::toText(c.b);
    }
}

TEST(LocalDate, OverrideFromTestsAndFromTheEngineSetup) {
    EXPECT_TRUE(LocalDate::valid(LocalDate::today()));
    ASSERT_TRUE(LocalDate::setOverride("2024-12-31"));
    EXPECT_EQ(LocalDate::today(), (CalendarDate{2024, 12, 31}));

    const auto from = eng::Log::lineCount();
    // Text that cannot be read must leave the earlier override standing, not fall back to the real
    // date.
    EXPECT_FALSE(LocalDate::setOverride("31.12.2024"));
    EXPECT_TRUE(eng::Log::contains("cannot read", from));
    EXPECT_EQ(LocalDate::today(), (CalendarDate{2024, 12, 31})); // unchanged

    {
        // Declared before the engine so that the folder is removed only after the engine is gone.
        svc_test::TempDir dir;
        eng::Engine e;
        eng::EngineSetup setup;
        // Keeps the preference store in the test's own folder, away from the default path.
        setup.prefsPath = dir.file("prefs.dat");
        setup.date = "2030-06-15";
        eng::installServices(e, setup);
        EXPECT_EQ(LocalDate::today(), (CalendarDate{2030, 6, 15}));
        eng::installServices(e, eng::EngineSetup{}); // a run without --date uses the real date
        // (the store is already installed, so the default path is not touched)
        EXPECT_FALSE(LocalDate::overridden().has_value());
    }
    LocalDate::clearOverride();
}
