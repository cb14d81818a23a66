#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

/// The argument an authored call carries or an event passes on: nothing, a bool, a number or a
/// text. It converts the way the authored data reads: a number to any number type (an integer to
/// a float, a float cut to an integer), a bool to a number as 0 or 1, and nothing else across
/// kinds; a conversion that cannot be made throws UIValue::Mismatch.
class UIValue {
public:
    struct Mismatch : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    UIValue() = default;
    UIValue(bool b) : v_(b) {}
    UIValue(std::string s) : v_(std::move(s)) {}
    UIValue(const char* s) : v_(std::string(s)) {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    UIValue(N n) {
        if constexpr (std::is_integral_v<N>)
            v_ = static_cast<int64_t>(n);
        else
            v_ = static_cast<double>(n);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }

    template <class A>
    A As() const {
        if constexpr (std::is_same_v<A, bool>) {
            if (const bool* b = std::get_if<bool>(&v_)) return *b;
        } else if constexpr (std::is_arithmetic_v<A>) {
            if (const int64_t* i = std::get_if<int64_t>(&v_)) return static_cast<A>(*i);
            if (const double* d = std::get_if<double>(&v_)) return static_cast<A>(*d);
            if (const bool* b = std::get_if<bool>(&v_)) return static_cast<A>(*b);
        } else if constexpr (std::is_same_v<A, std::string>) {
            if (const std::string* s = std::get_if<std::string>(&v_)) return *s;
        } else {
            static_assert(std::is_same_v<A, bool>, "authored calls take a bool, a number or a text");
        }
        throw Mismatch("the value " + Describe() + " is not " + KindOf<A>());
    }

    /// As the authored data writes it: null, true, 2, 0.5, "text".
    std::string Describe() const;

private:
    template <class A>
    static const char* KindOf() {
        if constexpr (std::is_same_v<A, bool>)
            return "a bool";
        else if constexpr (std::is_arithmetic_v<A>)
            return "a number";
        else
            return "a text";
    }
    std::variant<std::monostate, bool, int64_t, double, std::string> v_;
};

}  // namespace engine
