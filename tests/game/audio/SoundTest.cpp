// The sound switch (button look, listener volume, log) and the music a scene starts with.
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/Register.hpp"
#include "game/audio/AudioListenerCheck.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/level/GameManager.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using game::AudioManager;
using SV = game::StaticVariables;

// The engine belongs to the fixture, but the switch in StaticVariables, the listener volume and
// the staticscript pointers are statics shared by the whole test program. SetUp and TearDown
// therefore both reset the switch and the volume, so a test that ends muted can't change how the
// next one starts.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        SV::reset();
        eng::AudioListener::setVolume(1.0f);
        eng::installAudio(e, eng::EngineSetup{});
        e.resetScene();
    }
    void TearDown() override {
        SV::reset();
        eng::AudioListener::setVolume(1.0f);
        // Cleared here while e still holds the scene, because the fixture's members are destroyed
        // only after TearDown.
        game::MenuManager_New::staticscript.reset();
        game::GameManager::staticscript.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
    }

    /// A sound button with an image and a label; sprites as given ("" = absent).
    AudioManager& soundButton(const std::string& on, const std::string& off) {
        eng::GameObject& g = e.scene().createObject("Sound");
        // Built inactive so that enabling happens at setActive(true), once the image, label and
        // sprite names are in place. The button shows its look when it is enabled, so activating
        // it earlier would do that with empty fields.
        g.setActive(false);
        g.addComponent<eng::RectTransform>();
        image = &g.addComponent<eng::Image>();
        // "blank" and "SOUND" are markers: a case that expects to find them again proves that the
        // button left that part alone.
        image->sprite = "blank";
        label = &e.scene().createObject("Label", &g.transform()).addComponent<eng::Text>();
        label->text = "SOUND";
        auto& a = g.addComponent<AudioManager>();
        a.mImg_source = image;
        a.mtext_sound = label;
        a.msprite_soundOn = on;
        a.msprite_soundOff = off;
        g.setActive(true);
        return a;
    }

    eng::Engine e;
    // Both point at parts of the button made last. Each soundButton call replaces them, so they
    // are only good until the scene is reset.
    eng::Image* image = nullptr;
    eng::Text* label = nullptr;
};

// sv_bsound is true while muted, so the first click must give true, volume 0 and "sound 1", and
// the second must undo all of it. With sprites, the image changes and the label stays "SOUND".
// Without them, the image stays "blank" and the label switches between empty and "/".
TEST_F(SoundTest, EachClickFlipsTheSwitchWithItsLookVolumeAndLogLine) {
    struct Case {
        const char *on, *off;
        // what the image and the label show while on and while muted
        const char *spriteOn, *labelOn, *spriteMuted, *labelMuted;
    } cases[] = {
        {"sound_on", "sound_off", "sound_on", "SOUND", "sound_off", "SOUND"},
        {"", "", "blank", "", "blank", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sprites '") + c.on + "' '" + c.off + "'");
        // Resetting the scene doesn't touch the static switch, so it is put back separately and
        // each row starts with sound on.
        SV::reset();
        e.resetScene();
        AudioManager& a = soundButton(c.on, c.off);
        frames(1);
        EXPECT_EQ(AudioManager::staticscript_audio.get(), &a);
        EXPECT_EQ(image->sprite, c.spriteOn);
        EXPECT_EQ(label->text, c.labelOn);
        EXPECT_EQ(eng::AudioListener::volume(), 1.0f);

        // The log search starts at the line count taken just before the click; otherwise a "sound
        // 1" from an earlier row could satisfy it.
        std::size_t from = eng::Log::lineCount();
        a.SoundClick();
        EXPECT_TRUE(SV::sv_bsound);
        EXPECT_EQ(image->sprite, c.spriteMuted);
        EXPECT_EQ(label->text, c.labelMuted);
        EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
        EXPECT_TRUE(eng::Log::contains("sound 1", from));

        from = eng::Log::lineCount();
        a.SoundClick();
        EXPECT_FALSE(SV::sv_bsound) << "two clicks return to sound on";
        EXPECT_EQ(image->sprite, c.spriteOn);
        EXPECT_EQ(label->text, c.labelOn);
        EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
        EXPECT_TRUE(eng::Log::contains("sound 0", from));
    }
}

TEST_F(SoundTest, TheListenerFollowsTheSwitchWhenAListenerOrAButtonComesUp) {
    struct Case {
        const char* moment;
        bool muted;
        float volume;
        bool logsMuted; // "sound 1"
    } cases[] = {
        {"listener", true, 0.0f, false},
        {"listener", false, 1.0f, false},
        {"button", true, 0.0f, true},
        {"button", false, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + (c.muted ? " muted" : " on"));
        e.resetScene();
        SV::sv_bsound = c.muted;
        // For a muted row this sets 1.0 - 0.0 = 1.0, so the expected 0.0 can't be a leftover and
        // must be applied by the component under test.
        eng::AudioListener::setVolume(1.0f - c.volume); // the opposite of what must come
        const std::size_t from = eng::Log::lineCount();
        if (std::string(c.moment) == "listener") {
            // No frame runs in this branch, so the volume must already be right when addComponent
            // returns.
            e.scene().createObject("Main Camera").addComponent<game::AudioListenerCheck>();
        } else {
            soundButton("sound_on", "sound_off");
            EXPECT_EQ(image->sprite, c.muted ? "sound_off" : "sound_on") << "the look is shown when enabled";
            frames(1);
        }
        EXPECT_EQ(eng::AudioListener::volume(), c.volume);
        EXPECT_EQ(eng::Log::contains("sound 1", from), c.logsMuted);
    }
}

// The switch is held in statics, so it outlives a scene load and is lost only when SV::reset
// stands in for a new launch. Both scenes have the same contents, which leaves the switch as the
// only reason for a different look or volume.
TEST_F(SoundTest, MutingCarriesIntoTheNextSceneAndARelaunchBringsSoundBack) {
    auto scene = [](const char* name) {
        // mImg_source is given as an object name and leads to the Image on that same "Sound"
        // object. No label is assigned, so only the sprite can show the state here.
        nlohmann::json j = nlohmann::json::parse(R"({"objects":[
            {"name":"Main Camera","components":[{"type":"AudioListener"},{"type":"AudioListenerCheck"}]},
            {"name":"Sound","components":[{"type":"RectTransform"},{"type":"Image","sprite":"blank"},
                {"type":"AudioManager","mImg_source":"Sound",
                 "msprite_soundOn":"sound_on","msprite_soundOff":"sound_off"}]}]})");
        j["name"] = name;
        return j;
    };
    e.content().addScene("MenuScene", scene("MenuScene"));
    e.content().addScene("Game_Theme_1", scene("Game_Theme_1"));
    ASSERT_TRUE(e.loadScene("MenuScene"));
    frames(2);
    ASSERT_TRUE(AudioManager::staticscript_audio);
    AudioManager::staticscript_audio->SoundClick();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);

    ASSERT_TRUE(e.loadScene("Game_Theme_1"));
    frames(2);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    // The button is fetched through the static again because the menu's button belonged to the
    // replaced scene. The new Image is described as "blank", so "sound_off" shows that the muted
    // look was applied without a click.
    ASSERT_TRUE(AudioManager::staticscript_audio);
    EXPECT_EQ(AudioManager::staticscript_audio->mImg_source->sprite, "sound_off");

    SV::reset(); // a new launch: nothing of the switch was saved
    // The listener volume is still 0 at this point, since only the statics were reset. The 1.0
    // expected below has to come from loading the scene.
    ASSERT_TRUE(e.loadScene("MenuScene"));
    frames(2);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_EQ(AudioManager::staticscript_audio->mImg_source->sprite, "sound_on");
}

