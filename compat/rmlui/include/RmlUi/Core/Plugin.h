#pragma once
// A host extension that the library tells when it shuts down, so that whatever the extension
// keeps for the library (script references, for example) goes before the host tears down.
namespace Rml {

class Plugin {
public:
    virtual ~Plugin() = default;

    // Called by Shutdown once every context is gone; the library forgets the plugin afterwards.
    virtual void OnShutdown() {}
};

} // namespace Rml
