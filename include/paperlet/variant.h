#pragma once
// The argument type of dispatch calls: the subset of automation variants the
// interface declares, plus Empty for an omitted argument.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace paperlet {

enum class VariantType : uint8_t { Empty, Int16, Int32, Double, Bool, String };

class Variant {
public:
    struct BoolTag {};

    Variant() = default;
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(std::u16string v) : value_(std::move(v)) {}
    Variant(std::u16string_view v) : value_(std::u16string(v)) {}
    Variant(const char16_t* v) : value_(std::u16string(v)) {}

    // A Boolean is a 16-bit value, True -1 and False 0, kept as received.
    static Variant boolean(int16_t v) { Variant r; r.value_ = Bool{v}; return r; }
    static Variant fromBool(bool v) { return boolean(v ? int16_t(-1) : int16_t(0)); }
    static Variant empty() { return {}; }

    VariantType type() const { return static_cast<VariantType>(value_.index()); }
    bool isEmpty() const { return type() == VariantType::Empty; }

    // Accessors of the held value; each requires the matching type().
    int16_t int16() const { return std::get<int16_t>(value_); }
    int32_t int32() const { return std::get<int32_t>(value_); }
    double real() const { return std::get<double>(value_); }
    int16_t boolValue() const { return std::get<Bool>(value_).v; }
    const std::u16string& string() const { return std::get<std::u16string>(value_); }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    struct Bool {
        int16_t v = 0;
        friend bool operator==(const Bool&, const Bool&) = default;
    };
    std::variant<std::monostate, int16_t, int32_t, double, Bool, std::u16string> value_;
};

}  // namespace paperlet
