// The run file's codec. Poses are quantised to integers, predicted from the two before
// (x[k] ~ 2x[k-1] - x[k-2]), and the prediction errors, mostly 0 or ±1 for a car that
// drives smoothly, are written per channel as zigzag varints and deflated.
#include "game/level/RunFile.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/DurableFile.hpp"
#include "engine/support/Log.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace game {

namespace {

// The first four bytes of the file; decode refuses data that starts otherwise.
constexpr std::array<char, 4> kMagic{'P', 'K', 'R', 'N'};
// Magic, version and car, then five 32-bit fields: level, time, pose count, step and packed size,
// 28 bytes in all. decode reads them at fixed offsets, so a change of layout must be made there
// and in encode together.
constexpr std::size_t kHeaderBytes = 4 + 2 + 2 + 4 * 5;
// Position x, y, z, then the quaternion's x, y, z, w; quantiseAll and posesOf rely on this order.
constexpr std::size_t kChannels = 7;
// Far outside any level; keeps millimetres inside 32 bits and the maths finite.
constexpr float kMaxCoordinate = 1.0e6f;

// Numbers are written low byte first, whatever the machine's own order: 0x1234 becomes 34 12.
void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>(v >> 8));
}

void putU32(std::string& out, std::uint32_t v) {
    for (unsigned i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

// There is no range check, so the caller makes sure that four bytes exist at this offset. The step
// through unsigned char keeps a byte above 0x7f from spreading its sign over the higher bytes.
std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

std::uint16_t getU16(std::string_view in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

std::uint32_t crcOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void putVarint(std::string& out, std::int64_t v) {
    // Zigzag turns 0, -1, 1, -2 into 0, 1, 2, 3, so small errors of either sign stay small. Values
    // from -64 to 63 take one byte; 100 becomes 200 and is written as C8 01, where the top bit
    // says that another byte follows.
    auto z = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    while (z >= 0x80u) {
        out.push_back(static_cast<char>((z & 0x7fu) | 0x80u));
        z >>= 7;
    }
    out.push_back(static_cast<char>(z));
}

bool getVarint(std::string_view in, std::size_t& at, std::int64_t& v) {
    std::uint64_t z = 0;
    // Shifts 0 to 63 in steps of 7 allow ten bytes, enough for 64 bits; a varint that still goes
    // on after that is refused. `at` moves past the bytes read, ready for the next value.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const auto b = static_cast<unsigned char>(in[at++]);
        z |= static_cast<std::uint64_t>(b & 0x7fu) << shift;
        if ((b & 0x80u) == 0) {
            // Undoes the zigzag: 3 gives 1 ^ -1, which is -2.
            v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1u);
            return true;
        }
    }
    return false;
}

std::int32_t quantise(float value, float unit) {
    // The clamp must come before the rounding, since lround has no defined result for values
    // outside the range of long.
    const float v = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    return static_cast<std::int32_t>(std::lround(v / unit));
}

// The prediction from the values before: none, the last one, or the last two's line.
std::int64_t predict(const std::vector<std::int32_t>& c, std::size_t k) {
    // After 100 and 110 the prediction is 120, so a real 121 is stored as 1. Writer and reader
    // both call this on the same integers, so any change here makes existing files read back
    // wrongly. The sum is done in 64 bits because twice a 32-bit value may not fit in 32.
    if (k == 0) return 0;
    if (k == 1) return c[0];
    return 2 * static_cast<std::int64_t>(c[k - 1]) - c[k - 2];
}

using Channels = std::array<std::vector<std::int32_t>, kChannels>;

// Quantised channels of one body; each quaternion is taken on the side nearest the one
// before, so a half turn does not flip every component.
Channels quantiseAll(const std::vector<RunPose>& poses) {
    Channels ch;
    for (auto& c : ch) c.reserve(poses.size());
    // glm::quat takes w first, so this is the identity; it also serves as the rotation if the very
    // first one is broken.
    glm::quat prev{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 prevAt{0.0f};
    for (const RunPose& p : poses) {
        glm::quat q = p.rotation;
        const float len = glm::length(q);
        // A zero or non-finite quaternion cannot be normalised, so the rotation before it is
        // repeated.
        q = std::isfinite(len) && len > 1e-6f ? q / len : prev;
        if (glm::dot(q, prev) < 0.0f) q = -q;
        prev = q;
        glm::vec3 at = p.position;
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) at = prevAt; // a broken step
        prevAt = at;
        ch[0].push_back(quantise(at.x, RunFile::kPositionUnit));
        ch[1].push_back(quantise(at.y, RunFile::kPositionUnit));
        ch[2].push_back(quantise(at.z, RunFile::kPositionUnit));
        ch[3].push_back(quantise(q.x, RunFile::kRotationUnit));
        ch[4].push_back(quantise(q.y, RunFile::kRotationUnit));
        ch[5].push_back(quantise(q.z, RunFile::kRotationUnit));
        ch[6].push_back(quantise(q.w, RunFile::kRotationUnit));
    }
    return ch;
}

// Reads one body's channels of `count` poses from `raw` at `at`; false with the reason.
bool readChannels(std::string_view raw, std::size_t& at, std::size_t count, Channels& ch, std::string& why) {
    // Each channel is read whole, for all poses, before the next, in the order encode wrote them.
    // `at` is left behind the last byte used, where a second body begins.
    for (auto& c : ch) {
        c.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            std::int64_t d = 0;
            if (!getVarint(raw, at, d)) {
                why = "the poses end early";
                return false;
            }
            const std::int64_t v = predict(c, k) + d;
            if (v < INT32_MIN || v > INT32_MAX) {
                why = "a pose lies outside the world";
                return false;
            }
            c.push_back(static_cast<std::int32_t>(v));
        }
    }
    return true;
}

