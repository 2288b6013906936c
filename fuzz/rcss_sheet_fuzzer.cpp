// An RCSS style sheet: parsed, then made the sheet of a document that is laid out and drawn.
#include <memory>

#include "RmlHarness.h"
#include "style/StyleSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto sheet = std::make_shared<Rml::StyleSheet>();
    Rml::ParseStyleSheet(fuzz::Text(data, size), "fuzz.rcss", *sheet);
    Rml::Context& context = fuzz::RmlContext();
    Rml::ElementDocument* document = fuzz::LoadSample(context);
    document->SetStyleSheet(std::move(sheet));
    fuzz::ShowAndDiscard(context, document);
    return 0;
}
