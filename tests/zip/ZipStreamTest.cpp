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
    // An unseekable source of unknown size: deflated it is fine, but a stored entry of
    // unknown size cannot be described ahead of its data on an unseekable output.
    std::thread feeder;
    FILE* piped = PipeSource(text, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "piped.xml", piped), ZR_OK);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "piped.zip", piped), ZR_NOCHANGE);
    feeder.join();
    std::fclose(piped);
    piped = PipeSource(random, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "sized.zip", piped, static_cast<unsigned>(random.size())), ZR_OK);
    feeder.join();
    std::fclose(piped);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const auto bytes = sink.Finish();

    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 5u);
    const std::vector<uint8_t>* contents[] = {&text, &random, nullptr, &text, &random};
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

    // The failed entry's bytes stay in the stream, unlisted; the shared checker objects to
    // those, the readers do not.
    const std::string archive = dir / "piped.zip";
    WriteFile(archive, bytes);
    const CommandResult py = PythonListing(archive);
    EXPECT_EQ(py.status, 0) << py.output;
    EXPECT_EQ(py.output, Line("text.xml", 8, 8, text) + Line("data.gz", 8, 0, random) + Line("folder/", 8, 0, {}) +
                             Line("piped.xml", 8, 8, text) + Line("sized.zip", 8, 0, random));
    const CommandResult unzip = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
}

TEST(ZipArchive, ASourceShorterThanDeclaredRecordsWhatWasRead)
{
    // A seekable archive takes the length actually read into the patched header; an
    // unseekable one cannot fix a stored entry's size given ahead, and says so.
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

    PipeSink sink;
    hz = CreateZipHandle(sink.stream(), nullptr);
    ASSERT_NE(hz, nullptr);
    std::thread feeder;
    FILE* piped = PipeSource(data, feeder);
    EXPECT_EQ(ZipAddHandle(hz, "short.zip", piped, 5000), ZR_NOCHANGE);
    feeder.join();
    std::fclose(piped);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);
    const auto bytes = sink.Finish();
    EXPECT_EQ(ReadRecords(bytes).entries.size(), 0u);
}

}  // namespace
