// The manager pattern: one lazily made instance per class; default hooks always succeed.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/ConfigMgr.h"
#include "core/MgrSingleton.h"

namespace {

class CountedMgr : public MgrSingleton<CountedMgr> {
public:
    CountedMgr() { ++constructions; }
    static inline int constructions = 0;
};

TEST(Singleton, MadeOnFirstUseOnceAndAlwaysTheSame)
{
    EXPECT_EQ(CountedMgr::constructions, 0);
    CountedMgr* first = CountedMgr::instance();
    EXPECT_EQ(CountedMgr::constructions, 1);
    EXPECT_EQ(CountedMgr::instance(), first);
    EXPECT_EQ(CountedMgr::constructions, 1);
}

TEST(Singleton, DefaultHooksSucceedInEveryStage)
{
    CountedMgr manager;
    EXPECT_TRUE(manager.before_init());
    EXPECT_TRUE(manager.init());
    manager.update(0.016f);
    manager.render();
    manager.shutdown();
    EXPECT_TRUE(manager.post_shutdown());
}

// The slot of a virtual member function: under the Itanium C++ ABI (GCC and Clang here) its
// pointer holds the byte offset into the virtual table plus one.
template <typename Member>
std::uintptr_t slotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t offsetPlusOne = 0;
    std::memcpy(&offsetPlusOne, &member, sizeof offsetPlusOne);
    return (offsetPlusOne - 1) / sizeof(void*);
}

TEST(Singleton, ManagerInterfaceIsEightHooksInAFixedOrder)
{
    using Manager = MgrSingleton<CountedMgr>;
    const std::vector<std::uintptr_t> slots = {
        slotOf(&Manager::init),        slotOf(&Manager::update),          slotOf(&Manager::render),
        slotOf(&Manager::shutdown),    slotOf(&Manager::before_init),     slotOf(&Manager::reserved_hook_a),
        slotOf(&Manager::reserved_hook_b), slotOf(&Manager::post_shutdown),
    };
    EXPECT_EQ(slots, (std::vector<std::uintptr_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    CountedMgr manager;
    EXPECT_TRUE(manager.reserved_hook_a());
    EXPECT_TRUE(manager.reserved_hook_b());
}

TEST(Singleton, ComponentAskedBeforeItsStageHasItsConstructedState)
{
    EXPECT_EQ(ConfigMgr::instance()->get_app_width(), 400);
    EXPECT_EQ(ConfigMgr::instance()->get_script_entry(), "script/init.lua");
}

} // namespace
