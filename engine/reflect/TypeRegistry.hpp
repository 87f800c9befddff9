#pragma once

#include "engine/reflect/CheckReport.hpp"
#include "engine/reflect/Event.hpp"
#include "engine/reflect/Value.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Sequence.hpp"

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::json;

/// A content error: the message names the file, object path, component and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What field readers need from the loader: where they are (for messages) and a way to
/// resolve object paths once every object of the load exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Resolves `path` after all objects exist and calls `assign` with the object; a path
    /// that names nothing is a content error (at the place recorded now).
    virtual void deferRef(std::string path, std::function<void(GameObject&)> assign) = 0;
    [[noreturn]] virtual void fail(const std::string& message) const = 0;
};

// ---- enumerations -----------------------------------------------------------------------

/// Names of an enumeration's values, registered once; scene files may use names or numbers.
template <class E> struct EnumTable {
    static inline std::vector<std::pair<std::string, int>> entries;
    static void set(std::vector<std::pair<std::string, int>> e) { entries = std::move(e); }
    static const char* name(E v) {
        for (auto& [n, i] : entries)
            if (i == static_cast<int>(v)) return n.c_str();
        return "?";
    }
};

template <class T> struct FieldList;

template <class T>
concept ReflectedStruct = requires(FieldList<T>& f) {
    T::reflect(f);
}
&&!std::is_base_of_v<Component, T>;

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Elem = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <class T> std::string codecName();

/// Reads one field value from JSON. Specialised by the kinds a scene file can hold.
template <class T> void readValue(const Json& j, T& out, LoadContext& ctx);

// ---- field lists (components and plain structs) -----------------------------------------

/// Marks a component field that a scene must fill:
/// `t.field("mt_startPosition", &LevelData::mt_startPosition, eng::required)`.
/// A required reference must name an object (null and "" do not); a required array must
/// have at least one entry, and each of its references must name an object; a required
/// string must not be empty. The loader refuses a file that leaves one unfilled.
struct Required {};
inline constexpr Required required{};

template <class Owner> struct FieldEntry {
    std::string name;
    std::string typeName;
    std::type_index type = typeid(void);
    std::function<void(Owner&, const Json&, LoadContext&)> read;
    std::function<void*(Owner&)> address;
    /// Set for a required field: "" when the value fills it, else what is missing.
    std::function<std::string(Owner&)> missing;
};

/// The kinds of field that can be required.
template <class M>
inline constexpr bool CanBeRequired = IsRef<M>::value || IsVector<M>::value || std::is_same_v<M, std::string>;

namespace detail {
/// What a required value lacks, or "" when it is filled.
template <class M> std::string missingOf(const M& v) {
    if constexpr (IsRef<M>::value) {
        return v ? "" : "is required: give the path of an object";
    } else if constexpr (std::is_same_v<M, std::string>) {
        return v.empty() ? "is required: it cannot be empty" : "";
    } else if constexpr (IsVector<M>::value) {
        if (v.empty()) return "is required: list at least one entry";
        if constexpr (IsRef<typename IsVector<M>::Elem>::value) {
            for (std::size_t i = 0; i < v.size(); ++i)
                if (!v[i]) return "entry " + std::to_string(i) + " is required: give the path of an object";
        }
        return "";
    } else {
        return "";
    }
}
} // namespace detail

/// A field entry of `Owner` for a member of `Actual` (Owner itself, or a component type
/// stored as its Component base).
template <class Owner, class Actual, class M, class C>
FieldEntry<Owner> makeField(std::string name, M C::*member, bool isRequired = false) {
    static_assert(std::is_base_of_v<C, Actual>);
    FieldEntry<Owner> e;
    e.name = std::move(name);
    e.typeName = codecName<M>();
    e.type = typeid(M);
    e.read = [member](Owner& o, const Json& j, LoadContext& ctx) {
        readValue<M>(j, static_cast<Actual&>(o).*member, ctx);
    };
    e.address = [member](Owner& o) -> void* { return &(static_cast<Actual&>(o).*member); };
    if constexpr (CanBeRequired<M>) {
        if (isRequired) e.missing = [member](Owner& o) { return detail::missingOf(static_cast<Actual&>(o).*member); };
    }
    return e;
}

