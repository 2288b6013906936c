// Events through the tree: phases and their order, stopping, default actions, listeners that
// change the tree or the listener lists while an event travels, event types, and the hooks
// that turn attributes and the document lifecycle into events.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"

using testinput::EventLog;
using testinput::Name;
using testinput::TestDocument;
using testinput::TestListener;

namespace {

// `sibling` sits beside `middle`, so it is never on the path of an event sent to `inner`.
const char* const kNested = R"(<rml><body>
    <div id="outer"><div id="middle"><div id="inner"></div></div><div id="sibling"></div></div>
</body></rml>)";

char PhaseLetter(Rml::EventPhase phase)
{
    switch (phase) {
    case Rml::EventPhase::Capture: return 'C';
    case Rml::EventPhase::Target: return 'T';
    case Rml::EventPhase::Bubble: return 'B';
    // Any other phase is shown as '?'.
    default: return '?';
    }
}

// "current:phase" for each call, in order.
std::vector<std::string> Trace(const EventLog& log)
{
    std::vector<std::string> trace;
    for (const auto& event : log.events)
        trace.push_back(event.current + ":" + PhaseLetter(event.phase));
    return trace;
}

class Dispatch : public ::testing::Test {
protected:
    // Capture and bubble listeners for `type` on the document and each nested element.
    void ListenEverywhere(const std::string& type)
    {
        for (const char* id : {"#document", "outer", "middle", "inner"}) {
            log.Listen(doc.Get(id), type, true);
            log.Listen(doc.Get(id), type, false);
        }
    }

    // `log` is declared before `doc`, so the document is destroyed first, while the listeners in
    // the log still exist.
    EventLog log;
    TestDocument doc{kNested};
};

TEST_F(Dispatch, CaptureRunsFromTheRootDownThenTheTargetThenBubblingRunsUpward)
{
    // Each element gets a capture and a bubble listener. At the target both run in the Target
    // phase, which is why "inner:T" appears twice. "#document" resolves to the body.
    ListenEverywhere("click");
    EXPECT_TRUE(doc.Get("inner")->DispatchEvent("click", {}));
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"body:C", "outer:C", "middle:C", "inner:T", "inner:T", "middle:B",
                                                    "outer:B", "body:B"}));
    for (const auto& event : log.events)
        EXPECT_EQ(event.target, "inner");
}

TEST_F(Dispatch, ATypeThatDoesNotBubbleStopsAtItsTarget)
{
    // Registered with bubbling off, so no Bubble entries follow the target.
    Rml::RegisterEventType("ping", true, false);
    ListenEverywhere("ping");
    doc.Get("inner")->DispatchEvent("ping", {});
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"body:C", "outer:C", "middle:C", "inner:T", "inner:T"}));
}

struct StopCase {
    const char* name;
    std::string stop_at; // "current:phase" of the first listener there, which stops the event
    bool immediate;
    std::vector<std::string> expected;
};

class Stopping : public Dispatch, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, EndsTheEventAtTheNextElementOrAtOnce)
{
    const StopCase& stop = GetParam();
    bool stopped = false;
    // Stops once, the first time the event reaches `stop_at`. The `stopped` flag keeps it from
    // acting again.
    TestListener& stopper = log.Listener([&](Rml::Event& event) {
        if (stopped || Name(event.GetCurrentElement()) + ":" + PhaseLetter(event.GetPhase()) != stop.stop_at)
            return;
        stopped = true;
        stop.immediate ? event.StopImmediatePropagation() : event.StopPropagation();
    });
    // Added first, so the stopper runs before the recording listeners of its element.
    for (const char* id : {"#document", "outer", "middle", "inner"}) {
        doc.Get(id)->AddEventListener("mousedown", &stopper, true);
        doc.Get(id)->AddEventListener("mousedown", &stopper, false);
    }
    ListenEverywhere("mousedown");