// The poses of one body's channels; false with the reason when one has no rotation.
bool posesOf(const Channels& ch, std::size_t count, std::vector<RunPose>& poses, std::string& why) {
    poses.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        RunPose& p = poses[k];
        p.position = {static_cast<float>(ch[0][k]) * RunFile::kPositionUnit,
                      static_cast<float>(ch[1][k]) * RunFile::kPositionUnit,
                      static_cast<float>(ch[2][k]) * RunFile::kPositionUnit};
        // The constructor takes w first while w is stored last, hence the channel order 6, 3, 4,
        // 5.
        glm::quat q{static_cast<float>(ch[6][k]) * RunFile::kRotationUnit,
                    static_cast<float>(ch[3][k]) * RunFile::kRotationUnit,
                    static_cast<float>(ch[4][k]) * RunFile::kRotationUnit,
                    static_cast<float>(ch[5][k]) * RunFile::kRotationUnit};
        const float len = glm::length(q);
        // A written rotation has a length close to 1, and the division below removes the rounding.
        // Four zeros, for example, have length 0 and no direction to restore.
        if (!(len > 0.5f && len < 1.5f)) {
            why = fmt::format("pose {} has no rotation", k);
            return false;
        }
        p.rotation = q / len;
    }
    return true;
}

RunPose interpolate(const std::vector<RunPose>& poses, double seconds) {
    if (poses.empty()) return {};
    const double f = seconds / RunFile::kStep;
    // Written as a negation so that NaN also ends here, along with zero and negative times;
    // neither NaN nor a negative value may reach the cast to size_t.
    if (!(f > 0.0)) return poses.front();
    const auto i = static_cast<std::size_t>(f);
    // At 2.25 steps the result lies a quarter of the way from pose 2 to pose 3. From the last pose
    // on, that pose is held, which also keeps i + 1 inside the list.
    if (i + 1 >= poses.size()) return poses.back();
    const auto t = static_cast<float>(f - static_cast<double>(i));
    const RunPose& a = poses[i];
    const RunPose& b = poses[i + 1];
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t)};
}

} // namespace

