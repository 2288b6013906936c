// RML set as an element's content into a styled document, as the panel sets entry texts.
#include "RmlHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rml::Context& context = fuzz::RmlContext();
    Rml::ElementDocument* document = fuzz::LoadSample(context);
    document->GetElementById("target")->SetInnerRML(fuzz::Text(data, size));
    fuzz::ShowAndDiscard(context, document);
    return 0;
}
