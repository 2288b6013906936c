/*
 * Wraps a Win32 mutex that the constructor creates, or opens if it exists, asking for ownership;
 * tryLock waits zero milliseconds to see who owns it.
 */
#include "NamedMutex.h"

NamedMutex::NamedMutex(std::string name)
    : mutexName(std::move(name)), mutexHandle(CreateMutexA(nullptr, TRUE, mutexName.c_str()))
{
}

std::variant<bool, std::error_code> NamedMutex::tryLock()
{
    switch (WaitForSingleObject(mutexHandle, 0)) {
    case WAIT_OBJECT_0:
    // An abandoned mutex now belongs to this process.
    case WAIT_ABANDONED:
        return false;
    case WAIT_TIMEOUT:
        return true;
    default:
        return std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
}

void NamedMutex::unlock()
{
    ReleaseMutex(mutexHandle);
    CloseHandle(mutexHandle);
    mutexHandle = nullptr;
}
