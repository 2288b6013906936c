// Where the executable is and what it is called, however it was started.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "core/PathUtils.h"

namespace {

namespace fs = std::filesystem;

// Runs the probe with its "paths" command and expects exit status 0. The returned output holds the
// "dir=", "stem=" and "exe=" lines the checks look for.
std::string probePaths(const std::vector<std::string>& argv, const testsupport::ChildOptions& options = {})
{
    std::string output;
    EXPECT_EQ(testsupport::runCommand(argv, &output, options), 0) << output;
    return output;
}

TEST(PathUtils, ExeDirResolvesArgvZeroOrFallsBackToTheRealExecutable)
{
    const fs::path probe = CORE_PROBE;
    // canonical resolves links in the build path, because the probe reports the real executable's
    // folder.
    const std::string expected = "dir=" + fs::canonical(probe).parent_path().string() + "\n";
    testsupport::TempDir elsewhere;

    testsupport::ChildOptions fromElsewhere;
    fromElsewhere.workingDir = elsewhere.path().string();
    EXPECT_NE(probePaths({probe.string(), "paths"}, fromElsewhere).find(expected), std::string::npos);

    testsupport::ChildOptions relative;
    relative.workingDir = probe.parent_path().string();
    // A relative argv[0] must be resolved against the working directory, here the probe's own
    // folder.
    EXPECT_NE(probePaths({"./core_probe", "paths"}, relative).find(expected), std::string::npos);

    // Started by name through PATH: argv[0] names no file in the working directory.
    testsupport::ChildOptions throughPath = fromElsewhere;
    // The probe's folder comes first in PATH, and the working directory is elsewhere, so argv[0]
    // alone cannot find the file.
    throughPath.env["PATH"] = probe.parent_path().string() + ":/usr/bin:/bin";
    EXPECT_NE(probePaths({"core_probe", "paths"}, throughPath).find(expected), std::string::npos);
}

TEST(PathUtils, StemIsTheFileNameWithoutItsLastExtension)
{
    testsupport::TempDir dir;
    // Only the last extension goes: "my.probe.bin" keeps "my.probe", and dots in a parent folder's
    // name do not count.
    const std::pair<std::string, std::string> cases[] = {
        {"morrowpad", "morrowpad"},
        {"morrowpad.exe", "morrowpad"},
        {"my.probe.bin", "my.probe"},
        {"dir.with.dots/plain", "plain"},
    };
    for (const auto& [file, stem] : cases) {
        SCOPED_TRACE(file);
        const fs::path copy = dir / file;
        fs::create_directories(copy.parent_path());
        fs::copy_file(CORE_PROBE, copy);
        EXPECT_NE(probePaths({copy.string(), "paths"}).find("stem=" + stem + "\n"), std::string::npos);
    }
}

// The other system's 260-byte buffer would cut this path: the stem would be lost.
TEST(PathUtils, LongInstallPathIsNotCut)
{
    testsupport::TempDir dir;
    const fs::path probe = testsupport::installAtLongPath(dir, CORE_PROBE);
    // The length is checked first, so the test really exercises a path past 260 bytes.
    ASSERT_GT(probe.string().size(), 260u);
    const std::string output = probePaths({probe.string(), "paths"});
    EXPECT_NE(output.find("stem=core_probe\n"), std::string::npos) << output;
    EXPECT_NE(output.find("dir=" + probe.parent_path().string() + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("exe=" + probe.string() + "\n"), std::string::npos) << output;
}

TEST(PathUtils, InProcessAnswersWithoutArguments)
{
    // In-process answers are compared with the kernel's own link to the running executable.
    EXPECT_EQ(getExeStem(), fs::canonical("/proc/self/exe").stem().string());
    EXPECT_EQ(getExeDir(), fs::canonical("/proc/self/exe").parent_path().string());
}

} // namespace
