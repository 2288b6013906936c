// Documents: an element with its own lifecycle calls.
#include <string>

#include "bind/Bind.h"
#include "bind/Handles.h"
#include "plugin/ListenerAnchors.h"

namespace Rml::SolLua {

void BindDocument(sol::state_view lua)
{
    // Document lists Element as its base, so every element method and property also works on a
    // document handle.
    HiddenTypes(lua).new_usertype<DocumentHandle>("Document", sol::no_constructor,
        sol::base_classes, sol::bases<ElementHandle>(),
        "Show", [](DocumentHandle& self) { self.Document().Show(); },
        "Hide", [](DocumentHandle& self) { self.Document().Hide(); },
        // A closed document is no longer kept by its context: only handles keep its listeners' values.
        "Close", [](DocumentHandle& self, sol::this_state L) {
            self.Document().Close();
            // Runs after Close so that the anchors match the document no longer being held by its
            // context.
            ListenerAnchors::AfterMove(L, self.element.get());
        },
        "UpdateDocument", [](DocumentHandle& self) { self.Document().UpdateDocument(); },
        "ReloadStyleSheet", [](DocumentHandle& self) { self.Document().ReloadStyleSheet(); },
        "title", sol::property(
            [](DocumentHandle& self) { return self.Document().GetTitle(); },
            [](DocumentHandle& self, const std::string& title) { self.Document().SetTitle(title); }),
        "url", sol::readonly_property([](DocumentHandle& self) { return self.Document().GetSourceURL(); }),
        "context", sol::readonly_property([](DocumentHandle& self, sol::this_state L) {
            // The context comes from the document itself, so scripts reach it through the same
            // checked Context bindings.
            return ContextObject(L, self.Document().GetDocumentContext());
        }));
}

} // namespace Rml::SolLua
