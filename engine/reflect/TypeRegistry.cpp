/*
 * Looks up and creates registered component types, calls their methods by name, and turns JSON
 * values into field values and event calls. The readers check a value's kind and range before
 * converting it and report trouble through LoadContext::fail(), which never returns, so code after
 * a check can rely on it. Object references are only recorded while reading and are filled in once
 * all objects exist, so the slots they point to must not move in between. Event::invoke() later
 * runs the calls that readEvent() stored, by way of callMethod().
 */
#include "engine/reflect/TypeRegistry.hpp"

#include "engine/support/Log.hpp"

#include <cmath>
#include <limits>

namespace eng {

TypeRegistry& TypeRegistry::global() {
    // Built on the first call, so code that runs during static initialisation can use it too.
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map's std::less<> lets a string_view be looked up without building a string. The pointer
    // stays good after later registrations, because entries are allocated one by one and replaced
    // ones are kept in retired_.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

std::unique_ptr<Component> TypeRegistry::create(const TypeInfo& t) const {
    // The factory is empty for types that are abstract or have no default constructor.
    if (!t.create) return nullptr;
    auto c = t.create();
    // The component points into the registry's entry for its type and name, so the entry must
    // outlive it.
    c->type_ = &t;
    c->typeName_ = &t.name;
    c->hooks_ = t.hooks;
    return c;
}

bool callMethod(Component& c, std::string_view method, const Arg& arg) {
    const TypeInfo* t = c.type();
    if (!t) return false;
    const MethodInfo* m = t->findMethod(method);
    // False means either that the method is missing or that the argument did not convert; callers
    // cannot tell which.
    return m && m->call(c, arg);
}

// ---- value readers ----------------------------------------------------------------------

namespace detail {

namespace {
constexpr std::size_t kPreviewChars = 60;

// Writes at most `budget` characters of `j`, descending into arrays and objects without
// recursion depth beyond what the budget allows: a value nested thousands deep costs a few
// frames, not thousands.
void previewInto(const Json& j, std::string& out, std::size_t budget) {
    // The budget is compared with the whole output so far, so all nested calls share one limit.
    if (out.size() >= budget) return;
    if (j.is_array() || j.is_object()) {
        const bool array = j.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() < budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (!array) out += Json(it.key()).dump() + ':';
            // Each level writes its bracket before descending, so the depth cannot exceed the
            // budget.
            previewInto(it.value(), out, budget);
        }
        if (out.size() < budget) out += array ? ']' : '}';
        return;
    }
    // By default dump() throws on invalid UTF-8; the replace handler keeps a bad string from
    // hiding the error being reported.
    out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
} // namespace

std::string preview(const Json& j) {
    std::string out;
    previewInto(j, out, kPreviewChars);
    if (out.size() >= kPreviewChars) {
        // One long string can overshoot the budget, so the text is cut here, giving at most 63
        // characters with the dots.
        out.resize(kPreviewChars);
        out += "...";
    }
    return out;
}

void expectType(const Json& j, bool ok, const char* what, LoadContext& ctx) {
    // The preview is built only on failure, so valid values cost no formatting.
    if (!ok) ctx.fail(std::string("expected ") + what + ", found " + preview(j));
}

float readNumber(const Json& j, LoadContext& ctx) {
    expectType(j, j.is_number(), "a number", ctx);
    // Read as a double so that a value too large for a float, such as 1e39, is seen and refused
    // before the narrowing cast.
    const double v = j.get<double>();
    if (!std::isfinite(v)) ctx.fail("expected a finite number");
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.fail("the number " + preview(j) + " is out of range");
    return static_cast<float>(v);
}

long long readInteger(const Json& j, long long lo, long long hi, LoadContext& ctx) {
    expectType(j, j.is_number_integer(), "an integer", ctx);
    // The JSON library stores parsed non-negative integers as unsigned. Comparing them unsigned
    // stops a value above the signed range from turning negative in the cast. This branch does not
    // test lo, so it relies on lo being 0 or less and hi not being negative. For a range of 0 to
    // 255, 300 fails here and -1 fails in the signed check below.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi))
            ctx.fail("the integer " + preview(j) + " is out of range (" + std::to_string(lo) + " to " +
                     std::to_string(hi) + ")");
        return static_cast<long long>(u);
    }
    const auto v = j.get<long long>();
    if (v < lo || v > hi)
        ctx.fail("the integer " + preview(j) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
                 ")");
    return v;
}

void readColor(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        // The form is checked before hex() runs, because std::stoi throws its own exceptions on
        // text it cannot parse. "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1.
        bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    expectType(j, j.is_array() && (j.size() == 3 || j.size() == 4), "a colour [r,g,b] or [r,g,b,a] or \"#rrggbb\"",
               ctx);
    // Array components are stored as given, neither divided by 255 nor clamped.
    out.r = readNumber(j[0], ctx);
    out.g = readNumber(j[1], ctx);
    out.b = readNumber(j[2], ctx);
    out.a = j.size() == 4 ? readNumber(j[3], ctx) : 1.0f;
}

void readQuat(const Json& j, glm::quat& out, LoadContext& ctx) {
    expectType(j, j.is_array() && (j.size() == 3 || j.size() == 4), "euler degrees [x,y,z] or a quaternion [x,y,z,w]",
               ctx);
    if (j.size() == 3) {
        glm::vec3 e;
        readFloats<3>(j, &e[0], ctx);
        out = Transform::fromEuler(e);
    } else {
        float q[4];
        readFloats<4>(j, q, ctx);
        // The file order is x, y, z, w, but the glm constructor takes w first.
        const glm::quat raw(q[3], q[0], q[1], q[2]);
        // A quaternion of (near) zero length has no direction: normalising it gives NaN.
        if (!(glm::dot(raw, raw) > 1e-12f)) ctx.fail("a rotation quaternion cannot be zero, found " + preview(j));
        // Any other length is accepted and scaled to 1, so [0,0,0,2] becomes the identity
        // rotation.
        out = glm::normalize(raw);
    }
}

std::string refPath(const Json& j, LoadContext& ctx) {
    // Null becomes an empty path, which readValue() treats as no reference and readEvent() refuses
    // as a call's target.
    if (j.is_null()) return {};
    expectType(j, j.is_string(), "an object path (string) or null", ctx);
    return j.get<std::string>();
}

int readEnum(const Json& j, const std::vector<std::pair<std::string, int>>& names, LoadContext& ctx) {
    // Both lists serve the error messages: plain names for an unknown name, and names with their
    // values for an unknown number. With Locked 0, Limited 1 and Free 2, both "Limited" and 1 give
    // 1, while 3 is refused.
    std::string known, numbered;
    for (auto& [n, v] : names) {
        known += (known.empty() ? "" : ", ") + n;
        numbered += (numbered.empty() ? "" : ", ") + n + " = " + std::to_string(v);
    }
    if (j.is_number_integer()) {
        // A number must be one of the values the enumeration names (any int when it names none).
        const long long n = readInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx);
        if (names.empty()) return static_cast<int>(n);
        for (auto& [name, v] : names)
            if (v == n) return v;
        ctx.fail("no value " + std::to_string(n) + " (known: " + numbered + ")");
    }
    expectType(j, j.is_string(), "an enumeration name or number", ctx);
    std::string s = j.get<std::string>();
    for (auto& [n, v] : names)
        if (n == s) return v;
    ctx.fail("unknown value \"" + s + "\" (known: " + known + ")");
    return 0;
}

void readEvent(const Json& j, Event& out, LoadContext& ctx) {
    // [{"target": "Path/To/Object", "component": "Type", "method": "Name", "arg": value}, ...]
    expectType(j, j.is_array(), "an array of calls", ctx);
    out.calls.clear();
    // Sized once, before the loop, because the deferred target assignments keep pointers to these
    // elements. Growing or clearing the vector before they run would leave those pointers
    // dangling.
    out.calls.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        expectType(c, c.is_object(), "a call {\"target\", \"component\", \"method\", \"arg\"}", ctx);
        PersistentCall& pc = out.calls[i];
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "target") {
                std::string path = refPath(v, ctx);
                if (path.empty()) ctx.fail("a call needs a target object");
                PersistentCall* slot = &pc;
                // Only the slot's address is captured; the target stays unset until the loader has
                // all objects and runs this.
                ctx.deferRef(path, [slot](GameObject& g) { slot->target = &g; });
            } else if (k == "component") {
                expectType(v, v.is_string(), "a component type name", ctx);
                pc.component = v.get<std::string>();
                // Types must be registered before a file that names them is read.
                if (!TypeRegistry::global().find(pc.component))
                    ctx.fail("unknown component type \"" + pc.component + "\" in a call");
            } else if (k == "method") {
                expectType(v, v.is_string(), "a method name", ctx);
                pc.method = v.get<std::string>();
            } else if (k == "arg") {
                // Integers are tested before numbers in general, since is_number() is true for
                // both: 3 is stored as an int and 3.5 as a float. Null leaves the argument unset,
                // and a method with a parameter then receives that type's default value.
                if (v.is_boolean()) pc.argument = v.get<bool>();
                else if (v.is_number_integer())
                    pc.argument = static_cast<int>(
                        readInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx));
                else if (v.is_number()) pc.argument = readNumber(v, ctx);
                else if (v.is_string()) pc.argument = v.get<std::string>();
                else if (!v.is_null()) ctx.fail("a call's arg must be a bool, number, string or null");
            } else if (k == "dynamic") {
                expectType(v, v.is_boolean(), "true or false", ctx);
                pc.dynamic = v.get<bool>();
            } else {
                // Unknown keys are refused, so a misspelt one is reported instead of being
                // silently ignored.
                ctx.fail("unknown key \"" + k + "\" in a call");
            }
        }
        // Checked after the loop, when every key has been read whatever the order.
        if (pc.method.empty()) ctx.fail("a call needs a method");
        // With no component named, the method cannot be checked yet; invoke() logs a warning if
        // nothing on the target has it.
        if (!pc.component.empty()) {
            const TypeInfo* t = TypeRegistry::global().find(pc.component);
            if (t && !t->findMethod(pc.method))
                ctx.fail("component type \"" + pc.component + "\" has no method \"" + pc.method + "\"");
        }
    }
}

} // namespace detail

