// Traditional encryption: entries standard readers open with the password and refuse without.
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

// ---- traditional encryption ----

TEST(ZipArchive, PasswordEncryptsEntriesForStandardReaders)
{
    ScratchDir dir;
    const auto text = TextBytes(80000, 12);
    const auto random = RandomBytes(7000, 12);
    const std::string textFile = dir / "text.xml";
    WriteFile(textFile, text);
    const std::string archive = dir / "secret.zip";
    const std::string password = "Zelvana pw 7";
    HZIP hz = CreateZip(archive.c_str(), password.c_str());
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAdd(hz, "text.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "random.zip", const_cast<uint8_t*>(random.data()), static_cast<unsigned>(random.size())),
              ZR_OK);
    EXPECT_EQ(ZipAddFolder(hz, "folder"), ZR_OK);
    EXPECT_EQ(ZipAdd(hz, "text2.xml", textFile.c_str()), ZR_OK);
    EXPECT_EQ(CloseZipZ(hz), ZR_OK);

    const auto bytes = ReadFile(archive);
    const ArchiveRecords a = ReadRecords(bytes);
    ASSERT_EQ(a.entries.size(), 4u);
    EXPECT_EQ(a.entries[0].flags, 9) << "encrypted, with a data descriptor";
    EXPECT_EQ(a.entries[1].flags, 9);
    // random.zip is stored, not compressed, so its size is the data plus the 12-byte encryption
    // header: 7000 + 12 = 7012, in both the central and the local record.
    EXPECT_EQ(a.entries[1].compressedSize, random.size() + 12) << "the encryption header counts";
    EXPECT_EQ(a.entries[1].local.compressedSize, random.size() + 12);
    EXPECT_EQ(a.entries[2].flags, 0) << "folders are not encrypted";
    EXPECT_EQ(a.entries[2].compressedSize, 0u);
    // The stored bytes differ from the plain data, so encryption was applied even without
    // compression.
    EXPECT_NE(EntryData(bytes, a.entries[1]), std::vector<uint8_t>(random.begin(), random.end()));
    // Each entry has its own random header, so equal data encrypts differently.
    EXPECT_NE(EntryData(bytes, a.entries[0]), EntryData(bytes, a.entries[3]));
    // Both text entries compress the same input to the same length, so their differing bytes come
    // only from encryption.
    EXPECT_EQ(a.entries[0].compressedSize, a.entries[3].compressedSize);

    ExpectReadersAccept(archive, password);
    // The same archive must fail the test with a wrong password, so passing above depends on the
    // right one.
    const CommandResult wrong = RunCommand("unzip -P wrong -t " + Quote(archive));
    EXPECT_NE(wrong.status, 0) << wrong.output;
    const CommandResult py = PythonListing(archive, password);
    EXPECT_EQ(py.status, 0) << py.output;
    // Each listing line holds the name, the flags (9 means encrypted with a data descriptor), the
    // method (8 deflate, 0 stored) and the data; the folder has flags 0, method 0 and no data.
    EXPECT_EQ(py.output, Line("text.xml", 9, 8, text) + Line("random.zip", 9, 0, random) + Line("folder/", 0, 0, {}) +
                             Line("text2.xml", 9, 8, text));
}

}  // namespace
