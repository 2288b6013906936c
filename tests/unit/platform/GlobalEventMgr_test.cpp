// The event bus and the handler base: order, duplicates, removal, the delivery rules of exec,
// and handlers that change the lists, or release themselves, while a dispatch runs.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/EventHandlerBase.h"
#include "platform/GlobalEventMgr.h"
#include "platform/HandlerDispatch.h"

namespace {

// Each test gets a bus of its own: the singleton would carry handlers from test to test.
class EventBus : public ::testing::Test {
protected:
    // The lambda captures this, so the returned handler must not be dispatched after the fixture
    // is gone.
    EventHandlerBase recorder(const std::string& name)
    {
        return EventHandlerBase([this, name](EventBase*) { calls.push_back(name); });
    }

    // A fresh bus for each test, so no handlers carry over between tests.
    GlobalEventMgr bus;
    std::vector<std::string> calls;
};

// Types 1 through 12 have names; 0, 13 and anything else give "Unknown".
TEST(EventTypeNames, NamesTheTwelveTypesAndNothingElse)
{
    EXPECT_EQ(eventTypeToString(12), "Clipboard");
    EXPECT_EQ(eventTypeToString(10), "DropFile");
    EXPECT_EQ(eventTypeToString(1), "Axis");
    EXPECT_EQ(eventTypeToString(11), "Hotkey");
    for (int type : {0, 13, -1, 1 << 30})
        EXPECT_EQ(eventTypeToString(type), "Unknown") << type;
}

// Dispatching with no handlers registered does nothing, and the Hotkey handler is not called for a
// clipboard event.
TEST_F(EventBus, HandlersRunInRegistrationOrderOnlyForTheirType)
{
    EventHandlerBase first = recorder("first");
    EventHandlerBase second = recorder("second");
    EventHandlerBase hotkey = recorder("hotkey");
    ClipboardEvent nobodyListens(0);
    bus.dispatch(&nobodyListens);
    bus.addHandler(EventType::Clipboard, &first);
    bus.addHandler(EventType::Clipboard, &second);
    bus.addHandler(EventType::Hotkey, &hotkey);

    ClipboardEvent event(0);
    bus.dispatch(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// Registering the same pointer twice calls it twice, and one remove drops every copy under that
// type only, leaving its Hotkey registration; removing under a type it isn't registered for, or
// removing nullptr, changes nothing.
TEST_F(EventBus, DuplicatesAreCalledTwiceAndRemovedTogether)
{
    EventHandlerBase twice = recorder("twice");
    EventHandlerBase other = recorder("other");
    bus.addHandler(EventType::Clipboard, &twice);
    bus.addHandler(EventType::Clipboard, &other);
    bus.addHandler(EventType::Clipboard, &twice);
    bus.addHandler(EventType::Hotkey, &twice);
    ClipboardEvent event(0);
    bus.dispatch(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"twice", "other", "twice"}));

    calls.clear();
    bus.removeHandler(EventType::Clipboard, &twice);
    bus.removeHandler(EventType::Size, &other);
    bus.removeHandler(EventType::Clipboard, nullptr);
    bus.dispatch(&event);
    GlobalHotkeyEvent hotkey(0, 7);
    bus.dispatch(&hotkey);
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "twice"}));
}

// "removed", taken out mid-dispatch, is skipped for the rest of that dispatch, while "added" is
// first called on the next one; the second dispatch, with changer gone, shows "added" after
// "later".
TEST_F(EventBus, HandlerChangesDuringADispatchTakeEffectFromTheNextOne)
{
    EventHandlerBase later = recorder("later");
    EventHandlerBase removed = recorder("removed");
    EventHandlerBase added = recorder("added");
    EventHandlerBase changer([&](EventBase*) {
        calls.push_back("changer");
        bus.removeHandler(EventType::Clipboard, &removed);
        bus.addHandler(EventType::Clipboard, &added);
        bus.addHandler(EventType::Suspend, &added);
    });
    bus.addHandler(EventType::Clipboard, &changer);
    bus.addHandler(EventType::Clipboard, &removed);
    bus.addHandler(EventType::Clipboard, &later);

    ClipboardEvent event(0);
    bus.dispatch(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"changer", "later"}));
    calls.clear();
    bus.removeHandler(EventType::Clipboard, &changer);
    bus.dispatch(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"later", "added"}));
}

