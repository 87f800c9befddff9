// Personal bests and the ghost: the run file's codec and its checks, the best per level,
// and a recorded run played back as a ghost that touches nothing.
#include "LevelFixture.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/core/Options.hpp"
#include "game/level/BestTimes.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/GhostCar.hpp"
#include "game/level/RunFile.hpp"
#include "game/level/RunRecorder.hpp"

#include <glm/gtc/quaternion.hpp>

#include <zlib.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

using game::BestTimes;
using game::RunFile;
using game::RunPose;
using SV = game::StaticVariables;

constexpr float kMetre = 1.0f;
constexpr float kCentimetre = 0.01f * kMetre;

float angleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

// A car on a lap: speeding up, turning both ways, with the suspension bobbing.
RunFile lap(int level, int poses) {
    RunFile run;
    run.level = level;
    run.car = 6;
    run.timeMs = (poses - 1) * 20;
    glm::vec3 at{12.5f, 0.4f, -30.0f};
    float yaw = 0.3f;
    for (int k = 0; k < poses; ++k) {
        const float t = static_cast<float>(k) * 0.02f;
        const float speed = std::min(8.0f, t * 2.0f);
        yaw += 0.02f * 0.6f * std::sin(t * 0.4f);
        at += glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * speed * 0.02f;
        at.y = 0.4f + 0.01f * std::sin(t * 13.0f);
        const glm::quat q =
            glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(0.02f * std::sin(t * 9.0f), glm::vec3(1, 0, 0));
        run.poses.push_back({at, q});
    }
    return run;
}

// The same lap towing a trailer that swings out a little behind it.
RunFile towing(RunFile run) {
    for (const RunPose& p : run.poses) {
        const glm::quat swing = glm::angleAxis(0.2f * std::sin(p.position.z), glm::vec3(0, 1, 0));
        run.trailer.push_back({p.position - p.rotation * glm::vec3(0, 0, 1.5f), p.rotation * swing});
    }
    return run;
}

TEST(RunFileCodec, RoundTripKeepsEveryPoseAndInterpolatesBetween) {
    const RunFile run = lap(4, 90 * 50 + 1);
    std::string why;
    const std::optional<RunFile> back = RunFile::decode(run.encode(), 4, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->level, 4);
    EXPECT_EQ(back->car, 6);
    EXPECT_EQ(back->timeMs, run.timeMs);
    ASSERT_EQ(back->poses.size(), run.poses.size());
    float worstMetres = 0.0f, worstDegrees = 0.0f;
    for (std::size_t k = 0; k < run.poses.size(); ++k) {
        worstMetres = std::max(worstMetres, glm::length(back->poses[k].position - run.poses[k].position));
        worstDegrees = std::max(worstDegrees, angleBetween(back->poses[k].rotation, run.poses[k].rotation));
    }
    EXPECT_LT(worstMetres, 1.0f * kCentimetre);
    EXPECT_LT(worstDegrees, 0.5f);

    // Between two steps the ghost lies between their poses; before and after, at the ends.
    const RunPose mid = back->poseAt(100.5 * RunFile::kStep);
    const glm::vec3 expected = (run.poses[100].position + run.poses[101].position) * 0.5f;
    EXPECT_LT(glm::length(mid.position - expected), 1.0f * kCentimetre);
    EXPECT_LT(glm::length(back->poseAt(-1.0).position - run.poses.front().position), kCentimetre);
    EXPECT_LT(glm::length(back->poseAt(1e6).position - run.poses.back().position), kCentimetre);
    EXPECT_NEAR(back->duration(), 90.0, 1e-9);
}

