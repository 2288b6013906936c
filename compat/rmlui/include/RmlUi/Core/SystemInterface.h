#pragma once
// What the library asks of the host system: time, logging, paths, cursors and the clipboard.
#include "Log.h"
#include "Types.h"

namespace Rml {

class SystemInterface {
public:
    virtual ~SystemInterface() = default;

    // Seconds since an arbitrary start; the default counts from the first call.
    virtual double GetElapsedTime();
    // Default: the input unchanged, 0 substitutions.
    virtual int TranslateString(String& translated, const String& input);
    // Default: "/x" loses its slash, "C:..." stays as given, anything else is joined to the
    // directory of document_path with ".." resolved.
    virtual void JoinPath(String& translated_path, const String& document_path, const String& path);
    // Default: the message on stderr; returns true.
    virtual bool LogMessage(Log::Type type, const String& message);
    virtual void SetMouseCursor(const String& cursor_name);
    virtual void SetClipboardText(const String& text);
    virtual void GetClipboardText(String& text);
    virtual void ActivateKeyboard(Vector2f caret_position, float line_height);
    virtual void DeactivateKeyboard();
};

} // namespace Rml
