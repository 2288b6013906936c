#include "platform/OsPlatform_base.h"

#include <fmt/format.h>

#include "core/EngineLogger.h"

std::string OsPlatform_base::getOsInfo()
{
    const OsVersion version = getOsVersion();
    return fmt::format("{} {}.{}", getOsName(), version.major, version.minor);
}

std::string OsPlatform_base::getOsInfoWithBuild()
{
    const OsVersion version = getOsVersion();
    return fmt::format("{} {}.{} - Build {}", getOsName(), version.major, version.minor, version.build);
}

void OsPlatform_base::enableHooks()
{
    installKeyboardHook();
    EngineLogger::instance()->info("enableHooks");
}

void OsPlatform_base::disableHooks()
{
    removeKeyboardHook();
    EngineLogger::instance()->info("disableHooks");
}
