/*
 * Turns status codes into fixed English texts and into exceptions: raise throws a StatusError
 * built from the code, and what() looks the text up through statusMessage only when asked.
 */
#include "core/errors.h"

#include <paperlet/status.h>

namespace paperlet {

std::string_view statusMessage(Status s) {
    // With no default label, a compiler can warn about an enumerator left out; a value outside the
    // list reaches the last return.
    switch (s) {
        case Status::Success: return "Success";
        case Status::Overflow: return "Overflow";
        case Status::SubscriptOutOfRange: return "Subscript out of range";
        case Status::TypeMismatch: return "Type mismatch";
        case Status::InvalidPropertyValue: return "Invalid property value";
        case Status::UnknownName: return "Unknown name";
        case Status::MemberNotFound: return "Member not found";
        case Status::BadParamCount: return "Invalid number of parameters";
        case Status::ParamNotOptional: return "Parameter not optional";
        case Status::BadVarType: return "Bad variable type";
        case Status::OutOfMemory: return "Out of memory";
        case Status::NotImplemented: return "Not implemented";
        case Status::InvalidPointer: return "Invalid pointer";
        case Status::InvalidArgument: return "Invalid argument";
        case Status::WrongThread: return "Wrong thread";
        case Status::Unexpected: return "Unexpected failure";
        case Status::ElementNotLoaded: return "Control array element does not exist";
        case Status::ElementAlreadyLoaded: return "Control array element already loaded";
    }
    return "Unknown status";
}

// A string_view need not end in a null character, but those returned here view whole literals, so
// data() is a valid C string that outlives the exception.
const char* StatusError::what() const noexcept { return statusMessage(status_).data(); }

void raise(Status s) { throw StatusError(s); }

}  // namespace paperlet
