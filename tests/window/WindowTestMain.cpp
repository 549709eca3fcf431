#include "WindowDriver.h"
#include "forms/Forms.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// GTK, GLib and D-Bus keep caches for the life of the process, which a leak check would report
// as leaks; the tests without a window check for leaks.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif
#endif

namespace
{

// A warning or a critical warning of the toolkit means that something asked of it did not
// hold: the test in which it came fails, whatever the test itself checked.
class ToolkitComplaintsFail final : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override
    {
        EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "") << "the toolkit complained";
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // From here on what the toolkit complains of is kept; what comes while the application
    // starts fails the first test.
    WindowDriver::TakeToolkitComplaints();
    Application->Initialize();
    testing::UnitTest::GetInstance()->listeners().Append(new ToolkitComplaintsFail);
    return RUN_ALL_TESTS();
}
