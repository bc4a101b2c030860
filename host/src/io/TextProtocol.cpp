/*
 * Writes Int32, double and UniString values as their UTF-8 text through File::WriteBin, with no
 * length prefix or separator, so consecutive values run together.
 */
#include "IO/TextProtocol.hpp"

#include "IO/File.hpp"

#include <string>

namespace IO {

namespace {

GSErrCode WriteUtf8(File& file, const std::string& bytes)
{
    return file.WriteBin(bytes.data(), static_cast<USize>(bytes.size()));
}

}  // namespace

GSErrCode TextOutputProtocol::Write(File& file, Int32 value)
{
    return WriteUtf8(file, std::to_string(value));
}

GSErrCode TextOutputProtocol::Write(File& file, double value)
{
    return WriteUtf8(file, GS::ValueToUniString(value).ToUtf8());
}

GSErrCode TextOutputProtocol::Write(File& file, const GS::UniString& value)
{
    return WriteUtf8(file, value.ToUtf8());
}

}  // namespace IO
