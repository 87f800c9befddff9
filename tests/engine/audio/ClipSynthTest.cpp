/*
 * Checks the synthesised clips as raw samples: the first test walks the standard names in the
 * library and bounds level, edges and loop seam, the second compares repeated synthesis sample by
 * sample.
 */
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/ClipLibrary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TEST(ClipSynth, EveryStandardClipIsThereAudibleAndFreeOfClicks) {
    struct Expect {
        const char* name;
        bool loop;
    };
    const Expect clips[] = {{"menu_music", true}, {"level_music", true}, {"button_click", false},
                            {"level_won", false}, {"level_lost", false}, {"showroom_click", false},
                            {"crash", false},     {"engine_hum", true},  {"page_levels", false},
                            {"page_cars", false}};
    for (const Expect& e : clips) {
        auto clip = eng::ClipLibrary::global().find(e.name);
        ASSERT_NE(clip, nullptr) << e.name;
        const auto& s = clip->samples;
        // Asserted rather than expected, because front and back below must not be called on an
        // empty vector.
        ASSERT_GT(s.size(), 100u) << e.name;
        float peak = 0.0f, maxStep = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s[i])) << e.name << " sample " << i;
            peak = std::max(peak, std::abs(s[i]));
            // Starts at the second sample, as the first has no neighbour before it; the result
            // serves only the looping clips.
            if (i > 0) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.5f) << e.name;
        EXPECT_LE(peak, 1.0f) << e.name;
        if (e.loop) {
            // The seam is no bigger a step than any inside the clip.
            EXPECT_LE(std::abs(s.front() - s.back()), maxStep) << e.name << " clicks at the loop point";
        } else {
            // A one-shot begins and ends against silence, so its edges must lie near 0 themselves.
            EXPECT_LT(std::abs(s.front()), 0.05f) << e.name << " starts with a click";
            EXPECT_LT(std::abs(s.back()), 0.05f) << e.name << " ends with a click";
        }
    }
    const auto music = eng::ClipLibrary::global().find("menu_music");
    EXPECT_GT(music->length(), 4.0) << "music loops are long enough not to nag";
}

TEST(ClipSynth, IsDeterministic) {
    EXPECT_EQ(eng::ClipSynth::crash()->samples, eng::ClipSynth::crash()->samples);
    // Compares a fresh build with the library's copy, so the two have to match sample for sample.
    EXPECT_EQ(eng::ClipSynth::levelMusic()->samples, eng::ClipLibrary::global().find("level_music")->samples);
}

} // namespace
