// Exceptions thrown by the host containers when a caller breaks their contract (an index
// past the end, a key that is not there). Conversions and text operations never throw.
#pragma once

#include <stdexcept>
#include <string>

namespace GS {

class Exception : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IndexOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

class NoEntryException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace GS