// The choice depends on which controller is registered in its staticscript, and the menu wins when
// both are. At most one source may play, and the button click sound must stay silent in each row.
TEST_F(SoundTest, TheSceneStartsTheMenuMusicWhereTheMenuIsElseTheLevelMusic) {
    struct Case {
        bool menu, level;
        const char* plays; // nullptr: nothing
    } cases[] = {
        {true, false, "audio_menu"},
        {false, true, "audio_inGame"},
        {true, true, "audio_menu"},
        {false, false, nullptr},
    };
    const char* sources[] = {"audio_menu", "audio_inGame", "audio_btn"};
    const char* clips[] = {"menu_music", "level_music", "button_click"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu ? "menu " : "") + (c.level ? "level" : ""));
        e.resetScene();
        // Registered stand-ins: the real controllers would start the whole menu or level.
        eng::GameObject& holder = e.scene().createObject("Controllers");
        // The holder stays inactive so the controllers don't start, which is why the test fills in
        // their staticscript pointers by hand.
        holder.setActive(false);
        game::MenuManager_New::staticscript.reset();
        game::GameManager::staticscript.reset();
        if (c.menu) game::MenuManager_New::staticscript = &holder.addComponent<game::MenuManager_New>();
        if (c.level) game::GameManager::staticscript = &holder.addComponent<game::GameManager>();

        eng::GameObject& g = e.scene().createObject("SoundManager");
        g.setActive(false);
        auto& sm = g.addComponent<game::SoundManager>();
        for (int i = 0; i < 3; ++i) {
            auto& s = e.scene().createObject(sources[i], &g.transform()).addComponent<eng::AudioSource>();
            s.clip = clips[i];
        }
        // Children are taken by index, so the order of the sources array must match these three
        // fields: 0 is the menu, 1 the level, 2 the button.
        sm.audio_menu = g.transform().children()[0]->gameObject().getComponent<eng::AudioSource>();
        sm.audio_inGame = g.transform().children()[1]->gameObject().getComponent<eng::AudioSource>();
        sm.audio_btn = g.transform().children()[2]->gameObject().getComponent<eng::AudioSource>();
        g.setActive(true);
        EXPECT_EQ(game::SoundManager::staticscript.get(), &sm);
        frames(1);
        // When plays is null, the && stops before a std::string is built from it, and all three
        // sources are expected to be silent. With "audio_menu", only the first source compares
        // equal.
        for (const char* s : sources)
            EXPECT_EQ(sm.sourceNamed(s)->isPlaying(), c.plays && std::string(c.plays) == s) << s;
        game::MenuManager_New::staticscript.reset();
        game::GameManager::staticscript.reset();
    }
}

} // namespace