// A run towing a trailer keeps the trailer's poses in the next version of the file; a
// car's run is written as it always was, so files from before still read and mean the same.
TEST(RunFileCodec, ATowingRunKeepsItsTrailerAndACarsRunKeepsTheFirstVersion) {
    const RunFile car = lap(4, 600);
    const RunFile truck = towing(car);
    const std::string carBytes = car.encode(), truckBytes = truck.encode();
    EXPECT_EQ(carBytes[4], RunFile::kVersion);
    EXPECT_EQ(truckBytes[4], RunFile::kVersionTowing);
    std::string why;
    const std::optional<RunFile> carBack = RunFile::decode(carBytes, 4, why);
    ASSERT_TRUE(carBack) << why;
    EXPECT_FALSE(carBack->towing());
    EXPECT_EQ(carBack->trailerPoseAt(1.0).position, glm::vec3(0.0f));
    const std::optional<RunFile> truckBack = RunFile::decode(truckBytes, 4, why);
    ASSERT_TRUE(truckBack) << why;
    ASSERT_EQ(truckBack->trailer.size(), truck.poses.size());
    for (std::size_t k = 0; k < truck.poses.size(); ++k) {
        ASSERT_LT(glm::length(truckBack->poses[k].position - truck.poses[k].position), kCentimetre) << k;
        ASSERT_LT(glm::length(truckBack->trailer[k].position - truck.trailer[k].position), kCentimetre) << k;
        ASSERT_LT(angleBetween(truckBack->trailer[k].rotation, truck.trailer[k].rotation), 0.5f) << k;
    }
    const glm::vec3 between = (truck.trailer[200].position + truck.trailer[201].position) * 0.5f;
    EXPECT_LT(glm::length(truckBack->trailerPoseAt(200.5 * RunFile::kStep).position - between), kCentimetre);
    // A trailer list of another length is made to fit the car's.
    RunFile short_ = truck;
    short_.trailer.resize(10);
    const std::optional<RunFile> fitted = RunFile::decode(short_.encode(), 4, why);
    ASSERT_TRUE(fitted) << why;
    EXPECT_EQ(fitted->trailer.size(), truck.poses.size());
    EXPECT_LT(glm::length(fitted->trailer.back().position - truck.trailer[9].position), kCentimetre);
}

// A car flung far away or a broken pose with NaNs still makes a file that loads.
TEST(RunFileCodec, WildPosesStillEncode) {
    RunFile run = lap(2, 10);
    run.poses[3].position = {1e9f, -1e9f, 0.0f};
    run.poses[4].position.x = std::nanf("");
    run.poses[5].rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    run.poses[6].rotation = -run.poses[6].rotation; // the same turn, the other sign
    std::string why;
    const std::optional<RunFile> back = RunFile::decode(run.encode(), 2, why);
    ASSERT_TRUE(back) << why;
    EXPECT_NEAR(back->poses[3].position.x, 1e6f, 1.0f);
    EXPECT_LT(angleBetween(back->poses[6].rotation, run.poses[6].rotation), 0.5f);
}

