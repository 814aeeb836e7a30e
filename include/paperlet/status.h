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

enum class Status : uint32_t {
    Success = 0x00000000,
    Overflow = 0x8002000A,             // a 16-bit or 32-bit value out of range
    SubscriptOutOfRange = 0x8002000B,  // a record or store slot that does not exist
    TypeMismatch = 0x80020005,         // a text that does not convert
    InvalidPropertyValue = 0x800A017C, // the widget refused a value
    UnknownName = 0x80020006,
    MemberNotFound = 0x80020003,       // a property get, or a member called the wrong way
    BadParamCount = 0x8002000E,
    ParamNotOptional = 0x8002000F,
    BadVarType = 0x80020008,           // a variant of a type the interface does not know
    OutOfMemory = 0x8007000E,
    NotImplemented = 0x80004001,
    InvalidPointer = 0x80004003,       // a null pointer handed to the C ABI
    InvalidArgument = 0x80070057,      // an argument the C ABI cannot use (a bad slot, a bad handle)
    WrongThread = 0x8001010E,          // a call from a thread other than the user-interface thread
    Unexpected = 0x8000FFFF,           // an internal failure that is not one of the above
    ElementNotLoaded = 0x800A0154,     // a widget-array element that is not loaded
    ElementAlreadyLoaded = 0x800A0168, // loading a widget-array element that exists
};

constexpr bool succeeded(Status s) { return s == Status::Success; }
constexpr bool failed(Status s) { return s != Status::Success; }

// A short English message for the status ("Overflow", "Subscript out of range", ...).
PAPERLET_CXX_API std::string_view statusMessage(Status s);

}  // namespace paperlet
