#pragma once
// Helpers for driving the UI library's input: a clock the test sets, listeners that record
// what reaches them, and a small document loaded from RML text.
#include <RmlUi/Core.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainPanel.h"

namespace testinput {

// Time stands still until the test moves it; cursor changes are recorded.
class TestSystemInterface : public Rml::SystemInterface {
public:
    double GetElapsedTime() override { return now; }
    void SetMouseCursor(const std::string& cursor_name) override { cursors.push_back(cursor_name); }

    double now = 100.0;
    std::vector<std::string> cursors;
};

// Runs a function for every event and counts its registrations.
class TestListener : public Rml::EventListener {
public:
    explicit TestListener(std::function<void(Rml::Event&)> on_event = {}) : on_event_(std::move(on_event)) {}
    void ProcessEvent(Rml::Event& event) override
    {
        ++calls;
        if (on_event_)
            on_event_(event);
    }
    void OnAttach(Rml::Element*) override { ++attached; }
    void OnDetach(Rml::Element*) override { ++detached; }

    int calls = 0;
    int attached = 0;
    int detached = 0;

private:
    std::function<void(Rml::Event&)> on_event_;
};

struct SeenEvent {
    std::string type;
    std::string current; // id of the element whose listener ran, or its tag
    std::string target;
    Rml::EventPhase phase;
    int mouse_x;
    int mouse_y;
};

std::string Name(const Rml::Element* element);

// Records every event of the listened types, in the order listeners ran, and owns the test's
// listeners. Elements call their listeners until they are destroyed, so a log must outlive
// the library's shutdown: declare it before the document or panel.
class EventLog {
public:
    void Listen(Rml::Element* element, const std::string& type, bool in_capture_phase = false);
    TestListener& Listener(std::function<void(Rml::Event&)> on_event = {});
    // "type@current" for each event.
    std::vector<std::string> Summary() const;

    std::vector<SeenEvent> events;

private:
    std::vector<std::unique_ptr<TestListener>> listeners_;
};

// A fresh library with one 400 x 300 context holding this document, shown.
class TestDocument {
public:
    explicit TestDocument(const std::string& rml, Rml::SystemInterface* system_interface = nullptr);
    ~TestDocument();

    Rml::Element* Get(const std::string& id) const { return document->GetElementById(id); }

    testpanel::NullRenderInterface render_interface;
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

// The centre of the element's border box, in whole context pixels.
Rml::Vector2i Centre(Rml::Element* element);

} // namespace testinput
