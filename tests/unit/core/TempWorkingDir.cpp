// Every core test binary runs in a fresh working directory of its own: the engine writes
// logs/ and reads config/ relative to it.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

class TempWorkingDir : public ::testing::Environment {
public:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        dir_ = std::make_unique<testsupport::TempDir>();
        std::filesystem::current_path(dir_->path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        dir_.reset();
    }

private:
    std::filesystem::path previous_;
    std::unique_ptr<testsupport::TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TempWorkingDir);

} // namespace
