// IO::File: a file on disk, addressed by an IO::Location. Making the object looks the file up
// and records the outcome in its status; Open, Close, reads, writes and seeks each answer the
// host's error code (0 on success). Raw bytes go through ReadBin / WriteBin; typed values go
// through the protocols attached to the file (binary ones unless others are set).
#pragma once

#include "GS/Definitions.hpp"
#include "IO/Location.hpp"
#include "IO/Protocol.hpp"

namespace IO {

// Status values of the file framework. The not-found family shares 0x81010100 with its lowest two
// bits telling which part of the path was missing, so callers test it with those bits cleared.
inline constexpr GSErrCode ErrFileNotFound = static_cast<GSErrCode>(0x81010100u);    // no file at the location
inline constexpr GSErrCode ErrFolderNotFound = static_cast<GSErrCode>(0x81010101u);  // a folder of the path is missing
inline constexpr GSErrCode ErrAccessDenied = static_cast<GSErrCode>(0x81010104u);
inline constexpr GSErrCode ErrNotOpen = static_cast<GSErrCode>(0x81010108u);
inline constexpr GSErrCode ErrReadFailed = static_cast<GSErrCode>(0x8101010Cu);
inline constexpr GSErrCode ErrWriteFailed = static_cast<GSErrCode>(0x81010110u);
inline constexpr GSErrCode ErrSeekFailed = static_cast<GSErrCode>(0x81010114u);

inline bool IsNotFound(GSErrCode status)
{
    return (static_cast<UInt32>(status) & ~0x3u) == static_cast<UInt32>(ErrFileNotFound);
}

class File {
public:
    enum OnNotFound { Fail, Create };  // Create makes an empty file when there is none
    enum OpenMode {
        ReadMode,        // reading from the start
        WriteMode,       // writing from the start over what is there
        WriteEmptyMode,  // writing into the emptied file
        ReadWriteMode,   // both, from the start
        AppendMode       // writing after what is there
    };

    explicit File(const Location& location, OnNotFound onNotFound = Fail);
    ~File();  // closes the file
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // NoError when the file is there (or was made); else why not.
    GSErrCode GetStatus() const { return status; }
    const Location& GetLocation() const { return location; }

    GSErrCode Open(OpenMode mode);
    GSErrCode Close();
    bool IsOpen() const { return descriptor >= 0; }

    // Up to `size` bytes; `*read` (when given) is how many came, fewer only at the end of the file.
    GSErrCode ReadBin(char* destination, USize size, USize* read = nullptr);
    // All `size` bytes or ErrWriteFailed; `*written` (when given) is how many went out.
    GSErrCode WriteBin(const char* source, USize size, USize* written = nullptr);

    GSErrCode GetDataPosition(UInt64* position) const;
    GSErrCode SetDataPosition(UInt64 position);
    GSErrCode GetDataLength(UInt64* length) const;

    // Closes the file and removes it from the disk.
    GSErrCode Delete();

    // Typed values through the attached protocols. The file does not own them; they must outlive
    // their use. Null sets the binary protocol back.
    void SetInputProtocol(InputProtocol* protocol);
    void SetOutputProtocol(OutputProtocol* protocol);
    GSErrCode Read(Int32& value) { return input->Read(*this, value); }
    GSErrCode Read(double& value) { return input->Read(*this, value); }
    GSErrCode Read(GS::UniString& value) { return input->Read(*this, value); }
    GSErrCode Write(Int32 value) { return output->Write(*this, value); }
    GSErrCode Write(double value) { return output->Write(*this, value); }
    GSErrCode Write(const GS::UniString& value) { return output->Write(*this, value); }

private:
    Location location;
    GSErrCode status = NoError;
    int descriptor = -1;
    InputProtocol* input;
    OutputProtocol* output;
};

}  // namespace IO
