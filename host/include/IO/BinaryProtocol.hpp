// The binary protocols: values at their natural width in the running platform's byte order,
// texts as a 32-bit count of UTF-16 units and the units. Files use them unless told otherwise.
#pragma once

#include "IO/Protocol.hpp"

namespace IO {

class BinaryInputProtocol : public InputProtocol {
public:
    GSErrCode Read(File& file, Int32& value) override;
    GSErrCode Read(File& file, double& value) override;
    GSErrCode Read(File& file, GS::UniString& value) override;
};

class BinaryOutputProtocol : public OutputProtocol {
public:
    GSErrCode Write(File& file, Int32 value) override;
    GSErrCode Write(File& file, double value) override;
    GSErrCode Write(File& file, const GS::UniString& value) override;
};

// The ones a file starts with.
BinaryInputProtocol& DefaultInputProtocol();
BinaryOutputProtocol& DefaultOutputProtocol();

}  // namespace IO
