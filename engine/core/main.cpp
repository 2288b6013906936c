// The process entry: pre-stage, the start stages "BeforeInit" and "Init", the frame loop,
// shutdown and post-shutdown. Each stage calls one hook on each manager in a fixed order and
// stops at the first false; shutdown runs on every manager in every case. The exit status is
// not 0 when the start failed or the run lost data (ExitReport.h).
#include <cstdint>
#include <iostream>
#include <string>

#include <spdlog/spdlog.h>
#include <unistd.h>

#include "ArgParserMgr.h"
#include "BaseApp.h"
#include "ChannelMgr.h"
#include "ConfigMgr.h"
#include "CrashMgr_Win32.h"
#include "DebugMgr.h"
#include "EngineLogger.h"
#include "ExitReport.h"
#include "GuardMgr.h"
#include "PathUtils.h"
#include "RuntimeMgr.h"
#include "ShutdownSignal.h"
#include "platform/OsMgr.h"
#include "platform/TrayMgr.h"
#include "render/RendererServerMgr.h"

namespace {

bool runPreStage(int argc, char** argv)
{
    return RuntimeMgr::instance()->before_init()
        && RuntimeMgr::instance()->initArgs(argc, argv)
        && CrashMgr_Win32::instance()->before_init()
        && DebugMgr::instance()->before_init();
}

bool runBeforeInitStage(int argc, char** argv)
{
    return ArgParserMgr::instance()->checkArgs(argc, argv)
        && GuardMgr::instance()->before_init()
        && TrayMgr::instance()->before_init()
        && ChannelMgr::instance()->before_init()
        && ConfigMgr::instance()->before_init()
        && OsMgr::instance()->before_init()
        && RendererServerMgr::instance()->before_init()
        && BaseApp::instance()->before_init();
}

bool runInitStage()
{
    return GuardMgr::instance()->init()
        && ChannelMgr::instance()->init()
        && DebugMgr::instance()->init()
        && ConfigMgr::instance()->init()
        && OsMgr::instance()->init()
        && RendererServerMgr::instance()->init()
        && BaseApp::instance()->init()
        && TrayMgr::instance()->init();
}

// The stage's result decides the running flag, whatever a manager set during the stage.
void finishStage(const char* stage, bool status)
{
    BaseApp::instance()->setRunning(status);
    if (!status)
        EngineLogger::instance()->error("[CheckStage] Check stage {} failed. Status: {}.", stage, status);
}

void runFrameLoop()
{
    BaseApp* app = BaseApp::instance();
    std::int64_t previous = BaseApp::monotonicNow();
    while (app->isRunning()) {
        const std::int64_t now = BaseApp::monotonicNow();
        const float dt = static_cast<float>(now - previous) / 1'000'000'000.0f;
        app->markFrameStart();
        ChannelMgr::instance()->update(dt);
        app->pumpResponses();
        const bool realtime = app->shouldRunRealtime();
        OsMgr::instance()->processEvents(realtime);
        app->update(dt);
        RendererServerMgr::instance()->beginFrame();
        app->render();
        RendererServerMgr::instance()->endFrame();
        TrayMgr::instance()->update(dt);
        app->endFrame();
        if (ShutdownSignal::requested())
            app->setRunning(false);
        previous = now;
    }
}

void runShutdown()
{
    EngineLogger::instance()->info("[App] [main] Start shutdown...");
    BaseApp::instance()->shutdown();
    RendererServerMgr::instance()->shutdown();
    OsMgr::instance()->shutdown();
    ChannelMgr::instance()->shutdown();
    TrayMgr::instance()->shutdown();
    GuardMgr::instance()->shutdown();

    EngineLogger::instance()->info("[App] [main] Start post-shutdown...");
    BaseApp::instance()->post_shutdown();
    RendererServerMgr::instance()->post_shutdown();
    OsMgr::instance()->post_shutdown();
    ChannelMgr::instance()->post_shutdown();
    EngineLogger::instance()->info("[App] [main] All resources shutdown successfully!");
}

// Waits for Enter when someone can press it; a program started without a terminal goes on.
void pauseConsole()
{
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press Enter to continue . . ." << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char** argv)
{
    ShutdownSignal::install();
    const bool preStage = runPreStage(argc, argv);
    EngineLogger::instance()->info("[App] [main] Start application.");
    setProcessArgs(argc, argv);

    const bool beforeInit = preStage && runBeforeInitStage(argc, argv);
    finishStage("BeforeInit", beforeInit);
    const bool init = beforeInit && runInitStage();
    finishStage("Init", init);

    runFrameLoop();
    runShutdown();

    if (ConfigMgr::instance()->get_debug_pause())
        pauseConsole();
    const ExitReport::Outcome outcome = ExitReport::instance()->outcome(init);
    EngineLogger::instance()->info("[App] [main] Quit with code: {}", outcome.status);
    spdlog::shutdown();
    ExitReport::tell(outcome);
    return outcome.status;
}
