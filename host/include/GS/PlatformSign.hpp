// Which byte order a block of stored values has: the platform that wrote it signs it, so a
// reader on another platform knows to swap.
#pragma once

#include "GS/Definitions.hpp"

namespace GS {

enum PlatformSign : UInt16 {
    Little_Endian_Platform_Sign = 28013,  // 'mm': Intel and ARM machines
    Big_Endian_Platform_Sign = 19789,     // 'MM': PowerPC and network order
    Act_Platform_Sign = Little_Endian_Platform_Sign
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stand-in host runs on little-endian machines");

}  // namespace GS
