/*
 * Decides at Init whether this start may go on. The mutex is made lazily from the script
 * configuration's guard_id. When another process owns it, a refusal is recorded in ExitReport and
 * Init fails; shutdown releases the mutex.
 */
#include "GuardMgr.h"

#include <fmt/ostream.h>

#include "EngineLogger.h"
#include "ExitReport.h"
#include "ScriptConfiguration.h"

namespace {

constexpr const char* mutexNamePrefix = "mp.";

// Any value that is not a JSON string counts as no id.
std::string guardId(const nlohmann::json& scriptConfiguration)
{
    if (!scriptConfiguration.is_object() || !scriptConfiguration.contains("guard_id"))
        return {};
    const nlohmann::json& id = scriptConfiguration["guard_id"];
    if (!id.is_string()) {
        EngineLogger::instance()->error("[Guard] guard_id is not a string but {}; no guard.", id.type_name());
        return {};
    }
    return id.get<std::string>();
}

} // namespace

bool GuardMgr::init()
{
    if (!isAnotherInstanceRunning())
        return true;
    ExitReport::instance()->alreadyRunning();
    return false;
}

void GuardMgr::shutdown()
{
    if (!mutex)
        return;
    mutex->unlock();
    mutex.reset();
}

void GuardMgr::createMutex()
{
    createMutex(currentScriptConfiguration());
}

void GuardMgr::createMutex(const nlohmann::json& scriptConfiguration)
{
    const std::string id = guardId(scriptConfiguration);
    // An empty guard_id string counts the same as a missing one.
    if (id.empty())
        return;
    // For example, guard_id "editor" names the mutex "mp.editor". A second call replaces the mutex
    // held before.
    mutex = std::make_unique<NamedMutex>(mutexNamePrefix + id);
}

bool GuardMgr::isAnotherInstanceRunning()
{
    if (!mutex)
        createMutex();
    if (!mutex)
        return false;
    const auto result = mutex->tryLock();
    // A failed wait is logged, and the start goes on as if no other instance ran.
    if (const auto* error = std::get_if<std::error_code>(&result)) {
        EngineLogger::instance()->error("[Guard] error: {}", fmt::streamed(*error));
        return false;
    }
    if (std::get<bool>(result)) {
        EngineLogger::instance()->debug("[Guard] already exist one instance.");
        return true;
    }
    return false;
}