// ---- events -----------------------------------------------------------------------------

void Event::invoke(const Arg& value) const {
    for (const PersistentCall& c : calls) {
        GameObject* g = c.target.get();
        if (!g) {
            logWarning("event call {}: its target is gone", c.method);
            continue;
        }
        // A dynamic call passes on the value the event was raised with; the others use the
        // argument stored in the file.
        const Arg& arg = c.dynamic ? value : c.argument;
        bool called = false;
        // Copy: a call may add components to the target.
        std::vector<Component*> comps;
        for (auto& comp : g->components()) comps.push_back(comp.get());
        for (Component* comp : comps) {
            if (!c.component.empty() && comp->typeName() != c.component) continue;
            if (callMethod(*comp, c.method, arg)) {
                called = true;
                // With a named type, the first component that accepts the call ends the search.
                // With none named, the loop goes on so that each component having the method is
                // called.
                if (!c.component.empty()) break;
            }
        }
        // This also covers a method that exists but could not convert the argument.
        if (!called)
            logWarning("event call: {} has no {}.{}", g->name(), c.component.empty() ? "*" : c.component, c.method);
    }
    // Listeners get the raised value itself, never a call's stored argument.
    for (auto& l : listeners) l(value);
}

bool Event::sendsString(const std::string& s) const {
    // Only arguments held as strings can match: a stored number 5 does not equal "5". Listeners
    // are not considered.
    for (const PersistentCall& c : calls)
        if (auto* a = std::get_if<std::string>(&c.argument); a && *a == s) return true;
    return false;
}

} // namespace eng
