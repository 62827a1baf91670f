/*
 * Converts loosely typed operation arguments to the type a component method takes, checks them
 * beforehand and looks operations up by name. The wrappers made by Reflector::op call the as_
 * converters, which fall back to zero, false, empty or null rather than fail. arg_fits is the
 * stricter test, with a message for the user. operations_of gathers a component's operations by
 * running its reflect() with a collecting visitor, and find_operation searches that list.
 */
#include "engine/core/reflect.h"

#include <cmath>
#include <limits>

#include "engine/core/component.h"

namespace tamburo {

int Reflector::as_int(const OpArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) {
        // Out-of-range floats would be undefined behaviour in a plain cast.
        if (!std::isfinite(*f)) return 0;
        // The literal rounds to 2147483648 as a float, one past int's maximum, so >= catches each
        // value too large to cast.
        if (*f >= 2147483647.0f) return std::numeric_limits<int>::max();
        if (*f <= -2147483648.0f) return std::numeric_limits<int>::min();
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(*f);
    }
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            // Reads leading digits, so "12abc" gives 12; text without a number or out of int's
            // range throws and gives 0.
            return std::stoi(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

float Reflector::as_float(const OpArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            return std::stof(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

bool Reflector::as_bool(const OpArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0;
    // Exact, lower-case matches only: "True" and "yes" count as false.
    if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1" || *s == "on";
    return false;
}

std::string Reflector::as_text(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    // Writes six decimals, so 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return {};
}

Object* Reflector::as_object(const OpArg& a) {
    if (auto* o = std::get_if<Object*>(&a)) return *o;
    return nullptr;
}

namespace {
std::string describe_arg(const OpArg& a) {
    if (std::holds_alternative<int>(a)) return "the whole number " + std::to_string(std::get<int>(a));
    if (std::holds_alternative<float>(a)) return "the number " + std::to_string(std::get<float>(a));
    if (std::holds_alternative<bool>(a)) return std::get<bool>(a) ? "true" : "false";
    if (std::holds_alternative<std::string>(a)) return "the text \"" + std::get<std::string>(a) + "\"";
    if (std::holds_alternative<Object*>(a)) return "an object";
    return "nothing";
}
}  // namespace

bool arg_fits(ArgKind kind, const OpArg& arg, std::string& why) {
    // A missing argument passes for each kind; the converters then supply their fallback, such as
    // 0 for an integer.
    if (std::holds_alternative<std::monostate>(arg)) return true;
    bool fits = false;
    const char* wants = "";
    switch (kind) {
        case ArgKind::none:
            // fits stays false here, so an argument given to an operation without one is refused.
            wants = "takes no argument";
            break;
        case ArgKind::integer:
            fits = std::holds_alternative<int>(arg);
            wants = "takes a whole number";
            break;
        case ArgKind::real:
            fits = std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
            wants = "takes a number";
            break;
        case ArgKind::boolean:
            fits = std::holds_alternative<bool>(arg);
            wants = "takes true or false";
            break;
        case ArgKind::text:
            fits = std::holds_alternative<std::string>(arg);
            wants = "takes a text";
            break;
        case ArgKind::object:
            fits = std::holds_alternative<Object*>(arg);
            wants = "takes {\"object\": path}";
            break;
    }
    // why is written only on a mismatch: 3 for a boolean gives "takes true or false, not the whole
    // number 3".
    if (!fits) why = std::string(wants) + ", not " + describe_arg(arg);
    return fits;
}

namespace {
class OperationCollector : public Reflector {
public:
    std::vector<Operation> ops;
    void visit(const char*, FieldRef) override {}
    void operation(const Operation& op) override { ops.push_back(op); }
};
}  // namespace

std::vector<Operation> operations_of(Component& c) {
    OperationCollector r;
    c.reflect(r);
    // A member is not moved out on return by itself; without the move the whole list would be
    // copied.
    return std::move(r.ops);
}

// The result points into the caller's vector, so it must not outlive that vector or a change to
// it. The first of two equal names wins.
const Operation* find_operation(const std::vector<Operation>& ops, const std::string& name) {
    for (auto& op : ops)
        if (name == op.name) return &op;
    return nullptr;
}

}  // namespace tamburo