TEST(RunFileCodec, DamagedOrForeignFilesAreRefused) {
    const std::string good = lap(3, 500).encode();
    auto withByte = [&](std::size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    auto withCrcFixed = [](std::string b) {
        // A file that passes the checksum but is still not this game's run.
        const uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(b.data()), b.size() - 4);
        for (unsigned i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xffu);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"zero length", "", "empty"},
        {"truncated header", good.substr(0, 20), "too short"},
        {"truncated poses", good.substr(0, good.size() - 9), "header promises"},
        {"not a run", "PNG\r\n" + good.substr(5), "not a recorded run"},
        {"unknown version", withCrcFixed(withByte(4, 3)), "version 3"},
        {"a car's poses as a towing run", withCrcFixed(withByte(4, 2)), "end early"},
        {"a towing run's poses as a car's", withCrcFixed(towing(lap(3, 500)).encode().replace(4, 1, 1, '\x01')),
         "bytes after the last pose"},
        {"bad checksum", withByte(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 0x40)), "checksum"},
        {"wrong level", lap(5, 500).encode(), "level 5"},
        {"pose count too large", withCrcFixed(withByte(19, 0x7f)), "poses"},
        {"other step", withCrcFixed(withByte(20, 0x21)), "steps of"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(RunFile::decode(c.bytes, 3, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

TEST(BestTimesRules, FormatsMinutesSecondsAndTenths) {
    struct Case {
        int ms;
        const char* text;
    } cases[] = {{65300, "1:05.3"}, {8340, "0:08.3"},    {8350, "0:08.4"}, {59960, "1:00.0"},
                 {0, "0:00.0"},     {600000, "10:00.0"}, {-5, "0:00.0"}};
    for (const Case& c : cases) EXPECT_EQ(BestTimes::Format(c.ms), c.text) << c.ms;
    EXPECT_EQ(BestTimes::Label(65300), "Best 1:05.3");
    EXPECT_EQ(BestTimes::Key(12), "best_12");
}

class BestTimesTest : public leveltest::LevelFixture {};

TEST_F(BestTimesTest, OnlyAFasterWinReplacesTheBest) {
    auto& prefs = eng::prefs();
    EXPECT_FALSE(BestTimes::Read(2));
    EXPECT_TRUE(BestTimes::Offer(2, 40000));
    EXPECT_FALSE(BestTimes::Offer(2, 40000)); // a tie is not a new best
    EXPECT_FALSE(BestTimes::Offer(2, 52000));
    EXPECT_EQ(prefs.getInt("best_2"), 40000);
    EXPECT_TRUE(BestTimes::Offer(2, 39990));
    EXPECT_EQ(BestTimes::Read(2), 39990);
    EXPECT_FALSE(BestTimes::Offer(2, 0));
    EXPECT_FALSE(BestTimes::Offer(2, -100));
    EXPECT_FALSE(BestTimes::Read(3)); // other levels keep their own

    // A damaged best reads as none (logged) and the next win replaces it.
    for (auto bad : {std::function<void()>([&] { prefs.setString("best_4", "fast"); }),
                     std::function<void()>([&] { prefs.setInt("best_4", -7); })}) {
        bad();
        const std::size_t from = eng::Log::lineCount();
        EXPECT_FALSE(BestTimes::Read(4));
        EXPECT_TRUE(eng::Log::contains("best time best_4 is not a time", from));
        EXPECT_TRUE(BestTimes::Offer(4, 61000));
        EXPECT_EQ(BestTimes::Read(4), 61000);
        prefs.setInt("best_4", 0);
    }
}

// The run file on disk: a damaged one is ignored with a log line naming why.
TEST_F(BestTimesTest, DamagedRunFileOnDiskIsIgnoredAndLogged) {
    const std::string path = RunFile::PathFor(6);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir);
    EXPECT_FALSE(RunFile::Load(6)); // no file: quietly none
    ASSERT_TRUE(lap(6, 50).save());
    ASSERT_TRUE(RunFile::Load(6));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    const std::size_t from = eng::Log::lineCount();
    EXPECT_FALSE(RunFile::Load(6));
    EXPECT_TRUE(eng::Log::contains("the recorded run of level 6 is ignored", from));
}

// The level world: a car the test moves by hand, the level's lifecycle and the ghost run.
class GhostRunTest : public leveltest::LevelFixture {
protected:
    struct Counter : eng::Component {
        int enters = 0;
        void onTriggerEnter(eng::Collider&) override { ++enters; }
    };

    /// `setUp` adds to the level before its first frames.
    void level(bool withGhost, const std::function<void()>& setUp = {}) {
        SV::sv_ilevelSelected = 3;
        SV::sv_iselectedCar = 1;
        e.resetScene();
        car = &playerBody("Car1", {0.0f, 0.5f, 0.0f});
        gate = &box("Gate", {0.0f, 0.5f, 20.0f}, {6.0f, 3.0f, 1.0f}, true);
        gateHits = &gate->addComponent<Counter>();
        eng::GameObject& gmObject = e.scene().createObject("GameManager");
        gm = &gmObject.addComponent<game::GameManager>();
        gm->mg_playerCarArray = {car};
        eng::GameObject& ghostObject = e.scene().createObject("Ghost");
        recorder = &ghostObject.addComponent<game::RunRecorder>();
        if (withGhost) ghost = &ghostObject.addComponent<game::GhostCar>();
        if (setUp) setUp();
        run(0.1f);
    }

    /// Drives the car along +Z at `speed` m/s for `seconds` of Gameplay, then wins.
    void drive(float speed, float seconds) {
        SV::enum_GameState = game::e_GameState::Gameplay;
        const int steps = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < steps; ++i) {
            car->transform().setPosition(car->transform().position() + glm::vec3(0, 0, speed * 0.02f));
            e.frame(0.02);
        }
    }

    eng::GameObject* car = nullptr;
    eng::GameObject* gate = nullptr;
    Counter* gateHits = nullptr;
    game::GameManager* gm = nullptr;
    game::RunRecorder* recorder = nullptr;
    game::GhostCar* ghost = nullptr;
};

TEST_F(GhostRunTest, AWonRunIsTimedKeptAndPlayedBackAsAGhostThatTouchesNothing) {
    level(false);
    drive(10.0f, 3.0f);
    EXPECT_EQ(gateHits->enters, 1); // the car itself does set the gate off
    gm->LevelComplete();
    ASSERT_TRUE(recorder->result());
    EXPECT_EQ(recorder->result()->timeMs, 3000);
    EXPECT_TRUE(recorder->result()->newBest);
    EXPECT_EQ(BestTimes::Read(3), 3000);

    // Stored and loaded back: the poses the car took, within a centimetre.
    std::optional<RunFile> kept = RunFile::Load(3);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->poses.size(), recorder->run().poses.size());
    for (std::size_t k = 0; k < kept->poses.size(); ++k)
        ASSERT_LT(glm::length(kept->poses[k].position - recorder->run().poses[k].position), kCentimetre) << k;
    EXPECT_NEAR(kept->poses.back().position.z, 30.0f, kCentimetre);

    // The next run of the level has its ghost: it drives the same road in time with the
    // level while the car stands still, through the gate and into a crate, touching neither.
    level(true);
    eng::GameObject& crate = box("Crate", {0.0f, 0.5f, 25.0f}, {1.0f, 1.0f, 1.0f}, false);
    auto& crateBody = crate.addComponent<eng::Rigidbody>();
    crateBody.setMass(20.0f);
    crateBody.setUseGravity(false);
    run(0.5f);
    ASSERT_TRUE(ghost->ghost());
    const glm::vec3 crateAt = crate.transform().position();
    EXPECT_TRUE(ghost->ghost()->getComponentsInChildren<eng::Collider>(true).empty());
    for (eng::MeshRenderer* r : ghost->ghost()->getComponentsInChildren<eng::MeshRenderer>(true)) {
        EXPECT_TRUE(r->material.transparent);
        EXPECT_LT(r->material.color.a, 1.0f);
    }
    drive(0.0f, 1.5f);
    const float z = ghost->ghost()->transform().position().z;
    EXPECT_NEAR(z, kept->poseAt(recorder->drawnTime()).position.z, kCentimetre);
    EXPECT_GT(z, 12.0f);
    drive(0.0f, 2.0f);
    EXPECT_GT(ghost->ghost()->transform().position().z, 29.0f);
    EXPECT_EQ(gateHits->enters, 0);
    EXPECT_LT(glm::length(crate.transform().position() - crateAt), 0.01f);

    // A slower win keeps the best and the ghost.
    drive(0.0f, 1.0f);
    gm->LevelComplete();
    EXPECT_FALSE(recorder->result()->newBest);
    EXPECT_EQ(recorder->result()->bestMs, 3000);
    EXPECT_EQ(BestTimes::Read(3), 3000);
    EXPECT_EQ(RunFile::Load(3)->timeMs, 3000);
}

