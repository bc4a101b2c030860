// Stream archives: an offset start, an unseekable output and inputs that are unseekable or
// shorter than declared.
#include "DeflateHelpers.h"
#include "ZipReaders.h"
#include "ZipSupport.h"

#include "Zip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

using namespace ZipTest;

namespace {

// ---- streams: an offset start, an unseekable output and unseekable inputs ----

TEST(ZipArchive, StreamArchiveAfterOtherDataCountsOffsetsFromTheStreamStart)
{
    ScratchDir dir;
    const std::string archive = dir / "prefixed.zip";
    FILE* f = std::fopen(archive.c_str(), "wb+");
    ASSERT_NE(f, nullptr);
    const std::string prefix(1000, '#');
    std::fwrite(prefix.data(), 1, prefix.size(), f);
    const auto text = TextBytes(40000, 2);

    // A source stream is read from where it stands and stays open.
    const std::string sourceFile = dir / "source.txt";
    WriteFile(sourceFile, Bytes("skip this|keep this"));
    FILE* source = std::fopen(sourceFile.c_str(), "rb");
    ASSERT_NE(source, nullptr);
    std::fseek(source, 10, SEEK_SET);

    HZIP hz = CreateZipHandle(f, nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "a.xml", const_cast<uint8_t*>(text.data()), static_cast<unsigned>(text.size())), ZR_OK);
    EXPECT_EQ(ZipAddHandle(hz, "b.txt", source), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    EXPECT_EQ(std::fseek(source, 0, SEEK_SET), 0) << "the source stream is still open";
    std::fclose(source);
    // The archive stream is not closed by the archive either.
    EXPECT_EQ(std::fputc('x', f), 'x');
    std::fclose(f);

    auto bytes = ReadFile(archive);
    bytes.pop_back();
    WriteFile(archive, bytes);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 2u);
    EXPECT_EQ(a.entries[0].localOffset, 1000u);
    EXPECT_EQ(a.entries[1].size, 9u);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, Line("a.xml", 2, 8, text) + Line("b.txt", 2, 8, Bytes("keep this")));
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

// The read end of a pipe, collected on a thread while the archive is written into it.
class PipeSink {
public:
    PipeSink()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        readFd_ = fds[0];
        stream_ = ::fdopen(fds[1], "wb");
        thread_ = std::thread([this] {
            char buf[65536];
            ssize_t n;
            while ((n = ::read(readFd_, buf, sizeof buf)) > 0)
                bytes_.insert(bytes_.end(), buf, buf + n);
        });
    }
    FILE* stream() { return stream_; }
    std::vector<uint8_t> Finish()
    {
        std::fclose(stream_);
        thread_.join();
        ::close(readFd_);
        return bytes_;
    }

private:
    int readFd_ = -1;
    FILE* stream_ = nullptr;
    std::thread thread_;
    std::vector<uint8_t> bytes_;
};

// A stream that cannot seek, with the given bytes in it.
FILE* PipeSource(const std::vector<uint8_t>& data, std::thread& feeder)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return nullptr;
    feeder = std::thread([data, fd = fds[1]] {
        size_t at = 0;
        while (at < data.size()) {
            const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    return ::fdopen(fds[0], "rb");
}

// Adds the bytes as an entry read from a pipe, with the length given (0: unknown).
ZRESULT AddPiped(HZIP hz, const char* name, const std::vector<uint8_t>& data, unsigned length = 0)
{
    std::thread feeder;
    FILE* piped = PipeSource(data, feeder);
    const ZRESULT result = length == 0 ? ZipAddHandle(hz, name, piped) : ZipAddHandle(hz, name, piped, length);
    feeder.join();
    std::fclose(piped);
    return result;
}

TEST(ZipArchive, UnseekableOutputGetsDataDescriptors)
{
    ScratchDir dir;
    const auto text = TextBytes(100000, 6);
    const auto random = RandomBytes(3000, 6);
    PipeSink sink;
    HZIP hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "text.xml", const_cast<uint8_t*>(text.data()), static_cast<unsigned>(text.size())), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "data.gz", const_cast<uint8_t*>(random.data()), static_cast<unsigned>(random.size())), ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, "folder/"), ZR_OK);
    // An unseekable source of unknown size: deflated it is fine, and a stored entry of
    // unknown size is read whole before its header, which then tells its size.
    std::thread feeder;
    FILE* piped = PipeSource(text, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "piped.xml", piped), ZR_OK);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "piped.zip", piped), ZR_OK);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "sized.zip", piped, static_cast<unsigned>(random.size())), ZR_OK);
    feeder.join();
    std::fclose(piped);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const auto bytes = sink.Finish();

    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 6u);
    const std::vector<uint8_t>* contents[] = {&text, &random, nullptr, &text, &random, &random};
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CentralRecord& c = a.entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.flags & 8, 8);
        EXPECT_EQ(c.local.flags, c.flags);
        EXPECT_EQ(c.local.crc, 0u);
        // The descriptor follows the data and repeats the central values.
        const size_t d = c.local.dataOffset + c.compressedSize;
        EXPECT_EQ(U32(bytes, d), 0x08074B50u);
        EXPECT_EQ(U32(bytes, d + 4), c.crc);
        EXPECT_EQ(U32(bytes, d + 8), c.compressedSize);
        EXPECT_EQ(U32(bytes, d + 12), c.size);
        const std::vector<uint8_t> none;
        EXPECT_EQ(c.crc, Crc(contents[i] ? *contents[i] : none));
    }
    // The flags are those the local header went out with, before the compressor marked
    // its level.
    EXPECT_EQ(a.entries[0].flags, 8);
    EXPECT_EQ(a.entries[1].flags, 8);
    EXPECT_EQ(a.entries[1].local.compressedSize, random.size()) << "a stored size is known ahead";
    EXPECT_EQ(a.entries[3].local.size, 0xFFFFFFFFu) << "an unknown size";
    EXPECT_EQ(a.entries[3].externalAttributes, 0x80000000u);
    EXPECT_EQ(a.entries[4].local.compressedSize, random.size()) << "a stored size known once the input ended";

    const std::string archive = dir / "piped.zip";
    WriteFile(archive, bytes);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, Line("text.xml", 8, 8, text) + Line("data.gz", 8, 0, random) + Line("folder/", 8, 0, {}) +
                             Line("piped.xml", 8, 8, text) + Line("piped.zip", 8, 0, random) +
                             Line("sized.zip", 8, 0, random));
    ExpectReadersAccept(archive);
}

