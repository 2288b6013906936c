#pragma once
// A named OS mutex, owned from creation unless another process holds it.
#include <string>
#include <system_error>
#include <variant>

#include <windows.h>

class NamedMutex {
public:
    explicit NamedMutex(std::string name);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // true: another process owns the mutex; false: this process holds it; or the wait's error.
    std::variant<bool, std::error_code> tryLock();
    // Releases and closes the handle.
    void unlock();

private:
    std::string mutexName;
    HANDLE mutexHandle;
};