    // DispatchEvent returns false when the event was stopped.
    EXPECT_FALSE(doc.Get("inner")->DispatchEvent("mousedown", {{"button", 0}}));
    EXPECT_EQ(Trace(log), stop.expected) << stop.name;
    // A stopped mousedown leaves out its default action.
    EXPECT_FALSE(doc.Get("inner")->IsPseudoClassSet("active"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stopping,
    ::testing::Values(StopCase{"in capture", "outer:C", false, {"body:C", "outer:C"}},
                      StopCase{"at the target, same element still runs", "inner:T", false, {"body:C", "outer:C", "middle:C", "inner:T", "inner:T"}},
                      StopCase{"at the target, immediately", "inner:T", true, {"body:C", "outer:C", "middle:C"}},
                      StopCase{"while bubbling", "middle:B", false, {"body:C", "outer:C", "middle:C", "inner:T", "inner:T", "middle:B"}}),
    [](const auto& case_info) { return std::to_string(case_info.index); });

TEST_F(Dispatch, DefaultActionsRunOnlyForAnEventNobodyStopped)
{
    // Not stopped, so the dispatch returns true and the mousedown default action runs.
    EXPECT_TRUE(doc.Get("inner")->DispatchEvent("mousedown", {{"button", 0}}));
    // :active goes to the target and every ancestor.
    for (const char* id : {"inner", "middle", "outer", "#document"})
        EXPECT_TRUE(doc.Get(id)->IsPseudoClassSet("active")) << id;
    EXPECT_FALSE(doc.Get("sibling")->IsPseudoClassSet("active"));
}

TEST_F(Dispatch, AnEventListenersMayNotInterruptRunsToTheEnd)
{
    ListenEverywhere("dragstart");
    TestListener& stopper = log.Listener([](Rml::Event& event) { event.StopImmediatePropagation(); });
    doc.Get("outer")->AddEventListener("dragstart", &stopper, true);
    // Listed as not interruptible: the stopper at "outer" capture changes nothing. All 8 recording
    // calls happen and the dispatch returns true.
    EXPECT_TRUE(doc.Get("inner")->DispatchEvent("dragstart", {}));
    EXPECT_EQ(log.events.size(), 8u);
}

// Owns itself and deletes itself when its registration ends, as script-made listeners do.
class SelfOwnedListener : public Rml::EventListener {
public:
    explicit SelfOwnedListener(int& deleted) : deleted_(deleted) {}
    ~SelfOwnedListener() override { ++deleted_; }
    void ProcessEvent(Rml::Event& event) override
    {
        ++calls;
        // Removing its own registration ends it, and OnDetach then deletes the object. The test
        // expects exactly one deletion.
        event.GetCurrentElement()->RemoveEventListener("click", this);
    }
    void OnDetach(Rml::Element*) override { delete this; }
    int calls = 0;

private:
    int& deleted_;
};

TEST_F(Dispatch, ListenersMayRemoveThemselvesAndOthersWhileTheEventTravels)
{
    Rml::Element* middle = doc.Get("middle");
    Rml::Element* outer = doc.Get("outer");
    TestListener& later = log.Listener();
    TestListener& added_meanwhile = log.Listener();
    TestListener* remover = nullptr;
    // On `middle`, this removes itself, takes `later` off `outer` before the bubbling event gets
    // there, and adds `added_meanwhile` to `outer`.
    remover = &log.Listener([&](Rml::Event& event) {
        event.GetCurrentElement()->RemoveEventListener("click", remover);
        outer->RemoveEventListener("click", &later);
        outer->AddEventListener("click", &added_meanwhile);
    });
    int deleted = 0;
    // Ownership of this listener passes to the listener itself, through OnDetach.
    middle->AddEventListener("click", new SelfOwnedListener(deleted));
    middle->AddEventListener("click", remover);
    outer->AddEventListener("click", &later);

    doc.Get("inner")->DispatchEvent("click", {});
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(remover->calls, 1);
    EXPECT_EQ(remover->detached, 1);
    EXPECT_EQ(later.calls, 0) << "removed before the event reached it";
    EXPECT_EQ(later.detached, 1);
    EXPECT_EQ(added_meanwhile.calls, 0) << "added after the event started";

    // On the second dispatch the remover is gone, and `added_meanwhile`, now registered, runs
    // once.
    doc.Get("inner")->DispatchEvent("click", {});
    EXPECT_EQ(remover->calls, 1);
    EXPECT_EQ(added_meanwhile.calls, 1);
}

TEST_F(Dispatch, AnElementRemovedAndReleasedWhileTheEventTravelsStaysOnItsPath)
{
    Rml::Element* outer = doc.Get("outer");
    TestListener& on_middle = log.Listener();
    doc.Get("middle")->AddEventListener("click", &on_middle);
    // Takes "middle" (and "inner" with it) out of the document and drops it.
    TestListener& remover = log.Listener([&](Rml::Event&) { outer->RemoveChild(doc.Get("middle")); });
    doc.Get("inner")->AddEventListener("click", &remover);
    log.Listen(outer, "click");
    log.Listen(doc.document, "click");

    doc.Get("inner")->DispatchEvent("click", {});
    EXPECT_EQ(on_middle.calls, 1);
    // After removal the event still bubbles through `middle` and on to `outer` and the body, so
    // the path set at dispatch is kept.
    EXPECT_EQ(log.Summary(), (std::vector<std::string>{"click@outer", "click@body"}));
    EXPECT_EQ(doc.Get("middle"), nullptr);
    // Released once the event was done with it.
    EXPECT_EQ(on_middle.detached, 1);
    EXPECT_EQ(remover.detached, 1);
}

TEST_F(Dispatch, RegistrationsAreCountedPerEventAndPhaseAndEndWithTheElement)
{
    // Registrations are counted per event and phase: two bubble "click" adds count once. Added
    // here, that gives 3 attachments: click bubble, click capture and mouseup.
    TestListener listener;
    Rml::ElementPtr element = Rml::Factory::InstanceElement("div");
    element->AddEventListener("click", &listener);
    element->AddEventListener("click", &listener);
    element->AddEventListener("click", &listener, true);
    element->AddEventListener("mouseup", &listener);
    EXPECT_EQ(listener.attached, 3);
    element->RemoveEventListener("click", &listener, true);
    // Only the first capture removal detaches anything. Removing from an unknown event does
    // nothing.
    element->RemoveEventListener("click", &listener, true);
    element->RemoveEventListener("no-such-event", &listener);
    EXPECT_EQ(listener.detached, 1);

    element->DispatchEvent("click", {});
    EXPECT_EQ(listener.calls, 1) << "added twice in one phase, called once";
    // Destroying the element ends its two remaining registrations, bringing the detached count to
    // 3.
    element.reset();
    EXPECT_EQ(listener.detached, 3);
}

TEST_F(Dispatch, RegisteredTypesKeepTheirIdAndTakeNewFlags)
{
    const Rml::EventId id = Rml::RegisterEventType("ping", true, true);
    EXPECT_GE(int(id), int(Rml::EventId::FirstCustomId));
    // Registering the name again returns the same id but applies the new flags: no bubbling and no
    // interruption. An empty name gives Invalid.
    EXPECT_EQ(Rml::RegisterEventType("ping", false, false, Rml::DefaultActionPhase::Target), id);
    EXPECT_EQ(Rml::RegisterEventType("", true, true), Rml::EventId::Invalid);

    ListenEverywhere("ping");
    TestListener& stopper = log.Listener([](Rml::Event& event) { event.StopPropagation(); });
    doc.Get("outer")->AddEventListener("ping", &stopper, true);
    EXPECT_TRUE(doc.Get("inner")->DispatchEvent(id, {})) << "no longer interruptible";
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"body:C", "outer:C", "middle:C", "inner:T", "inner:T"}));

    // A type first met in a dispatch by name bubbles and may be stopped.
    log.events.clear();
    ListenEverywhere("pong");
    doc.Get("outer")->AddEventListener("pong", &stopper, false);
    // "pong" was never registered. Dispatched by name, it bubbles and can be stopped. The stopper
    // was added after the recording listener on `outer`, so the last logged call is outer's bubble
    // call.
    EXPECT_FALSE(doc.Get("inner")->DispatchEvent("pong", {}));
    EXPECT_EQ(log.events.back().current, "outer");
    EXPECT_EQ(log.events.back().phase, Rml::EventPhase::Bubble);
}

