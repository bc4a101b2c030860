// CRC-32 of ISO 3309 / ITU-T V.42 (reflected, polynomial 0xEDB88320, initial value and final
// inversion 0xFFFFFFFF), as ZIP entries carry it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZipCrc {

// Continues crc (the finished value of the bytes before, 0 to start) over n more bytes.
uint32_t Update(uint32_t crc, const void* data, size_t n);

// One step of the byte-wise register update, without the inversions: the traditional
// encryption keys are updated with it.
uint32_t Step(uint32_t reg, uint8_t byte);

}  // namespace ZipCrc
