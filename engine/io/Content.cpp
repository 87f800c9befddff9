/*
 * Holds a game's content: the scene list, layer names, the layer collision matrix, and the JSON of
 * scenes and prefabs. open() reads build.json from a folder and reports problems through a null
 * result and a message, while inMemory() starts from defaults without touching the disk. Scene and
 * prefab files are read on first request and kept in caches, which addScene() and addPrefab() can
 * fill directly. From there on, bad files or names raise ContentError. Both routes into the caches
 * limit how deeply the JSON may nest.
 */
#include "engine/io/Content.hpp"

#include "engine/reflect/TypeRegistry.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {
namespace fs = std::filesystem;

namespace {

// Slots after the sixth are null pointers, which must not be turned into a std::string; that is
// why defaultLayers() stops reading at index 6.
const char* kDefaultLayers[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

// All bits set means every layer collides with every other until a pair is switched off.
void defaultLayers(std::array<std::string, 32>& layers, std::array<std::uint32_t, 32>& matrix) {
    for (int i = 0; i < 32; ++i) {
        layers[static_cast<std::size_t>(i)] = i < 6 ? kDefaultLayers[i] : "";
        matrix[static_cast<std::size_t>(i)] = 0xffffffffu;
    }
}

} // namespace

std::shared_ptr<Content> Content::inMemory(std::vector<std::string> scenes) {
    auto c = std::make_shared<Content>();
    c->scenes_ = std::move(scenes);
    defaultLayers(c->layers_, c->matrix_);
    return c;
}

// Any failure abandons the half-filled object, so callers get a complete Content or null. The
// message is written only when error is given, and success leaves it untouched.
std::shared_ptr<Content> Content::open(const std::string& dir, std::string* error) {
    auto fail = [&](const std::string& m) -> std::shared_ptr<Content> {
        if (error) *error = m;
        return nullptr;
    };
    auto c = inMemory();
    c->dir_ = dir;
    std::string path = (fs::path(dir) / "build.json").string();
    std::ifstream in(path);
    if (!in) return fail(path + ": cannot be read");
    // With exceptions turned off, a syntax error comes back as a discarded value, checked on the
    // next line.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(path + ": not valid JSON");
    if (!j.contains("scenes") || !j["scenes"].is_array()) return fail(path + ": \"scenes\" must be an array of names");
    // The order in the file decides each scene's build index.
    for (auto& s : j["scenes"]) {
        if (!s.is_string()) return fail(path + ": \"scenes\" must be an array of names");
        c->scenes_.push_back(s.get<std::string>());
    }
    // Listed layers overwrite the defaults and the rest keep theirs. This must come before
    // "ignoreCollisions", which looks layers up by these names.
    if (j.contains("layers")) {
        auto& l = j["layers"];
        if (!l.is_object()) return fail(path + ": \"layers\" must map layer numbers to names");
        for (auto it = l.begin(); it != l.end(); ++it) {
            int idx = -1;
            // std::stoi throws on text that is not a number or is too large; idx then stays -1 and
            // the range check below rejects the key.
            try {
                idx = std::stoi(it.key());
            } catch (...) {
            }
            if (idx < 0 || idx > 31 || !it.value().is_string())
                return fail(path + ": layer \"" + it.key() + "\" must be a number 0..31 naming a string");
            c->layers_[static_cast<std::size_t>(idx)] = it.value().get<std::string>();
        }
    }
    if (j.contains("ignoreCollisions")) {
        // [["LayerA", "LayerB"], ...]: pairs of layers that do not collide
        auto& ic = j["ignoreCollisions"];
        if (!ic.is_array()) return fail(path + ": \"ignoreCollisions\" must be an array of layer pairs");
        for (auto& pair : ic) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return fail(path + ": \"ignoreCollisions\" must be an array of layer pairs");
            int a = c->layerIndex(pair[0].get<std::string>()), b = c->layerIndex(pair[1].get<std::string>());
            if (a < 0 || b < 0) return fail(path + ": unknown layer in \"ignoreCollisions\": " + pair.dump());
            c->setCollides(a, b, false);
        }
    }
    return c;
}

int Content::buildIndexOf(std::string_view scene) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == scene) return static_cast<int>(i);
    return -1;
}

std::string Content::sceneFile(std::string_view scene) const {
    return (fs::path(dir_) / "scenes" / (std::string(scene) + ".json")).string();
}

std::string Content::prefabFile(std::string_view prefab) const {
    return (fs::path(dir_) / "prefabs" / (std::string(prefab) + ".json")).string();
}