TEST_F(GhostRunTest, NoGhostWithTheSettingOffOrAfterALoss) {
    level(false);
    drive(10.0f, 1.0f);
    gm->LevelComplete();
    eng::prefs().setInt(game::options::kGhost, 0);
    level(true);
    run(0.2f);
    EXPECT_FALSE(ghost->ghost());

    // A lost run is no run: nothing is timed or kept.
    eng::prefs().setInt(game::options::kGhost, 1);
    level(true);
    drive(10.0f, 0.5f);
    EXPECT_TRUE(ghost->ghost());
    gm->LevelFail();
    run(0.2f);
    EXPECT_TRUE(recorder->finished());
    EXPECT_FALSE(recorder->result());
    EXPECT_EQ(BestTimes::Read(3), 1000);
}

// A damaged ghost file is ignored, and the next won run replaces it even when it is no new
// best, so the level has a ghost again.
TEST_F(GhostRunTest, ADamagedGhostIsReplacedByTheNextWin) {
    eng::prefs().setInt(BestTimes::Key(3), 2000);
    std::ofstream(RunFile::PathFor(3), std::ios::binary) << "PKRN garbage";
    level(true);
    run(0.2f);
    EXPECT_FALSE(ghost->ghost());
    drive(10.0f, 2.5f);
    gm->LevelComplete();
    EXPECT_FALSE(recorder->result()->newBest);
    const std::optional<RunFile> kept = RunFile::Load(3);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->timeMs, 2500);
}