template <class Owner> struct FieldList {
    std::vector<FieldEntry<Owner>> fields;

    template <class M, class C> FieldList& field(std::string name, M C::*member) {
        fields.push_back(makeField<Owner, Owner>(std::move(name), member));
        return *this;
    }
    const FieldEntry<Owner>* find(std::string_view name) const {
        for (auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
};

// ---- methods ----------------------------------------------------------------------------

struct MethodInfo {
    std::string name;
    /// Calls the method; false when the argument cannot be converted.
    std::function<bool(Component&, const Arg&)> call;
    enum class ArgKind { None, Bool, Int, Float, String } arg = ArgKind::None;
};

namespace detail {
template <class P> bool convertArg(const Arg& a, P& out) {
    using D = std::remove_cvref_t<P>;
    if (argIsNone(a)) {
        out = D{};
        return true;
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
        return false;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
        if (auto* i = std::get_if<int>(&a)) return out = *i != 0, true;
        return false;
    } else if constexpr (std::is_arithmetic_v<D>) {
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<D>(*i), true;
        if (auto* f = std::get_if<float>(&a)) return out = static_cast<D>(*f), true;
        if (auto* b = std::get_if<bool>(&a)) return out = static_cast<D>(*b), true;
        return false;
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<D>(*i), true;
        return false;
    } else {
        return false;
    }
}

template <class P> constexpr MethodInfo::ArgKind argKindOf() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, std::string>) return MethodInfo::ArgKind::String;
    else if constexpr (std::is_same_v<D, bool>) return MethodInfo::ArgKind::Bool;
    else if constexpr (std::is_floating_point_v<D>) return MethodInfo::ArgKind::Float;
    else return MethodInfo::ArgKind::Int;
}

template <class T, class R> bool finishCall(T& self, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Sequence>) self.startSequence(std::move(result));
    return true;
}

template <auto Fn> struct MethodTraits;
template <class C, class R, R (C::*Fn)()> struct MethodTraits<Fn> {
    using Class = C;
    static constexpr MethodInfo::ArgKind kind = MethodInfo::ArgKind::None;
    template <class T> static bool call(T& self, const Arg&) {
        if constexpr (std::is_void_v<R>) return (self.*Fn)(), true;
        else return finishCall(self, (self.*Fn)());
    }
};
template <class C, class R, class P, R (C::*Fn)(P)> struct MethodTraits<Fn> {
    using Class = C;
    static constexpr MethodInfo::ArgKind kind = argKindOf<P>();
    template <class T> static bool call(T& self, const Arg& a) {
        std::remove_cvref_t<P> v{};
        if (!convertArg(a, v)) return false;
        if constexpr (std::is_void_v<R>) return (self.*Fn)(v), true;
        else return finishCall(self, (self.*Fn)(v));
    }
};
} // namespace detail

