#pragma once

#include <string>
#include <utility>
#include <vector>

namespace eng {

/// The problems a component type's content check finds in one component, each with the
/// field it is about ("" for the component as a whole). The checker adds the file, the
/// object and the component; the game reads the list itself where it checks at run time.
class CheckReport {
public:
    struct Problem {
        std::string field;
        std::string message;
    };

    void problem(std::string field, std::string message) {
        problems_.push_back({std::move(field), std::move(message)});
    }
    const std::vector<Problem>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }

private:
    std::vector<Problem> problems_;
};

} // namespace eng