// Unnamed slots are skipped, so asking for "" gives -1 instead of the first empty slot.
int Content::layerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < 32; ++i)
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

// An index outside 0..31 is ignored.
void Content::setLayerName(int index, std::string name) {
    if (index >= 0 && index < 32) layers_[static_cast<std::size_t>(index)] = std::move(name);
}

// Writes both rows so the matrix stays symmetric. Switching off 4 and 5 in a full matrix clears
// bit 5 of row 4 and bit 4 of row 5. The & 31 keeps the index and shift in range by wrapping, so
// 32 means 0.
void Content::setCollides(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        auto& row = matrix_[static_cast<std::size_t>(x & 31)];
        row = collide ? (row | (1u << (y & 31))) : (row & ~(1u << (y & 31)));
    };
    set(a, b);
    set(b, a);
}

nlohmann::json Content::parse(std::string_view text, const std::string& file) {
    const std::string tooDeep = file + ": nests deeper than " + std::to_string(kMaxNesting) + " levels";
    // The parser tells the depth of every array and object as it opens them: a file nested
    // too deep is refused there, before any of it is built.
    bool deep = false;
    // The parser counts the root as depth 0, so >= refuses the first level beyond kMaxNesting.
    // checkNesting() counts from 1 and uses >, which gives the same limit.
    auto depthLimit = [&deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxNesting)
            deep = true;
        return !deep;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text, depthLimit);
    } catch (const nlohmann::json::exception& e) {
        // Parsing goes on after the limit is hit and may still meet a syntax error; the depth
        // message takes precedence.
        if (deep) throw ContentError(tooDeep);
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
    // A callback that returns false only discards values and throws nothing, so the flag has to be
    // checked here too.
    if (deep) throw ContentError(tooDeep);
    return j;
}

// Walks with its own stack instead of recursion, so deep input cannot exhaust the call stack here.
// For [[1]] the outer array has depth 1 and the inner one 2; the number is not visited.
void Content::checkNesting(const nlohmann::json& j, const std::string& file) {
    std::vector<std::pair<const nlohmann::json*, int>> stack{{&j, 1}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        if (depth > kMaxNesting)
            throw ContentError(file + ": nests deeper than " + std::to_string(kMaxNesting) + " levels");
        for (const auto& child : *v)
            if (child.is_structured()) stack.emplace_back(&child, depth + 1);
    }
}

// The check comes first, so JSON nested too deep leaves an existing prefab of that name in place.
void Content::addPrefab(std::string name, nlohmann::json j) {
    checkNesting(j, "prefab \"" + name + "\"");
    prefabs_[std::move(name)] = std::move(j);
}

void Content::addScene(std::string name, nlohmann::json j) {
    checkNesting(j, "scene \"" + name + "\"");
    // A known scene keeps its build index and only its JSON is replaced. The name is copied here
    // because the next line moves it away.
    if (buildIndexOf(name) < 0) scenes_.push_back(name);
    sceneCache_[std::move(name)] = std::move(j);
}

// A cached entry is returned without looking at the disk, which is how added scenes and prefabs
// take precedence over files. Failures are not cached, so a later call tries again. The reference
// survives further inserts because std::map does not move its entries.
const nlohmann::json& Content::loadFile(const std::string& path,
                                        std::map<std::string, nlohmann::json, std::less<>>& cache,
                                        std::string_view key) {
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::ifstream in(path);
    if (!in) throw ContentError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = parse(ss.str(), path);
    if (!j.is_object()) throw ContentError(path + ": the file must hold a JSON object");
    return cache.emplace(std::string(key), std::move(j)).first->second;
}

const nlohmann::json& Content::sceneJson(std::string_view scene) {
    return loadFile(sceneFile(scene), sceneCache_, scene);
}

const nlohmann::json& Content::prefabJson(std::string_view prefab) {
    // The name becomes part of a path, so separators and ".." are refused, even inside a name such
    // as "a..b". This runs before the cache lookup and so applies to added prefabs as well.
    if (prefab.empty() || prefab.find_first_of("/\\") != std::string_view::npos ||
        prefab.find("..") != std::string_view::npos)
        throw ContentError("bad prefab name \"" + std::string(prefab) + "\"");
    return loadFile(prefabFile(prefab), prefabs_, prefab);
}

std::vector<std::string> Content::prefabNames() const {
    std::vector<std::string> out;
    // With an error code, a missing folder yields an empty listing instead of an exception, so
    // in-memory content still gets its names.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(dir_) / "prefabs", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // A prefab that is both on disk and in the cache is listed once.
    for (auto& [n, _] : prefabs_)
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

} // namespace eng