// ---- component types --------------------------------------------------------------------

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    FieldList<Component> fields;
    std::vector<MethodInfo> methods;
    /// The type's own content check (see TypeBuilder::check); empty when it has none.
    std::function<void(const Component&, CheckReport&)> check;

    const MethodInfo* findMethod(std::string_view n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

/// Builder handed to a component's `static void reflect(eng::TypeBuilder<T>&)`.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C> TypeBuilder& field(std::string name, M C::*member) {
        replaceOrAdd(info_.fields.fields, makeField<Component, T>(std::move(name), member));
        return *this;
    }
    /// A field the scene must fill (see Required).
    template <class M, class C> TypeBuilder& field(std::string name, M C::*member, Required) {
        static_assert(CanBeRequired<M>, "only references, strings and arrays can be required");
        replaceOrAdd(info_.fields.fields, makeField<Component, T>(std::move(name), member, true));
        return *this;
    }

    /// What content must hold beyond its fields' kinds (a level's spots and countdowns, say):
    /// `--check-content` calls `fn` on every component of the type once a file is loaded, and
    /// each problem it reports names the file, the object, the component and the field.
    TypeBuilder& check(void (T::*fn)(CheckReport&) const) {
        info_.check = [fn](const Component& c, CheckReport& r) { (static_cast<const T&>(c).*fn)(r); };
        return *this;
    }

    template <auto Fn> TypeBuilder& method(std::string name) {
        using Traits = detail::MethodTraits<Fn>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>);
        MethodInfo m;
        m.name = std::move(name);
        m.arg = Traits::kind;
        m.call = [](Component& c, const Arg& a) { return Traits::call(static_cast<T&>(c), a); };
        replaceOrAdd(info_.methods, std::move(m));
        return *this;
    }

    /// Copies the fields and methods of a registered base type.
    TypeBuilder& inherit(const TypeInfo& base) {
        for (auto& f : base.fields.fields) replaceOrAdd(info_.fields.fields, f);
        for (auto& m : base.methods) replaceOrAdd(info_.methods, m);
        if (base.check && !info_.check) info_.check = base.check;
        return *this;
    }

private:
    template <class E> static void replaceOrAdd(std::vector<E>& v, E e) {
        for (auto& x : v)
            if (x.name == e.name) return void(x = std::move(e));
        v.push_back(std::move(e));
    }
    TypeInfo& info_;
};

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
    T::reflect(b);
};

/// Every component type that scene files may name, with its fields and methods.
class TypeRegistry {
public:
    /// Registers T under `name`; T's static reflect(TypeBuilder<T>&) lists its fields and
    /// methods. Registering the same type under the same name again returns the entry.
    template <class T> TypeInfo& add(const std::string& name);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    std::vector<std::string> names() const;

    /// Creates a registered component (hooks not run).
    std::unique_ptr<Component> create(const TypeInfo& t) const;

    /// The registry every engine uses (types are process-wide).
    static TypeRegistry& global();

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<TypeInfo>> retired_;
};

template <class T> TypeInfo& TypeRegistry::add(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    // Registering again is harmless: live components keep pointing at the first entry.
    if (auto it = byName_.find(name); it != byName_.end() && it->second->type == std::type_index(typeid(T)))
        return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->hooks = hookBitsOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->create = [] {
            auto c = std::make_unique<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
    }
    TypeBuilder<T> b(*info);
    if constexpr (HasReflect<T>) T::reflect(b);
    TypeInfo& ref = *info;
    byType_[typeid(T)] = &ref;
    // A different type under a taken name replaces it; the old entry stays allocated for
    // components that still point at it.
    if (auto it = byName_.find(name); it != byName_.end()) retired_.push_back(std::move(it->second));
    byName_[name] = std::move(info);
    return ref;
}

/// Calls a registered method by name on one component; false if its type lacks it or the
/// argument does not convert.
bool callMethod(Component& c, std::string_view method, const Arg& arg = {});

// ---- value readers ----------------------------------------------------------------------

namespace detail {
/// A short text of a value for messages: at most a line, however large or deep the value.
std::string preview(const Json& j);
void expectType(const Json& j, bool ok, const char* what, LoadContext& ctx);
float readNumber(const Json& j, LoadContext& ctx);
/// An integer within [lo, hi]; a fraction or a number out of that range is a content error.
long long readInteger(const Json& j, long long lo, long long hi, LoadContext& ctx);
template <int N> void readFloats(const Json& j, float* out, LoadContext& ctx) {
    expectType(j, j.is_array() && j.size() == N,
               N == 2   ? "an array of 2 numbers"
               : N == 3 ? "an array of 3 numbers"
                        : "an array of 4 numbers",
               ctx);
    for (int i = 0; i < N; ++i) out[i] = readNumber(j[static_cast<std::size_t>(i)], ctx);
}
void readColor(const Json& j, Color& out, LoadContext& ctx);
void readQuat(const Json& j, glm::quat& out, LoadContext& ctx);
void readEvent(const Json& j, Event& out, LoadContext& ctx);
std::string refPath(const Json& j, LoadContext& ctx); ///< "" for null
int readEnum(const Json& j, const std::vector<std::pair<std::string, int>>& names, LoadContext& ctx);
} // namespace detail