TEST_F(EventBus, AHandlerReleasedByItselfLivesUntilTheDispatchEnds)
{
    // The owner keeps handlers by shared pointer, as the script registry does; the handlers have
    // no virtual destructor, so each is owned as its own final kind.
    struct OwnedHandler final : EventHandlerBase {
        using EventHandlerBase::EventHandlerBase;
    };
    // The handler's lambda captures owned by reference and is only assigned afterwards; the outer
    // shared pointer is what it hands on, while watch observes when the last owner lets go.
    auto owned = std::make_shared<std::unique_ptr<OwnedHandler>>();
    std::weak_ptr<std::unique_ptr<OwnedHandler>> watch = owned;
    bool aliveAfterRelease = false;
    *owned = std::make_unique<OwnedHandler>([&](EventBase*) {
        // The handler's address is read before owned is moved from on the next line.
        bus.removeHandler(EventType::Clipboard, owned->get());
        // This moves the only owner into the dispatch scope, so the handler object, and the lambda
        // still running in it, survive until dispatch returns; watch expires only after that.
        DispatchScope::keepUntilDispatchEnds(std::move(owned));
        aliveAfterRelease = !watch.expired();
    });
    EventHandlerBase next = recorder("next");
    bus.addHandler(EventType::Clipboard, (*owned).get());
    bus.addHandler(EventType::Clipboard, &next);

    ClipboardEvent event(0);
    bus.dispatch(&event);
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
}

// Each of these six types is delivered when the object is the record class that matches its type.
TEST(EventHandlerBase, DeliversTypesWithARecordKindWhenTheRecordMatches)
{
    int delivered = 0;
    EventHandlerBase handler([&](EventBase*) { ++delivered; });
    ClipboardEvent clipboard(0);
    GlobalHotkeyEvent hotkey(0, 1);
    KeyEvent key(0, 65, 1, 0);
    MouseEvent mouse(0, 1, 2, 0, 1, 0, 0);
    AxisEvent axis(0, 0, 1, 100);
    SizeEvent size(0, 10, 20);
    for (EventBase* event : std::vector<EventBase*>{&clipboard, &hotkey, &key, &mouse, &axis, &size})
        handler.exec(event);
    EXPECT_EQ(delivered, 6);

    // Types without a record kind are ignored, without a log line.
    EventBase charEvent(EventType::Char, 0);
    // 13 lies outside the named types, so, like Char, it has no record kind.
    EventBase unknown(static_cast<EventType::Enum>(13), 0);
    testing::internal::CaptureStdout();
    handler.exec(&charEvent);
    handler.exec(&unknown);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(delivered, 6);
}

TEST(EventHandlerBase, ARecordOfTheWrongKindIsLoggedAndNotDelivered)
{
    int delivered = 0;
    EventHandlerBase handler([&](EventBase*) { ++delivered; });
    ClipboardEvent clipboard(0);
    // Relabelled as Hotkey, the clipboard record no longer matches its type, so exec logs the
    // failed cast and skips the callable.
    clipboard.type = EventType::Hotkey;
    testing::internal::CaptureStdout();
    handler.exec(&clipboard);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(delivered, 0);
    EXPECT_NE(console.find("[error] [EventHandlerBase] exec: invalid event type in dynamic_cast!"), std::string::npos)
        << console;

    // Without a callable nothing happens, whatever the event.
    EventHandlerBase empty;
    testing::internal::CaptureStdout();
    empty.exec(&clipboard);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
