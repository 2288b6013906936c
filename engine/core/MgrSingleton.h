#pragma once
// The manager interface driven by the start-up and shutdown stages of main: after the four
// hooks of Singleton come before_init, two reserved boolean hooks, and post_shutdown, in this
// order. A class that adds virtual operations of its own places them after these eight.
#include "Singleton.h"

template <typename T>
class MgrSingleton : public Singleton<T> {
public:
    virtual bool before_init() { return true; }
    // Reserved places of the interface: no manager overrides them and no stage calls them.
    virtual bool reserved_hook_a() { return true; }
    virtual bool reserved_hook_b() { return true; }
    // The result is ignored by every caller.
    virtual bool post_shutdown() { return true; }
};
