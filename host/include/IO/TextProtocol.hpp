// The text output protocol: numbers as decimal text ("12", "0.5", with "." whatever the locale),
// texts as their UTF-8 bytes. Nothing separates values; the writer adds what it needs.
#pragma once

#include "IO/Protocol.hpp"

namespace IO {

class TextOutputProtocol : public OutputProtocol {
public:
    GSErrCode Write(File& file, Int32 value) override;
    GSErrCode Write(File& file, double value) override;
    GSErrCode Write(File& file, const GS::UniString& value) override;
};

}  // namespace IO
