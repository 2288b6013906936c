/*
 * Lists the key identifiers and modifier flags with their names, as static tables returned as
 * spans that stay valid for the whole program.
 */
#include "RmlUi/Core/Input.h"

namespace Rml::Input {

std::span<const KeyIdentifierName> GetKeyIdentifierNames()
{
// Each name is the identifier's own spelling without the KI_ prefix.
#define RMLUI_KEY_NAME(name) {#name, KI_##name},
    static constexpr KeyIdentifierName kNames[] = {RMLUI_KEY_IDENTIFIERS(RMLUI_KEY_NAME)};
#undef RMLUI_KEY_NAME
    return kNames;
}

std::span<const KeyModifierName> GetKeyModifierNames()
{
    static constexpr KeyModifierName kNames[] = {
        {"CTRL", KM_CTRL},         {"SHIFT", KM_SHIFT},     {"ALT", KM_ALT},
        {"META", KM_META},         {"CAPSLOCK", KM_CAPSLOCK}, {"NUMLOCK", KM_NUMLOCK},
        {"SCROLLLOCK", KM_SCROLLLOCK},
    };
    return kNames;
}

} // namespace Rml::Input
