// Runs the tests of the main panel (panel/*_test.lua) on the engine's script host with its user
// interface, as the program has them: the primary window on a private X server, the UI library
// with its Lua bindings, zos, zdb and the application's modules from the embedded package, a
// fresh working directory (and data file) per start, and the real clipboard. What the scripts
// cannot see of the document (pseudo-classes, inline properties, which elements are still
// alive) the runner reads from the library and hands over through the global table "harness".
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <RmlUi/Core.h>
#include <RmlUi/Core/ElementText.h>
#include <sol/sol.hpp>

#include "LuaTestFiles.h"
#include "PlatformSession.h"
#include "TempDir.h"
#include "Xclip.h"
#include "gui/GuiSystemMgr.h"
#include "scripting/LuaScriptMgr.h"

namespace {

using luatest::LuaTest;

// The inline properties an entry may carry: every box and colour property of the style sheet.
const char* const kInlineProperties[] = {
    "display", "visibility", "width", "height", "min-height", "max-height",
    "margin-top", "margin-right", "margin-bottom", "margin-left",
    "padding-top", "padding-right", "padding-bottom", "padding-left",
    "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
    "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
    "border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius", "border-bottom-left-radius",
    "background-color", "color",
};

sol::state& lua()
{
    return *LuaScriptMgr::instance()->get_lua_state();
}

Rml::Element* listElement()
{
    Rml::Context* context = GuiSystemMgr::instance()->getContext();
    for (int i = 0; context && i < context->GetNumDocuments(); ++i)
        if (Rml::Element* list = context->GetDocument(i)->GetElementById("clip-area-id"))
            return list;
    return nullptr;
}

// One line per element of the subtree, depth first: tag, id, classes, pseudo-classes, inline
// properties and, for text, the text.
void describe(Rml::Element* element, int depth, std::string& out)
{
    out.append(std::string(size_t(depth) * 2, ' ')).append(element->GetTagName());
    if (!element->GetId().empty())
        out += "#" + element->GetId();
    for (const std::string& name : element->GetClassList())
        out += "." + name;
    for (const std::string& name : element->GetActivePseudoClasses())
        out += ":" + name;
    for (const char* name : kInlineProperties)
        if (const Rml::Property* property = element->GetLocalProperty(name))
            out += std::string(" ") + name + "=" + property->ToString();
    if (auto* text = dynamic_cast<Rml::ElementText*>(element))
        out += " \"" + text->GetText() + "\"";
    out += "\n";
    for (int i = 0; i < element->GetNumChildren(); ++i)
        describe(element->GetChild(i), depth + 1, out);
}

class PanelHost : public ::testing::TestWithParam<LuaTest> {
protected:
    static void SetUpTestSuite()
    {
        if (started)
            return;
        home = std::make_unique<testsupport::TempDir>();
        std::filesystem::current_path(home->path());
        home->write("entry.lua", "return { load_config = function() return {} end, init = function() return true end,\n"
                                 "  update = function() end, shutdown = function() end,\n"
                                 "  on_keyboard_hook = function() return false end }\n");
        ASSERT_TRUE(platformtest::startOsMgr("[app]\nwidth = 300\nheight = 450\n[script]\nentry = \"entry.lua\"\n"));
        ASSERT_TRUE(LuaScriptMgr::instance()->before_init());
        ASSERT_TRUE(GuiSystemMgr::instance()->init());
        // The application's modules come from the embedded package, the tests' own (and the script
        // host tests' helpers) from their folders.
        ASSERT_TRUE(lua().safe_script("table.insert(package.loaders, 1, function(name)\n"
                                      "  local path = package.searchpath(name, '" LUA_TEST_DIR "/?.lua;" LUA_CHECK_DIR "/?.lua;" LUA_CHECK_DIR "/host/?.lua')\n"
                                      "  return path and assert(loadfile(path)) or ('no test file for ' .. name)\n"
                                      "end)\n").valid());
        bindHarness();
        started = true;
    }

    void SetUp() override
    {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
    }

    void TearDown() override
    {
        lua().safe_script("if harness.stop then harness.stop() end");
        std::filesystem::current_path(home->path());
        work.reset();
    }

