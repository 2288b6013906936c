/*
 * Starts the UI library once per process, with a silent log, a renderer that draws nothing, a
 * monospace font face and a 400x250 context. Each fuzz input then loads a document into this
 * shared context and has it shown and unloaded.
 */
#include "RmlHarness.h"

#include <MainPanel.h>

namespace fuzz {

namespace {

// Parse warnings are expected for nearly every input; printing them would be most of the work.
class QuietSystem : public Rml::SystemInterface {
public:
    bool LogMessage(Rml::Log::Type, const Rml::String&) override { return true; }
};

constexpr const char* kSample = R"(<rml><head><style>
body { font-family: Consolas; font-size: 14px; }
#row { display: flex; }
#row div { flex: 1 1 auto; }
#scroll { overflow: auto; height: 40px; }
</style></head><body>
<div id="row"><div class="a">one</div><div class="b">two two</div></div>
<p id="target">text <span>inline</span> more<br/>line</p>
<div id="scroll">scroll<br/>scroll<br/>scroll</div>
</body></rml>)";

} // namespace

Rml::Context& RmlContext()
{
    // These are static so that they outlive the context that uses them.
    static QuietSystem system;
    static testpanel::NullRenderInterface render;
    // The lambda runs once. The interfaces must be set before Initialise.
    static Rml::Context* context = [] {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&render);
        Rml::Initialise();
        Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf");
        return Rml::CreateContext("fuzz", {400, 250});
    }();
    return *context;
}

Rml::ElementDocument* LoadSample(Rml::Context& context)
{
    return context.LoadDocumentFromMemory(kSample);
}

void ShowAndDiscard(Rml::Context& context, Rml::ElementDocument* document)
{
    // A document that failed to load arrives here as null.
    if (!document)
        return;
    document->Show();
    context.Update();
    context.Render();
    context.UnloadDocument(document);
    // The library frees an unloaded document only on the next Update, so this call stops documents
    // from piling up across inputs.
    context.Update();
}

} // namespace fuzz
