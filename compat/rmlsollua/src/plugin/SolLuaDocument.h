#pragma once
// The document class of every document loaded while the bindings are active: it owns a Lua
// environment whose look-ups fall back to the globals, in which the document's script files and
// its listeners run.
#include <RmlUi/Core/ElementDocument.h>
#include <sol/sol.hpp>

#include "plugin/SolLuaPlugin.h"

namespace Rml::SolLua {

class SolLuaDocument : public ElementDocument, public ReferenceHolder {
public:
    explicit SolLuaDocument(lua_State* L);
    ~SolLuaDocument() override;

    // Lua written inside a document never runs.
    void LoadInlineScript(const String& content, const String& source_path, int source_line) override;
    // The file is read straight from the file system and run in the document's environment.
    void LoadExternalScript(const String& source_path) override;

    // Empty once the references are released.
    const sol::table& GetEnvironment() const { return environment_; }
    void ReleaseReferences() override;

private:
    sol::table environment_;
};

// Makes env the environment of the function fn; false when fn is not a Lua or C function or
// either reference is empty.
bool SetFunctionEnvironment(const sol::reference& fn, const sol::reference& env);
// The same for the function at index of L's stack.
bool SetFunctionEnvironment(lua_State* L, int index, const sol::reference& env);

} // namespace Rml::SolLua
