// A whole RML document: loaded, styled, laid out and drawn.
#include "RmlHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rml::Context& context = fuzz::RmlContext();
    fuzz::ShowAndDiscard(context, context.LoadDocumentFromMemory(fuzz::Text(data, size)));
    return 0;
}
