// Fixed-width integers, sizes and error codes shared by the whole host interface.
#pragma once

#include <cstddef>
#include <cstdint>

using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using UChar = unsigned char;
using ULong = unsigned long;

// Positions and counts in host containers and texts.
using UIndex = UInt32;
using USize = UInt32;
// Byte sizes of host memory blocks.
using GSSize = Int64;
using GSFlags = UInt32;

// Every host call reports its outcome as one of these; 0 is success.
using GSErrCode = Int32;

inline constexpr GSErrCode NoError = 0;
// General failures of the host's core library. The ACAPI codes (ACAPI/Errors.hpp) are a
// separate, larger set; both are negative so that any non-zero value reads as failure.
inline constexpr GSErrCode Error = -1;
inline constexpr GSErrCode ErrParam = -2;
inline constexpr GSErrCode ErrMemoryFull = -3;
inline constexpr GSErrCode ErrIO = -4;
inline constexpr GSErrCode ErrNotFound = -5;

namespace GS {

using ::GSErrCode;
using ::Int16;
using ::Int32;
using ::Int64;
using ::Int8;
using ::UIndex;
using ::UInt16;
using ::UInt32;
using ::UInt64;
using ::UInt8;
using ::USize;

// "No such position": returned by searches that find nothing.
inline constexpr UIndex MaxUIndex = 0xFFFFFFFFu;
inline constexpr USize MaxUSize = 0xFFFFFFFFu;

// One UTF-16 code unit.
using UniChar = char16_t;
using uchar_t = char16_t;

}  // namespace GS