std::string RunFile::encode() const {
    // A trailer's poses go with the car's step by step; a list of another length is made
    // to fit (the last pose held), so the file always reads back.
    std::vector<Channels> bodies{quantiseAll(poses)};
    if (!trailer.empty()) {
        std::vector<RunPose> towed = trailer;
        // The header has one pose count for both bodies, so a shorter trailer list is filled up
        // and a longer one is cut.
        towed.resize(poses.size(), towed.back());
        bodies.push_back(quantiseAll(towed));
    }
    std::string raw;
    // Two bytes a value is only an estimate to save reallocations; the string grows if more are
    // needed.
    raw.reserve(poses.size() * kChannels * 2 * bodies.size());
    for (const Channels& ch : bodies)
        for (const auto& c : ch)
            for (std::size_t k = 0; k < c.size(); ++k) putVarint(raw, c[k] - predict(c, k));

    // packedSize goes in as the room available and comes back as the bytes used, which is why the
    // buffer is resized afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        packedSize = 0; // cannot happen with a bound-sized buffer; decode would refuse it
    packed.resize(packedSize);

    std::string out(kMagic.begin(), kMagic.end());
    // The version also tells decode how many bodies the payload holds; no separate field does.
    putU16(out, bodies.size() > 1 ? kVersionTowing : kVersion);
    // The car has 16 bits in the header, so -1 is stored as 0 and 70000 as 65535.
    putU16(out, static_cast<std::uint16_t>(std::clamp(car, 0, 0xffff)));
    putU32(out, static_cast<std::uint32_t>(level));
    putU32(out, static_cast<std::uint32_t>(timeMs));
    putU32(out, static_cast<std::uint32_t>(poses.size()));
    putU32(out, kStepMicros);
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    out += packed;
    // The checksum covers everything before it, header included, so it must be appended last.
    putU32(out, crcOf(out));
    return out;
}

std::optional<RunFile> RunFile::decode(std::string_view bytes, int expectedLevel, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return std::nullopt;
    }
    // The length is tested before any field is read; the getU16 and getU32 calls below depend on
    // it, and so does the subtraction in the size check, which could otherwise wrap.
    if (bytes.size() < kHeaderBytes + 4 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        why = bytes.size() < kHeaderBytes + 4 ? "the file is too short" : "the file is not a recorded run";
        return std::nullopt;
    }
    const std::uint16_t version = getU16(bytes, 4);
    if (version != kVersion && version != kVersionTowing) {
        why = fmt::format("format version {} is not {} or {}", version, kVersion, kVersionTowing);
        return std::nullopt;
    }
    const std::size_t bodies = version == kVersionTowing ? 2 : 1;
    const std::uint32_t level = getU32(bytes, 8);
    const std::uint32_t timeMs = getU32(bytes, 12);
    const std::uint32_t count = getU32(bytes, 16);
    const std::uint32_t step = getU32(bytes, 20);
    const std::uint32_t packedSize = getU32(bytes, 24);
    // Once this holds, packedSize is the true length of the payload, so uncompress reads no
    // further than the data given.
    if (static_cast<std::size_t>(packedSize) != bytes.size() - kHeaderBytes - 4) {
        why = fmt::format("the file holds {} bytes, its header promises {}", bytes.size(),
                          static_cast<std::size_t>(packedSize) + kHeaderBytes + 4);
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    if (crcOf(body) != getU32(bytes, bytes.size() - 4)) {
        why = "the checksum does not match";
        return std::nullopt;
    }
    // Compared in 64 bits: in 32, a stored 4294967295 would pass for level -1.
    if (static_cast<std::int64_t>(level) != expectedLevel) {
        why = fmt::format("it is the run of level {}", level);
        return std::nullopt;
    }
    if (step != kStepMicros) {
        why = fmt::format("it was recorded at steps of {} µs, not {}", step, kStepMicros);
        return std::nullopt;
    }
    // The count must be limited before the buffer below is sized from it. Two poses are the least
    // that span any time.
    if (count < 2 || count > kMaxPoses || timeMs == 0 || timeMs > static_cast<std::uint32_t>(INT32_MAX)) {
        why = fmt::format("{} poses over {} ms is not a run", count, timeMs);
        return std::nullopt;
    }

    // Every varint takes at most 10 bytes: a larger payload than that is refused unread.
    std::string raw(static_cast<std::size_t>(count) * kChannels * bodies * 10, '\0');
    auto rawSize = static_cast<uLongf>(raw.size());
    const int z = uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                             reinterpret_cast<const Bytef*>(bytes.data() + kHeaderBytes), packedSize);
    if (z != Z_OK) {
        why = fmt::format("the poses do not unpack (zlib {})", z);
        return std::nullopt;
    }
    // rawSize now holds the unpacked length. Without this cut the unused zeros would read as valid
    // varints, and the end check below would fail.
    raw.resize(rawSize);

    std::vector<Channels> ch(bodies);
    std::size_t at = 0;
    for (Channels& one : ch)
        if (!readChannels(raw, at, count, one, why)) return std::nullopt;
    // Every channel has been read by now, so bytes left over mean that payload and pose count
    // disagree.
    if (at != raw.size()) {
        why = "there are bytes after the last pose";
        return std::nullopt;
    }

    RunFile run;
    run.level = static_cast<int>(level);
    run.car = getU16(bytes, 6);
    run.timeMs = static_cast<std::int32_t>(timeMs);
    if (!posesOf(ch[0], count, run.poses, why)) return std::nullopt;
    // posesOf has already set the reason, which is then marked as the trailer's.
    if (bodies > 1 && !posesOf(ch[1], count, run.trailer, why)) {
        why = "the trailer's " + why;
        return std::nullopt;
    }
    return run;
}