// A truck's run keeps its trailer, and its ghost tows a see-through copy of the trailer's
// shapes along the trailer's own path, touching nothing.
TEST_F(GhostRunTest, ATruckGhostTowsItsTrailer) {
    auto withTrailer = [&](bool withGhost) {
        eng::GameObject* trailer = nullptr;
        level(withGhost, [&] {
            trailer = &box("Trailer", {0.0f, 1.0f, -7.0f}, {2.4f, 2.0f, 10.0f}, false);
            trailer->addComponent<eng::Rigidbody>().setIsKinematic(true);
            eng::GameObject& look = e.scene().createObject("Box", &trailer->transform());
            look.transform().setLocalPosition({0.0f, 0.5f, -1.0f});
            look.transform().setLocalScale({2.4f, 2.0f, 10.0f});
            look.addComponent<eng::MeshRenderer>().mesh = "Cube";
            gm->mg_playerCarArrayTrailer = {trailer};
            gm->currentTrailerRigidBody = trailer->getComponent<eng::Rigidbody>();
        });
        return trailer;
    };
    // The trailer swings out to the side as the truck drives.
    auto driveTowing = [&](eng::GameObject& trailer, float speed, float seconds) {
        SV::enum_GameState = game::e_GameState::Gameplay;
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            car->transform().setPosition(car->transform().position() + glm::vec3(0, 0, speed * 0.02f));
            trailer.transform().setPosition(car->transform().position() +
                                            glm::vec3(0.05f * static_cast<float>(i), 0.0f, -7.0f));
            e.frame(0.02);
        }
    };
    eng::GameObject* trailer = withTrailer(false);
    driveTowing(*trailer, 10.0f, 2.0f);
    gm->LevelComplete();
    const std::optional<RunFile> kept = RunFile::Load(3);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->towing());
    ASSERT_EQ(kept->trailer.size(), kept->poses.size());
    EXPECT_NEAR(kept->trailer.back().position.x, trailer->transform().position().x, kCentimetre);

    trailer = withTrailer(true);
    run(0.2f);
    ASSERT_TRUE(ghost->ghost());
    eng::GameObject* towed = ghost->ghostTrailer();
    ASSERT_TRUE(towed);
    EXPECT_TRUE(towed->getComponentsInChildren<eng::Collider>(true).empty());
    const auto looks = towed->getComponentsInChildren<eng::MeshRenderer>(true);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_TRUE(looks[0]->material.transparent);
    EXPECT_EQ(looks[0]->transform().localScale(), glm::vec3(2.4f, 2.0f, 10.0f));
    drive(0.0f, 1.0f); // the player's truck stands still; the ghost's drives on
    const RunPose want = kept->trailerPoseAt(recorder->drawnTime());
    EXPECT_LT(glm::length(towed->transform().position() - want.position), kCentimetre);
    EXPECT_GT(towed->transform().position().x, 1.0f);
    EXPECT_LT(std::abs(trailer->transform().position().x), kCentimetre);
}

} // namespace
