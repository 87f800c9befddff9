/*
 * Runs the audio device on SDL's dummy driver, so the tests need no sound hardware. One test
 * checks the fallback and that the device thread advances a voice; the other checks that an
 * engine's audio module gives SDL audio back when the engine goes away.
 */
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioModule.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(AudioDevice, FallsBackToTheDummyDriverWhichPullsFromTheMixer) {
    const auto from = eng::Log::lineCount();
    eng::Mixer mixer;
    auto dev = eng::AudioDevice::open(mixer, "no_such_driver");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->driverName(), "dummy");
    EXPECT_TRUE(eng::Log::contains("no sound device", from));
    EXPECT_EQ(mixer.sampleRate(), dev->sampleRate());
    EXPECT_EQ(mixer.channels(), dev->channels());

    auto clip = std::make_shared<eng::AudioClip>();
    clip->samples.assign(48000, 0.25f);
    clip->sampleRate = 48000;
    // The device thread may already be mixing, so the voice is set up under the lock.
    dev->lock();
    auto v = mixer.createVoice();
    mixer.setClip(v, clip);
    mixer.setLoop(v, true);
    mixer.play(v);
    dev->unlock();

    // The device thread moves playback on by itself (generous wait; not a speed check).
    double pos = 0.0;
    // Polls for about 5 s at most (500 times 10 ms); the one-second clip loops, so it cannot run
    // out meanwhile.
    for (int i = 0; i < 500 && pos == 0.0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        dev->lock();
        pos = mixer.position(v);
        dev->unlock();
    }
    EXPECT_GT(pos, 0.0);
}

TEST(AudioDevice, AModuleWithADeviceClosesItCleanly) {
    const Uint32 before = SDL_WasInit(SDL_INIT_AUDIO);
    {
        eng::Engine e;
        auto& audio = e.addModule<eng::AudioModule>(true, "dummy");
        EXPECT_TRUE(audio.hasDevice());
        EXPECT_EQ(audio.driverName(), "dummy");
        e.frame(1.0 / 60.0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), before) << "closing the device gives back its hold on SDL audio";
}

} // namespace