// Poses mark the ends of the steps, so 2 poses last one kStep and 101 last 100.
double RunFile::duration() const { return poses.size() < 2 ? 0.0 : static_cast<double>(poses.size() - 1) * kStep; }

RunPose RunFile::poseAt(double seconds) const { return interpolate(poses, seconds); }

// A run without a trailer gives a default RunPose.
RunPose RunFile::trailerPoseAt(double seconds) const { return interpolate(trailer, seconds); }

std::string RunFile::PathFor(int level) {
    const std::string& save = eng::prefs().path();
    // Without a save path there is no folder for runs. Load takes the empty result as no run, and
    // save reports it and returns false.
    if (save.empty()) return {};
    const std::filesystem::path folder = std::filesystem::path(save).parent_path();
    return (folder / ("ghost_" + std::to_string(level) + ".run")).string();
}

std::optional<RunFile> RunFile::Load(int level) {
    const std::string path = PathFor(level);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // A missing file is the ordinary case of a level without a recorded run, so it is not logged.
    // The error_code overloads report failures through ec and do not throw.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path, ec);
    // A real run is a few kilobytes; anything far larger is not read into memory.
    if (!in || ec || size > 16u * 1024u * 1024u) {
        eng::logWarning("the recorded run of level {} ({}) cannot be read; no ghost", level, path);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    // The level goes along so that a file copied or renamed from another level is refused. A
    // refused file stays on disk.
    std::optional<RunFile> run = decode(bytes, level, why);
    if (!run) eng::logWarning("the recorded run of level {} is ignored: {} ({})", level, why, path);
    return run;
}

bool RunFile::save() const {
    const std::string path = PathFor(level);
    if (path.empty()) {
        eng::logWarning("the run of level {} is not kept: the save has no folder", level);
        return false;
    }
    std::string why;
    // The folder must exist before the file is written. If creating it fails, the write is skipped
    // and `why` keeps the first reason.
    if (!eng::ensureFolder(std::filesystem::path(path).parent_path().string(), why) ||
        !eng::writeFileDurably(path, encode(), why)) {
        eng::logError("the run of level {} could not be written to {}: {}", level, path, why);
        return false;
    }
    return true;
}

} // namespace game
