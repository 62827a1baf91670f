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
        if (*f >= 2147483647.0f) return std::numeric_limits<int>::max();
        if (*f <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(*f);
    }
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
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
    if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1" || *s == "on";
    return false;
}

std::string Reflector::as_text(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return {};
}

Object* Reflector::as_object(const OpArg& a) {
    if (auto* o = std::get_if<Object*>(&a)) return *o;
    return nullptr;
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
    return std::move(r.ops);
}

const Operation* find_operation(const std::vector<Operation>& ops, const std::string& name) {
    for (auto& op : ops)
        if (name == op.name) return &op;
    return nullptr;
}

}  // namespace tamburo
