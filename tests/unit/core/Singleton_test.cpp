// The manager pattern: one lazily made instance per class; default hooks always succeed.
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

TEST(Singleton, ComponentAskedBeforeItsStageHasItsConstructedState)
{
    EXPECT_EQ(ConfigMgr::instance()->get_app_width(), 400);
    EXPECT_EQ(ConfigMgr::instance()->get_script_entry(), "script/init.lua");
}

} // namespace
