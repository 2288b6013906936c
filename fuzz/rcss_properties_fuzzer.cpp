// Declarations set one by one and as an inline style on the elements of a document that is laid
// out and drawn. A NUL byte separates the property name from its value.
#include <algorithm>

#include "RmlHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* split = std::find(data, data + size, 0);
    const std::string name = fuzz::Text(data, static_cast<std::size_t>(split - data));
    const std::string value = split == data + size ? "" : fuzz::Text(split + 1, static_cast<std::size_t>(data + size - split - 1));
    Rml::Context& context = fuzz::RmlContext();
    Rml::ElementDocument* document = fuzz::LoadSample(context);
    document->GetElementById("row")->SetProperty(name, value);
    document->GetElementById("target")->SetProperty(name, value);
    document->GetElementById("scroll")->SetAttribute("style", fuzz::Text(data, size));
    fuzz::ShowAndDiscard(context, document);
    return 0;
}
