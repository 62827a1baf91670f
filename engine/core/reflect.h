#pragma once
// Reflection: each component lists its fields and its bindable operations
// once, in reflect(). A field is either design (field(): a scene or prefab may
// set it) or runtime state (state(): the behaviour's own, which the inspector
// shows and no file may set). The same list serves the scene loader, cloning,
// UI bindings, input scripts and the inspector.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tamburo {

class Object;
class Component;
class Reflector;
struct Binding;

// A reference field, type-erased: accepts() says whether a target fits.
struct RefSlot {
    HandleBase* handle;
    bool to_object;               // true: Handle<Object>; false: a component handle
    const std::type_info* type;   // the component type for component handles
    bool (*accepts)(Trackable*);  // dynamic type check of a candidate target
};

// A list of references (e.g. the checkpoint barrel's five objects).
struct RefListSlot {
    bool to_object;
    const std::type_info* type;
    bool (*accepts)(Trackable*);
    std::function<std::size_t()> size;
    std::function<void(std::size_t)> resize;
    std::function<HandleBase&(std::size_t)> at;
};

// A list of plain records (a loot table's entries): each record lists its own
// fields with a `void reflect(Reflector&)` of its own, the way a component does.
struct RecordListSlot {
    std::function<std::size_t()> size;
    std::function<void(std::size_t)> resize;
    std::function<void(std::size_t, Reflector&)> reflect_at;
};

struct AssetSlot {
    const char* kind;  // "sound", "sprite"
    std::function<std::shared_ptr<Asset>()> get;
    std::function<bool(const std::shared_ptr<Asset>&)> set;  // false when the asset has the wrong type
};

using FieldRef = std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Quat*, Color*, std::vector<int>*,
                              std::vector<float>*, std::vector<std::string>*, std::vector<Vec3>*, std::vector<Binding>*,
                              RefSlot, RefListSlot, AssetSlot, RecordListSlot>;

// The values a number field may take (each part of a vector, each entry of a
// list); the scene loader refuses a value outside, naming file, object and field.
struct Range {
    float min, max;
};
namespace ranges {
// Sane bounds: a value beyond them is a slip of the keyboard, not a design.
inline constexpr Range length{0, 1e4f};  // sizes, radii, distances, in metres
inline constexpr Range mass{0, 1e6f};    // kilograms
inline constexpr Range force{0, 1e6f};   // forces, impulses, damping
inline constexpr Range speed{0, 1e4f};   // metres or degrees a second
inline constexpr Range time{0, 1e5f};    // seconds
inline constexpr Range count{0, 1e6f};   // particles, fragments, rates
}  // namespace ranges

// What a scene may hold alive at once, summed over its components; the scene
// loader refuses a scene over a budget (see scene_file.h for the sizes).
// A collider is one body.
enum class Budget { particles, spheres, bodies };

// The argument of a bound operation (a button's binding, a script's call).
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;

enum class ArgKind { none, integer, real, boolean, text, object };

struct Operation {
    const char* name;
    ArgKind arg;
    std::function<void(Component&, const OpArg&)> call;
};

class Reflector {
public:
    virtual ~Reflector() = default;
    virtual void visit(const char* name, FieldRef ref) = 0;
    virtual void operation(const Operation&) {}
    // Says which values the field just visited may take.
    virtual void range(const char* /*name*/, Range) {}
    // Says that the field visited next is runtime state, not design: the
    // inspector shows it without letting it be edited, cloning copies it, and
    // the scene loader refuses a scene or prefab that sets it.
    virtual void state_next(const char* /*name*/) {}

    // A field of runtime state (see state_next): what the behaviour keeps while
    // it runs, as opposed to the design values a scene gives it.
    template <class T>
    void state(const char* name, T& value) {
        state_next(name);
        field(name, value);
    }

    // Says how much of a scene budget the component may use at once with the
    // values its fields hold now, and the field that decides it most.
    virtual void uses(Budget, double /*amount*/, const char* /*field*/) {}

    // A number field with the range of values it may take.
    template <class T>
    void field(const char* name, T& value, Range r) {
        field(name, value);
        range(name, r);
    }