// A stored entry of unknown length going to a pipe is held in memory up to 16 MiB: one longer
// is refused before anything of it is written, and the stream holds only listed entries. An
// encrypted archive, whose headers are never rewritten, holds such an entry too.
TEST(ZipArchive, AStoredEntryOfUnknownLengthIsHeldOrLeavesNothing)
{
    ScratchDir dir;
    const auto small = RandomBytes(5000, 31);
    const std::vector<uint8_t> big((16u << 20) + 1, 0x5A);
    PipeSink sink;
    HZIP hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(AddPiped(hz, "first.gz", small), ZR_OK);
    EXPECT_EQ(AddPiped(hz, "big.gz", big), ZR_NOCHANGE);
    EXPECT_EQ(AddPiped(hz, "last.zip", small), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const std::string archive = dir / "held.zip";
    WriteFile(archive, sink.Finish());
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, Line("first.gz", 8, 0, small) + Line("last.zip", 8, 0, small));
    ExpectReadersAccept(archive);

    const std::string encrypted = dir / "encrypted.zip";
    hz = CreateZip(encrypted.c_str(), "secret");
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(AddPiped(hz, "piped.gz", small), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const CommandResult decrypted = PythonListing(encrypted, "secret");
    EXPECT_EQ(decrypted.status, 0) << decrypted.output;
    EXPECT_EQ(decrypted.output, Line("piped.gz", 9, 0, small));
    ExpectReadersAccept(encrypted, "secret");
}

// Where a stream cannot take bytes back, as Zip.h says: a stored entry whose length was given
// past what is held in memory, and proves another, stays in the stream unlisted. Readers that
// go by the directory read the archive; the checker finds the local header it does not list.
TEST(ZipArchive, AStoredEntryOfAWrongLengthPastTheBoundStaysInTheStream)
{
    ScratchDir dir;
    const auto small = RandomBytes(5000, 32);
    const std::vector<uint8_t> shorter((17u << 20) - 1000, 0x5A);
    PipeSink sink;
    HZIP hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "first.xml", const_cast<uint8_t*>(small.data()), static_cast<unsigned>(small.size())), ZR_OK);
    EXPECT_EQ(AddPiped(hz, "announced.zip", shorter, 17u << 20), ZR_NOCHANGE);
    EXPECT_EQ(ZipAdd(hz, "last.xml", const_cast<uint8_t*>(small.data()), static_cast<unsigned>(small.size())), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const std::string archive = dir / "stays.zip";
    WriteFile(archive, sink.Finish());
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, Line("first.xml", 8, 8, small) + Line("last.xml", 8, 8, small));
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
    const CommandResult check = RunProgram({ZELVANA_CHECK_XLSX, "--zip", archive});
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("last.xml: local header at"), std::string::npos) << check.output;
}

TEST(ZipArchive, ASourceShorterThanDeclaredRecordsWhatWasRead)
{
    // A seekable archive takes the length actually read into the patched header.
    ScratchDir dir;
    const auto data = RandomBytes(3000, 21);
    const std::string archive = dir / "short.zip";
    HZIP hz = CreateZip(archive.c_str(), nullptr);
    ASSERT_NE(hz, nullptr);
    for (const char* name : {"short.zip", "short.bin"}) {
        std::thread feeder;
        FILE* piped = PipeSource(data, feeder);
        EXPECT_EQ(ZipAddHandle(hz, name, piped, 5000), ZR_OK) << name;
        feeder.join();
        std::fclose(piped);
    }
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const ArchiveRecords a = ReadRecords(ReadFile(archive));
    ASSERT_EQ(a.entries.size(), 2u);
    for (const CentralRecord& c : a.entries) {
        EXPECT_EQ(c.size, 3000u) << c.name;
        EXPECT_EQ(c.local.size, 3000u) << c.name;
    }
    EXPECT_EQ(a.entries[0].compressedSize, 3000u);
    ExpectReadersAccept(archive);

    // An unseekable output holds the stored entry until its input ends, and so takes the
    // length read too.
    PipeSink sink;
    hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(AddPiped(hz, "short.zip", data, 5000), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const std::string streamed = dir / "streamed.zip";
    WriteFile(streamed, sink.Finish());
    const ArchiveRecords s = ReadRecords(ReadFile(streamed));
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].size, 3000u);
    EXPECT_EQ(s.entries[0].local.compressedSize, 3000u);
    ExpectReadersAccept(streamed);
}

}  // namespace
