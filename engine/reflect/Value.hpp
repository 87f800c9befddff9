#pragma once

#include <string>
#include <variant>

namespace eng {

/// The optional argument of a call by name: none, bool, int, float or string.
using Arg = std::variant<std::monostate, bool, int, float, std::string>;

inline bool argIsNone(const Arg& a) { return std::holds_alternative<std::monostate>(a); }

} // namespace eng
