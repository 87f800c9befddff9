#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The game's content folder: content/build.json (scene order, layers, collision matrix),
/// scenes/NAME.json and prefabs/NAME.json. Parsed files are cached.
class Content {
public:
    /// Opens a content folder; nullptr (and the reason in *error) when build.json is bad.
    static std::shared_ptr<Content> open(const std::string& dir, std::string* error = nullptr);
    /// A content set in memory (tests): the scene list and layer names given here.
    static std::shared_ptr<Content> inMemory(std::vector<std::string> scenes = {});

    const std::string& dir() const { return dir_; }
    const std::vector<std::string>& buildScenes() const { return scenes_; }
    int buildIndexOf(std::string_view scene) const; ///< -1 when not in the build
    std::string sceneFile(std::string_view scene) const;
    std::string prefabFile(std::string_view prefab) const;

    /// Layer names (index 0..31); "" for an unnamed layer.
    const std::array<std::string, 32>& layerNames() const { return layers_; }
    int layerIndex(std::string_view name) const; ///< -1 when not known
    void setLayerName(int index, std::string name);
    /// Row `layer` of the collision matrix: bit n set when the layers collide.
    std::uint32_t collisionMask(int layer) const { return matrix_[static_cast<std::size_t>(layer & 31)]; }
    void setCollides(int a, int b, bool collide);

    /// The deepest nesting of arrays and objects a content file may have: far more than any
    /// scene needs, and few enough that building and reporting stay within the stack.
    static constexpr int kMaxNesting = 256;
    /// Parses the text of a content file; a ContentError naming `file` when it is not valid
    /// JSON (numbers out of range included) or nests deeper than kMaxNesting.
    static nlohmann::json parse(std::string_view text, const std::string& file);
    /// A ContentError naming `file` when `j` nests deeper than kMaxNesting (walked without
    /// recursion).
    static void checkNesting(const nlohmann::json& j, const std::string& file);

    /// Parsed JSON of a scene or prefab file (cached); throws ContentError on a bad file.
    const nlohmann::json& sceneJson(std::string_view scene);
    const nlohmann::json& prefabJson(std::string_view prefab);
    /// Prefabs registered from memory (tests) take precedence over files.
    void addPrefab(std::string name, nlohmann::json j);
    void addScene(std::string name, nlohmann::json j);
    std::vector<std::string> prefabNames() const;

private:
    const nlohmann::json& loadFile(const std::string& path, std::map<std::string, nlohmann::json, std::less<>>& cache,
                                   std::string_view key);
    std::string dir_;
    std::vector<std::string> scenes_;
    std::array<std::string, 32> layers_{};
    std::array<std::uint32_t, 32> matrix_{};
    std::map<std::string, nlohmann::json, std::less<>> sceneCache_;
    std::map<std::string, nlohmann::json, std::less<>> prefabs_;
};

} // namespace eng
