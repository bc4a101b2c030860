// The protocols of the host's file framework: how typed values become bytes in a file and back.
// A file carries one input and one output protocol; raw bytes bypass them.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

namespace IO {

class File;

class InputProtocol {
public:
    virtual ~InputProtocol() = default;
    virtual GSErrCode Read(File& file, Int32& value) = 0;
    virtual GSErrCode Read(File& file, double& value) = 0;
    virtual GSErrCode Read(File& file, GS::UniString& value) = 0;
};

class OutputProtocol {
public:
    virtual ~OutputProtocol() = default;
    virtual GSErrCode Write(File& file, Int32 value) = 0;
    virtual GSErrCode Write(File& file, double value) = 0;
    virtual GSErrCode Write(File& file, const GS::UniString& value) = 0;
};

}  // namespace IO
