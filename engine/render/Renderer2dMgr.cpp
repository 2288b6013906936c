/*
 * Sets up the 2D renderer, which needs nothing but a log line.
 */
#include "Renderer2dMgr.h"

#include "core/EngineLogger.h"

bool Renderer2dMgr::init()
{
    EngineLogger::instance()->info("[RenderServerMgr] Init Renderer2D successfully!");
    return true;
}
