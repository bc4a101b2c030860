/*
 * Checks GSRoot basics on the host: GUID parsing and formatting, the seeded GUID generator, handle
 * and pointer allocation, and colour values. The memory tests read the live counters first and
 * compare against them later. That way the tests hold whatever else is alive, as long as nothing
 * else allocates or frees while they run.
 */
#include "GSRoot.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Guid, ParseFormatRoundTrip)
{
    const char* text = "{E2ADBC68-AD7B-4AFF-9115-86328A1FBA94}";
    // The braced upper-case form parses here, and the bare lower-case form below must give the
    // same value.
    API_Guid g = APIGuidFromString(text);
    EXPECT_EQ(g.data1, 0xE2ADBC68u);
    EXPECT_EQ(g.data2, 0xAD7Bu);
    EXPECT_EQ(g.data3, 0x4AFFu);
    EXPECT_EQ(g.data4[0], 0x91);
    EXPECT_EQ(g.data4[7], 0x94);
    EXPECT_EQ(APIGuidToString(g), text);
    EXPECT_EQ(APIGuidFromString("e2adbc68-ad7b-4aff-9115-86328a1fba94"), g);

    // Each bad text must fail and leave the output as it was, while the one-argument form returns
    // the null GUID instead. The bad texts are: empty, one digit short, missing the closing brace,
    // unhyphenated with extra characters, and holding a non-hex digit.
    for (const char* bad : {"", "{E2ADBC68-AD7B-4AFF-9115-86328A1FBA9}", "{E2ADBC68-AD7B-4AFF-9115-86328A1FBA94",
                            "E2ADBC68AD7B4AFF911586328A1FBA94XXXX", "{G2ADBC68-AD7B-4AFF-9115-86328A1FBA94}"}) {
        SCOPED_TRACE(bad);
        API_Guid out = g;
        EXPECT_FALSE(APIGuidFromString(GS::UniString(bad), out));
        EXPECT_EQ(out, g);
        EXPECT_TRUE(APIGuidFromString(bad).IsNull());
    }
}

TEST(Guid, SeededGeneratorRepeatsAndNeverGivesNull)
{
    // Seeding again with the same value replays the same sequence, so the two GUIDs drawn after
    // the second seeding must equal the first two.
    GS::SeedGuidGenerator(42);
    API_Guid a1 = GS::GenerateGuid();
    API_Guid a2 = GS::GenerateGuid();
    GS::SeedGuidGenerator(42);
    EXPECT_EQ(GS::GenerateGuid(), a1);
    EXPECT_EQ(GS::GenerateGuid(), a2);
    EXPECT_NE(a1, a2);
    GS::HashSet<API_Guid> seen;
    // A thousand draws must all be non-null and distinct; Add returning false would flag a repeat.
    for (int i = 0; i < 1000; ++i) {
        API_Guid g = GS::GenerateGuid();
        EXPECT_FALSE(g.IsNull());
        EXPECT_TRUE(seen.Add(g));
    }
    EXPECT_TRUE(APINULLGuid.IsNull());
    EXPECT_LT(APIGuidFromString("{00000000-0000-0000-0000-000000000001}"),
              APIGuidFromString("{00000000-0000-0000-0000-000000000002}"));
}

TEST(Memory, HandlesAreZeroFilledResizedAndCounted)
{
    const Int64 before = GS::GetLiveHandleCount();
    GSHandle h = BMAllocateHandle(16, ALLOCATE_CLEAR, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BMGetHandleSize(h), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((*h)[i], 0);
    std::memset(*h, 0x5A, 16);
    // Growing from 16 to 4096 bytes must keep the first 16 bytes at 0x5A and leave the new tail
    // zero.
    ASSERT_EQ(BMReallocHandle(h, 4096, 0, 0), h);  // the handle stays, the block may move
    EXPECT_EQ(BMGetHandleSize(h), 4096);
    EXPECT_EQ((*h)[15], 0x5A);
    EXPECT_EQ((*h)[16], 0);
    EXPECT_EQ((*h)[4095], 0);

    GSHandle copy = nullptr;
    ASSERT_EQ(BMHandleToHandle(h, &copy), NoError);
    EXPECT_NE(copy, h);
    EXPECT_EQ(BMGetHandleSize(copy), 4096);
    EXPECT_EQ(std::memcmp(*copy, *h, 4096), 0);
    EXPECT_EQ(GS::GetLiveHandleCount(), before + 2);

    // Appends copy's 4096 bytes to h, so h ends up 8192 bytes long.
    EXPECT_EQ(BMHandleAndHandle(copy, h), NoError);
    EXPECT_EQ(BMGetHandleSize(h), 8192);

    EXPECT_EQ(BMKillHandle(&h), NoError);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(BMKillHandle(&h), NoError);  // releasing null is harmless
    BMhKill(&copy);
    EXPECT_EQ(GS::GetLiveHandleCount(), before);

    // A negative size gives null, but a zero-size handle is a real handle that must be freed to
    // bring the count back.
    EXPECT_EQ(BMAllocateHandle(-1, 0, 0), nullptr);
    EXPECT_EQ(BMGetHandleSize(nullptr), 0);
    GSHandle empty = BMhAllClear(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(BMGetHandleSize(empty), 0);
    BMhFree(empty);
    EXPECT_EQ(GS::GetLiveHandleCount(), before);
}

TEST(Memory, PointersAreCounted)
{
    const Int64 before = GS::GetLivePtrCount();
    GSPtr p = BMAllocatePtr(3, ALLOCATE_CLEAR, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BMGetPtrSize(p), 3);
    // Realloc may move the block, so p takes the returned address.
    p = BMReallocPtr(p, 100, 0, 0);
    EXPECT_EQ(p[99], 0);
    EXPECT_EQ(GS::GetLivePtrCount(), before + 1);
    BMKillPtr(&p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(GS::GetLivePtrCount(), before);
}

TEST(Color, NamedColoursAndEquality)
{
    // The three-argument colour differs from one with an explicit alpha of 0, so its alpha is not
    // 0.
    EXPECT_EQ(Gfx::Color::White, Gfx::Color(255, 255, 255, 255));
    EXPECT_NE(Gfx::Color(77, 109, 179), Gfx::Color(77, 109, 179, 0));
    EXPECT_EQ(Gfx::Color(77, 109, 179).GetBlue(), 179);
}

}  // namespace
