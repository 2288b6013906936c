// main() of test binaries that need an X display: one fresh server for the whole binary,
// started before the first test so that every library sees DISPLAY from the start.
#include <gtest/gtest.h>

#include "XServer.h"

namespace {

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
#ifdef MORROWPAD_TEST_WINDOW_MANAGER
        server_ = std::make_unique<testsupport::XServer>(testsupport::XServerOptions{.windowManager = true});
#else
        server_ = std::make_unique<testsupport::XServer>();
#endif
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<testsupport::XServer> server_;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);
    return RUN_ALL_TESTS();
}
