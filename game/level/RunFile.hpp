#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One pose of a recorded run: where the car's body was after a physics step.
struct RunPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A recorded run of one level: the car's pose after every physics step from the level's
/// start to the last spot parked (and its trailer's, when it tows one), and the run's
/// time. It lives in one file per level beside the save ("ghost_3.run"), written whole
/// through the durable write.
///
/// The file, all numbers little-endian:
///
///     "PKRN"  u16 version  u16 car  u32 level  u32 time in ms  u32 poses  u32 step in µs
///     u32 payload bytes  payload  u32 crc32 of every byte before it
///
/// The payload is deflated. Inside, each of the seven channels (x, y, z in millimetres;
/// the quaternion's x, y, z, w in steps of 1/16384) is a run of zigzag varints, one per
/// pose, of the difference from the pose predicted by the two before it (constant
/// velocity), so a car cruising or standing still costs next to nothing. Version 1 is a
/// car alone; version 2 has seven more channels, as many poses long, for the trailer.
class RunFile {
public:
    static constexpr std::uint16_t kVersion = 1;        ///< a car alone
    static constexpr std::uint16_t kVersionTowing = 2;  ///< a car and its trailer
    static constexpr std::uint32_t kStepMicros = 20000; ///< the fixed physics step
    static constexpr double kStep = kStepMicros / 1e6;
    /// An hour of poses: a header promising more is damage, not a run.
    static constexpr std::uint32_t kMaxPoses = 3600u * 50u;
    static constexpr float kPositionUnit = 0.001f;          ///< metres per stored step
    static constexpr float kRotationUnit = 1.0f / 16384.0f; ///< quaternion component per step

    int level = 0;
    int car = 0; ///< the car the run was driven with (0: not known)
    std::int32_t timeMs = 0;
    std::vector<RunPose> poses;
    /// The trailer's pose at every step, as many as `poses`; empty for a car alone.
    std::vector<RunPose> trailer;

    /// The file's bytes.
    std::string encode() const;
    /// Parses and checks a whole file (magic, version, step, level, sizes, checksum, every
    /// channel complete). On failure returns nothing with the reason in `why`.
    static std::optional<RunFile> decode(std::string_view bytes, int expectedLevel, std::string& why);

    /// Seconds from the first pose to the last.
    double duration() const;
    /// The pose `seconds` after the start, interpolated between the two steps around it;
    /// the first pose before the start, the last after the end.
    RunPose poseAt(double seconds) const;
    /// The same for the trailer; the identity pose when the run has none.
    RunPose trailerPoseAt(double seconds) const;
    bool towing() const { return !trailer.empty(); }

    /// The file of `level`'s run in the folder of the save; empty when the save has no file.
    static std::string PathFor(int level);
    /// Reads and checks the level's file. A missing file returns nothing quietly; a damaged
    /// or foreign one returns nothing with a log line naming why (it stays until the next
    /// kept run replaces it).
    static std::optional<RunFile> Load(int level);
    /// Writes the file durably beside the save. False with the reason logged.
    bool save() const;
};

} // namespace game
