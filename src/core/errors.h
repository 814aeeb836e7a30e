#pragma once
// Raising errors inside a member, and the checked 16-bit and 32-bit arithmetic
// of the control. An error stops the member where it stands; the dispatch
// boundary turns it into the member's status. Nothing is rolled back.

#include <paperlet/status.h>

#include <cstdint>
#include <exception>
#include <limits>

namespace paperlet {

class StatusError : public std::exception {
public:
    explicit StatusError(Status s) : status_(s) {}
    Status status() const { return status_; }
    const char* what() const noexcept override;

private:
    Status status_;
};

[[noreturn]] void raise(Status s);

// Raise the status of a toolkit operation when it failed.
inline void check(Status s) {
    if (failed(s)) raise(s);
}

// Narrowing and arithmetic that raise Overflow when the result leaves the range.
inline int16_t narrow16(int64_t v) {
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        raise(Status::Overflow);
    return static_cast<int16_t>(v);
}
inline int32_t narrow32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        raise(Status::Overflow);
    return static_cast<int32_t>(v);
}
inline int16_t add16(int64_t a, int64_t b) { return narrow16(a + b); }
inline int16_t sub16(int64_t a, int64_t b) { return narrow16(a - b); }
inline int16_t mul16(int64_t a, int64_t b) { return narrow16(a * b); }
inline int32_t add32(int64_t a, int64_t b) { return narrow32(a + b); }
inline int32_t sub32(int64_t a, int64_t b) { return narrow32(a - b); }
inline int32_t mul32(int64_t a, int64_t b) { return narrow32(a * b); }

}  // namespace paperlet
