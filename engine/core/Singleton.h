#pragma once
// One instance per component class, made on first use and never destroyed: no component's
// destructor may run at exit, after main has already shut the script host and logging down.

template <typename T>
class Singleton {
public:
    static T* instance()
    {
        if (instance_ == nullptr)
            instance_ = new T();
        return instance_;
    }

    // Whether the instance is made (false while its constructor still runs): for code that the
    // making itself may reach.
    static bool exists() { return instance_ != nullptr; }

    virtual bool init() { return true; }
    virtual void update(float /*dt*/) {}
    virtual void render() {}
    virtual void shutdown() {}

private:
    static inline T* instance_ = nullptr;
};