TEST(EventTypes, TheLibrarysOwnTypesComeBackAfterShutdown)
{
    Rml::Initialise();
    const Rml::EventId first = Rml::RegisterEventType("custom", true, true);
    Rml::RegisterEventType("click", false, false);
    Rml::Shutdown();

    EventLog log;
    TestDocument doc{kNested};
    // After Shutdown, "custom" gets the same id back, and "click" is again bubbling and
    // interruptible: the stopper on `inner` keeps it from `outer`, and the dispatch returns false.
    EXPECT_EQ(Rml::RegisterEventType("custom", true, true), first);
    TestListener& stopper = log.Listener([](Rml::Event& event) { event.StopPropagation(); });
    TestListener& on_outer = log.Listener();
    doc.Get("inner")->AddEventListener("click", &stopper);
    doc.Get("outer")->AddEventListener("click", &on_outer);
    EXPECT_FALSE(doc.Get("inner")->DispatchEvent("click", {}));
    EXPECT_EQ(on_outer.calls, 0);
}

TEST(EventAttributes, AnOnAttributeBecomesTheInstancersListener)
{
    std::vector<std::pair<std::string, std::string>> made; // attribute value, element id
    // Declared outside the document's block, so the listeners handed out outlive the document that
    // calls them.
    std::vector<std::unique_ptr<TestListener>> listeners;
    // Called once for each on-attribute: the body's onload, the button's onclick, and the copy's
    // onclick, giving 3 in all.
    Rml::Factory::SetEventListenerInstancer([&](const Rml::String& value, Rml::Element* element) -> Rml::EventListener* {
        made.emplace_back(value, element->GetId());
        listeners.push_back(std::make_unique<TestListener>());
        return listeners.back().get();
    });
    {
        TestDocument doc{R"rml(<rml><body onload="loaded()"><div id="button" onclick="clicked()"></div></body></rml>)rml"};
        EXPECT_EQ(listeners.at(0)->calls, 1) << "the document's load event";
        doc.Get("button")->DispatchEvent("click", {});
        EXPECT_EQ(listeners.at(1)->calls, 1);
        // A copy carries the attribute, so it gets a listener of its own.
        Rml::ElementPtr copy = doc.Get("button")->Clone();
        copy->DispatchEvent("click", {});
        EXPECT_EQ(listeners.at(2)->calls, 1);
        EXPECT_EQ(copy->GetAttribute("onclick"), "clicked()");
    }
    // With the instancer cleared, a later document keeps the attribute as plain text.
    Rml::Factory::SetEventListenerInstancer({});
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1], (std::pair<std::string, std::string>{"clicked()", "button"}));

    TestDocument plain{R"rml(<rml><body><div id="button" onclick="clicked()"></div></body></rml>)rml"};
    EXPECT_EQ(plain.Get("button")->GetAttribute("onclick"), "clicked()");
}

TEST(DocumentEvents, ShowHideAndCloseReachTheDocumentAndMoveTheFocus)
{
    EventLog log;
    TestDocument doc{kNested};
    for (const char* type : {"show", "hide", "unload", "focus", "blur"})
        log.Listen(doc.document, type);
    // Each shown document takes the focus.
    EXPECT_EQ(doc.context->GetFocusElement(), doc.document) << "shown documents take the focus";

    doc.document->Hide();
    EXPECT_EQ(doc.context->GetFocusElement(), nullptr);
    // Show with FocusFlag::None leaves the focus where it was, so it stays null.
    doc.document->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    EXPECT_EQ(doc.context->GetFocusElement(), nullptr);
    doc.document->Show();
    doc.document->Close();
    EXPECT_EQ(doc.context->GetFocusElement(), nullptr);
    // Hide sends hide then blur. Each Show sends show, and the focusing Show also sends focus.
    // Close ends with unload.
    EXPECT_EQ(log.Summary(), (std::vector<std::string>{"hide@body", "blur@body", "show@body", "focus@body", "show@body", "unload@body"}));
}

} // namespace
