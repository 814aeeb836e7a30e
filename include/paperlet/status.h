#pragma once
// Status codes returned by every member of the control.
//
// The values are the automation platform's standard codes, so any automation
// client reads them as it would read any other failure.

#include <cstdint>
#include <string_view>

// What libpaperlet exports of its C++ interface: the public classes and
// functions of these headers, nothing else. The Windows DLL exports the C
// interface only.
#if defined(_WIN32)
#define PAPERLET_CXX_API
#else
#define PAPERLET_CXX_API __attribute__((visibility("default")))
#endif

namespace paperlet {

enum class [[nodiscard]] Status : uint32_t {
    Success = 0x00000000,              // the call did what it was asked
    Overflow = 0x8002000A,             // a 16-bit or 32-bit value out of range, a 32,768th item, row or line
    SubscriptOutOfRange = 0x8002000B,  // a record or stored line that does not exist
    TypeMismatch = 0x80020005,         // a text that does not read as the number, date or truth value asked for
    InvalidPropertyValue = 0x800A017C, // a value the widget does not take: a colour, size, style or code out of range
    UnknownName = 0x80020006,          // no member has that name
    MemberNotFound = 0x80020003,       // a property read (nothing is read back), or a member called as what it is not
    BadParamCount = 0x8002000E,        // more arguments than the member has, or fewer than it needs
    ParamNotOptional = 0x8002000F,     // an omitted argument that may not be omitted
    BadVarType = 0x80020008,           // a variant of a type the interface does not know
    OutOfMemory = 0x8007000E,          // memory ran out; the control stays usable
    NotImplemented = 0x80004001,       // what this build cannot do (printing on Windows)
    InvalidPointer = 0x80004003,       // a null pointer handed to the C interface
    InvalidArgument = 0x80070057,      // an argument the C interface cannot use: a dead handle, a bad slot, a file
    WrongThread = 0x8001010E,          // a call from a thread other than the user-interface thread; nothing ran
    Unexpected = 0x8000FFFF,           // an internal failure that is none of the above
    ElementNotLoaded = 0x800A0154,     // data for an item's index that was never added
    ElementAlreadyLoaded = 0x800A0168, // loading a widget-array element that exists: tDisplayLines again
};

constexpr bool succeeded(Status s) { return s == Status::Success; }
constexpr bool failed(Status s) { return s != Status::Success; }

// A short English message for the status ("Overflow", "Subscript out of range", ...).
PAPERLET_CXX_API std::string_view statusMessage(Status s);

}  // namespace paperlet