template <class T> std::string codecName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_enum_v<T>) return "enum";
    else if constexpr (std::is_integral_v<T>) return "int";
    else if constexpr (std::is_floating_point_v<T>) return "float";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, glm::vec2>) return "vec2";
    else if constexpr (std::is_same_v<T, glm::vec3>) return "vec3";
    else if constexpr (std::is_same_v<T, glm::vec4>) return "vec4";
    else if constexpr (std::is_same_v<T, glm::quat>) return "quat";
    else if constexpr (std::is_same_v<T, Color>) return "color";
    else if constexpr (std::is_same_v<T, Event>) return "event";
    else if constexpr (IsRef<T>::value) return "ref";
    else if constexpr (IsVector<T>::value) return "array of " + codecName<typename IsVector<T>::Elem>();
    else if constexpr (ReflectedStruct<T>) return "struct";
    else static_assert(sizeof(T) == 0, "this field type cannot be read from a scene file");
}

template <class T> void readValue(const Json& j, T& out, LoadContext& ctx) {
    using detail::expectType;
    if constexpr (std::is_same_v<T, bool>) {
        expectType(j, j.is_boolean(), "true or false", ctx);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(detail::readEnum(j, EnumTable<T>::entries, ctx));
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= sizeof(long long) && (std::is_signed_v<T> || sizeof(T) < sizeof(long long)),
                      "this integer type cannot be read from a scene file");
        out = static_cast<T>(detail::readInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), ctx));
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(detail::readNumber(j, ctx));
    } else if constexpr (std::is_same_v<T, std::string>) {
        expectType(j, j.is_string(), "a string", ctx);
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>) {
        detail::readFloats<T::length()>(j, &out[0], ctx);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        detail::readQuat(j, out, ctx);
    } else if constexpr (std::is_same_v<T, Color>) {
        detail::readColor(j, out, ctx);
    } else if constexpr (std::is_same_v<T, Event>) {
        detail::readEvent(j, out, ctx);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        std::string path = detail::refPath(j, ctx);
        out.reset();
        if (path.empty()) return;
        T* slot = &out;
        if constexpr (std::is_same_v<Target, GameObject>) {
            ctx.deferRef(path, [slot](GameObject& g) { *slot = &g; });
        } else if constexpr (std::is_same_v<Target, Transform>) {
            ctx.deferRef(path, [slot](GameObject& g) { *slot = &g.transform(); });
        } else {
            // Checked once the object exists; the loader prefixes where the field is.
            ctx.deferRef(path, [slot, path](GameObject& g) {
                Target* t = g.getComponent<Target>();
                if (!t) throw ContentError("\"" + path + "\" has no component of the field's type");
                *slot = t;
            });
        }
    } else if constexpr (IsVector<T>::value) {
        expectType(j, j.is_array(), "an array", ctx);
        out.clear();
        out.resize(j.size());
        // Elements keep their address (no reallocation) once sized, so deferred
        // references into them stay valid.
        for (std::size_t i = 0; i < j.size(); ++i) readValue(j[i], out[i], ctx);
    } else if constexpr (ReflectedStruct<T>) {
        expectType(j, j.is_object(), "an object", ctx);
        static const FieldList<T> fields = [] {
            FieldList<T> f;
            T::reflect(f);
            return f;
        }();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto* f = fields.find(it.key());
            if (!f) ctx.fail("unknown field \"" + it.key() + "\"");
            f->read(out, it.value(), ctx);
        }
    }
}

} // namespace eng
