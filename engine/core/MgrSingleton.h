#pragma once
// The manager interface driven by the start-up and shutdown stages of main.
#include "Singleton.h"

template <typename T>
class MgrSingleton : public Singleton<T> {
public:
    virtual bool before_init() { return true; }
    // The result is ignored by every caller.
    virtual bool post_shutdown() { return true; }
};
