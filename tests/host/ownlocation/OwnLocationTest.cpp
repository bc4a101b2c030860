// The caller's own module file, as the host finds it.
#include "ACAPI/Errors.hpp"
#include "ACAPI/OwnLocation.hpp"

#include <gtest/gtest.h>

#include <filesystem>

TEST(OwnLocation, TheCallingProgramsFile)
{
    IO::Location location;
    ASSERT_EQ(ACAPI_GetOwnLocation(&location), NoError);
    // The code calling here is linked into this test program.
    EXPECT_EQ(std::filesystem::path(location.ToPath()), std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_EQ(ACAPI_GetOwnLocation(nullptr), APIERR_BADPARS);
}
