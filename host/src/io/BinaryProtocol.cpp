/*
 * Reads and writes Int32, double and UniString values as their raw in-memory bytes, so the format
 * follows the host's byte order. A string is an Int32 count of UTF-16 units followed by those
 * units, two bytes each. The default protocols are single function-local objects that every caller
 * shares.
 */
#include "IO/BinaryProtocol.hpp"

#include "IO/File.hpp"

#include <string>

namespace IO {

namespace {

template <typename T>
GSErrCode ReadExactly(File& file, T* values, USize count)
{
    // For a UniString read of 5 units, T is a 2-byte unit and size is 10.
    const USize size = static_cast<USize>(sizeof(T)) * count;
    USize read = 0;
    const GSErrCode result = file.ReadBin(reinterpret_cast<char*>(values), size, &read);
    // A read that stops short, such as 3 bytes left for a 4-byte Int32, is ErrReadFailed even
    // though ReadBin itself succeeded.
    return result != NoError ? result : read == size ? NoError : ErrReadFailed;
}

}  // namespace

GSErrCode BinaryInputProtocol::Read(File& file, Int32& value)
{
    return ReadExactly(file, &value, 1);
}

GSErrCode BinaryInputProtocol::Read(File& file, double& value)
{
    return ReadExactly(file, &value, 1);
}

GSErrCode BinaryInputProtocol::Read(File& file, GS::UniString& value)
{
    Int32 count = 0;
    if (const GSErrCode result = ReadExactly(file, &count, 1); result != NoError)
        return result;
    if (count < 0)
        return ErrReadFailed;
    // Never believe a count the file cannot hold.
    UInt64 position = 0, length = 0;
    // The product is taken in 64 bits; a count of 1,000,000 with 100 bytes left is refused before
    // 2 MB are allocated.
    if (file.GetDataPosition(&position) != NoError || file.GetDataLength(&length) != NoError ||
        static_cast<UInt64>(count) * 2 > length - position)
        return ErrReadFailed;
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    if (const GSErrCode result = ReadExactly(file, units.data(), static_cast<USize>(count)); result != NoError)
        return result;
    value = GS::UniString(std::move(units));
    return NoError;
}

GSErrCode BinaryOutputProtocol::Write(File& file, Int32 value)
{
    return file.WriteBin(reinterpret_cast<const char*>(&value), sizeof value);
}

GSErrCode BinaryOutputProtocol::Write(File& file, double value)
{
    return file.WriteBin(reinterpret_cast<const char*>(&value), sizeof value);
}

GSErrCode BinaryOutputProtocol::Write(File& file, const GS::UniString& value)
{
    const std::u16string& units = value.GetUnits();
    // The count goes out before the units, in the order Read expects them.
    if (const GSErrCode result = Write(file, static_cast<Int32>(units.size())); result != NoError)
        return result;
    // Two bytes per unit, matching the count * 2 check in Read.
    return file.WriteBin(reinterpret_cast<const char*>(units.data()), static_cast<USize>(units.size() * 2));
}

BinaryInputProtocol& DefaultInputProtocol()
{
    static BinaryInputProtocol protocol;
    return protocol;
}

BinaryOutputProtocol& DefaultOutputProtocol()
{
    static BinaryOutputProtocol protocol;
    return protocol;
}

}  // namespace IO