    template <class T>
    void field(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            visit(name, reinterpret_cast<std::underlying_type_t<T>*>(&value));
        } else if constexpr (is_handle<T>::value) {
            using Target = typename is_handle<T>::target;
            value.set_name(name);
            visit(name, RefSlot{&value, std::is_same_v<Target, Object>, &typeid(Target), &accepts<Target>});
        } else if constexpr (is_handle_list<T>::value) {
            using Target = typename is_handle_list<T>::target;
            for (auto& h : value) h.set_name(name);
            visit(name, RefListSlot{std::is_same_v<Target, Object>, &typeid(Target), &accepts<Target>,
                                    [&value] { return value.size(); },
                                    [&value, name](std::size_t n) {
                                        value.resize(n);
                                        for (auto& h : value) h.set_name(name);
                                    },
                                    [&value](std::size_t i) -> HandleBase& { return value[i]; }});
        } else if constexpr (is_record_list<T>::value) {
            visit(name, RecordListSlot{[&value] { return value.size(); }, [&value](std::size_t n) { value.resize(n); },
                                       [&value](std::size_t i, Reflector& r) { value[i].reflect(r); }});
        } else if constexpr (is_shared_asset<T>::value) {
            using A = typename is_shared_asset<T>::target;
            visit(name, AssetSlot{A::kAssetKind, [&value] { return std::static_pointer_cast<Asset>(value); },
                                  [&value](const std::shared_ptr<Asset>& a) {
                                      auto typed = std::dynamic_pointer_cast<A>(a);
                                      if (a && !typed) return false;
                                      value = typed;
                                      return true;
                                  }});
        } else {
            visit(name, &value);
        }
    }

    template <class C>
    void op(const char* name, void (C::*m)()) {
        operation({name, ArgKind::none, [m](Component& c, const OpArg&) { (static_cast<C&>(c).*m)(); }});
    }
    template <class C>
    void op(const char* name, void (C::*m)(int)) {
        operation({name, ArgKind::integer, [m](Component& c, const OpArg& a) { (static_cast<C&>(c).*m)(as_int(a)); }});
    }
    template <class C>
    void op(const char* name, void (C::*m)(float)) {
        operation({name, ArgKind::real, [m](Component& c, const OpArg& a) { (static_cast<C&>(c).*m)(as_float(a)); }});
    }
    template <class C>
    void op(const char* name, void (C::*m)(bool)) {
        operation({name, ArgKind::boolean, [m](Component& c, const OpArg& a) { (static_cast<C&>(c).*m)(as_bool(a)); }});
    }
    template <class C>
    void op(const char* name, void (C::*m)(const std::string&)) {
        operation({name, ArgKind::text, [m](Component& c, const OpArg& a) { (static_cast<C&>(c).*m)(as_text(a)); }});
    }
    template <class C>
    void op(const char* name, void (C::*m)(Object*)) {
        operation(
            {name, ArgKind::object, [m](Component& c, const OpArg& a) { (static_cast<C&>(c).*m)(as_object(a)); }});
    }

    static int as_int(const OpArg& a);
    static float as_float(const OpArg& a);
    static bool as_bool(const OpArg& a);
    static std::string as_text(const OpArg& a);
    static Object* as_object(const OpArg& a);

private:
    template <class T>
    struct is_handle : std::false_type {};
    template <class T>
    struct is_handle<Handle<T>> : std::true_type {
        using target = T;
    };
    template <class T>
    struct is_handle_list : std::false_type {};
    template <class T>
    struct is_handle_list<std::vector<Handle<T>>> : std::true_type {
        using target = T;
    };
    template <class T>
    struct is_record_list : std::false_type {};
    template <class R>
    requires requires(R& record, Reflector& r) { record.reflect(r); }
    struct is_record_list<std::vector<R>> : std::true_type {};
    template <class T>
    struct is_shared_asset : std::false_type {};
    template <class T>
    struct is_shared_asset<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
        using target = T;
    };

    template <class T>
    static bool accepts(Trackable* t) {
        return dynamic_cast<T*>(t) != nullptr;
    }
};

// Whether a fixed argument suits an operation: no argument (monostate) always
// does; otherwise the kinds must match, a whole number also serving a real.
// False with what is wrong in `why` ("takes a whole number, not the text \"abc\"").
bool arg_fits(ArgKind kind, const OpArg& arg, std::string& why);

// Finds a component's operation by name; nullopt-like empty name when absent.
std::vector<Operation> operations_of(Component& c);
const Operation* find_operation(const std::vector<Operation>& ops, const std::string& name);

}  // namespace tamburo
