#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Content;

/// The lint run of a content folder (`parkade --check-content`): builds every scene of the
/// build and every prefab on its own, without running them, and lists every problem: a load
/// error (unknown type or field, wrong JSON type, dangling reference, required field left
/// empty) and whatever the component types' own checks find (TypeBuilder::check). Each
/// problem reads "file: object path: Component.field: message".
class ContentChecker {
public:
    struct Result {
        std::vector<std::string> problems;
        std::size_t scenes = 0;
        std::size_t prefabs = 0;
    };

    /// Checks an open content set. The component types must be registered first.
    static Result check(const std::shared_ptr<Content>& content);
    /// Opens the folder and checks it; a folder that cannot be opened is one problem.
    static Result checkFolder(const std::string& dir);
};

} // namespace eng
