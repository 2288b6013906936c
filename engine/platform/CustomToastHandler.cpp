/*
 * Answers the toast library's callbacks by logging each event: a typed reply, an action click, a
 * plain click, a dismissal with its reason, or a failure to show the toast. Nothing is done beyond
 * logging, and all lines are info except the failure, which is a warning.
 */
#include "platform/CustomToastHandler.h"

#include "core/EngineLogger.h"
#include "core/StringUtils.h"

void CustomToastHandler::toastActivated(std::wstring response) const
{
    // The reply arrives as wide text and is narrowed before it is logged.
    EngineLogger::instance()->info("[CustomToastHandler] The user replied with: {}", toNarrow(response));
}

void CustomToastHandler::toastActivated(int actionIndex) const
{
    EngineLogger::instance()->info("[CustomToastHandler] The user clicked on action #{}", actionIndex);
}

void CustomToastHandler::toastActivated() const
{
    EngineLogger::instance()->info("[CustomToastHandler] The user clicked in this toast");
}

void CustomToastHandler::toastDismissed(WinToastDismissalReason state) const
{
    switch (state) {
    case UserCanceled:
        EngineLogger::instance()->info("[CustomToastHandler] The user dismissed this toast");
        break;
    case ApplicationHidden:
        EngineLogger::instance()->info("[CustomToastHandler] The application hid the toast using ToastNotifier.hide()");
        break;
    case TimedOut:
        EngineLogger::instance()->info("[CustomToastHandler] The toast has timed out");
        break;
    // Any reason other than the three named ones is logged as "not activated".
    default:
        EngineLogger::instance()->info("[CustomToastHandler] Toast not activated");
        break;
    }
}

void CustomToastHandler::toastFailed() const
{
    EngineLogger::instance()->warn("[CustomToastHandler] Error showing current toast");
}
