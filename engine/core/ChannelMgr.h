#pragma once
// A manager without behaviour of its own that the stages drive like every other.
#include "MgrSingleton.h"

class ChannelMgr : public MgrSingleton<ChannelMgr> {
public:
    virtual ~ChannelMgr() = default;
};