    static void bindHarness()
    {
        sol::table harness = lua().create_named_table("harness");
        // A fresh working directory: the program's data/ goes there.
        harness.set_function("fresh_dir", [] {
            work = std::make_unique<testsupport::TempDir>();
            std::filesystem::current_path(work->path());
        });
        // Another program copies text.
        harness.set_function("copy", [](const std::string& text) { return testsupport::copyWithXclip(text); });
        // Runs frames until condition() holds; false after ten seconds.
        harness.set_function("pump_until", [](sol::protected_function condition) {
            return platformtest::pumpUntil(
                [&] {
                    auto result = condition();
                    return result.valid() && result.get<bool>();
                },
                std::chrono::seconds(10));
        });
        // The list's entries as the library holds them, one text per entry.
        harness.set_function("entries", [] {
            sol::table entries = lua().create_table();
            if (Rml::Element* list = listElement()) {
                for (int i = 0; i < list->GetNumChildren(); ++i) {
                    std::string text;
                    describe(list->GetChild(i), 0, text);
                    entries.set(i + 1, text);
                }
            }
            return entries;
        });
        // How many of the list's entries the window shows, wholly or in part, as the library lays
        // them out: those that meet the part of the list its scrolling ancestors and the window
        // leave in view.
        harness.set_function("entries_on_screen", [] {
            Rml::Element* list = listElement();
            if (!list)
                return 0;
            float top = 0;
            float bottom = static_cast<float>(GuiSystemMgr::instance()->getContext()->GetDimensions().y);
            for (Rml::Element* box = list; box; box = box->GetParentNode()) {
                const float boxTop = box->GetAbsoluteOffset(Rml::BoxArea::Padding).y;
                top = std::max(top, boxTop);
                bottom = std::min(bottom, boxTop + box->GetClientHeight());
            }
            int shown = 0;
            for (int i = 0; i < list->GetNumChildren(); ++i) {
                Rml::Element* entry = list->GetChild(i);
                const float entryTop = entry->GetAbsoluteTop();
                shown += entryTop < bottom && entryTop + entry->GetOffsetHeight() > top ? 1 : 0;
            }
            return shown;
        });
        // The pointer's event of the given type on the text of the entry at the 0-based position,
        // dispatched as the library dispatches input; false when there is no such entry.
        harness.set_function("pointer_event", [](int position, const std::string& type) {
            Rml::Element* list = listElement();
            if (!list || position < 0 || position >= list->GetNumChildren())
                return false;
            // The entry holds its text area, which holds the text's box between two others.
            Rml::Element* area = list->GetChild(position)->GetChild(0);
            Rml::Element* text = area ? area->GetChild(1) : nullptr;
            if (!text || text->GetId() != "clip-item-text-id")
                return false;
            text->DispatchEvent(type, {{"button", Rml::Variant(0)}});
            return true;
        });
        // Remembers every element of the list's entries as they are now...
        harness.set_function("watch_entries", [] {
            Rml::Element* list = listElement();
            std::vector<Rml::Element*> pending;
            for (int i = 0; list && i < list->GetNumChildren(); ++i)
                pending.push_back(list->GetChild(i));
            while (!pending.empty()) {
                Rml::Element* element = pending.back();
                pending.pop_back();
                watched.push_back(element->weak_from_this());
                for (int i = 0; i < element->GetNumChildren(true); ++i)
                    pending.push_back(element->GetChild(i));
            }
        });
        // ...and tells how many of those remembered are still alive.
        harness.set_function("watched_alive", [] {
            return std::count_if(watched.begin(), watched.end(), [](const auto& element) { return !element.expired(); });
        });
        harness.set_function("forget_watched", [] { watched.clear(); });
    }

    std::string run(const LuaTest& test)
    {
        const std::string file = std::string(LUA_TEST_DIR) + "/" + test.file + ".lua";
        auto result = lua().safe_script("return xpcall(dofile('" + file + "')." + test.name + ", debug.traceback)");
        if (!result.valid())
            return result.get<std::string>();
        if (result.get<bool>(0))
            return {};
        return result.get<std::string>(1);
    }

    static inline bool started = false;
    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<testsupport::TempDir> work;
    static inline std::vector<std::weak_ptr<Rml::Element>> watched;
};

TEST_P(PanelHost, Passes)
{
    EXPECT_EQ(run(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Lua, PanelHost, ::testing::ValuesIn(luatest::testsIn(LUA_TEST_DIR)), luatest::testName);

} // namespace
