#pragma once
// What a HANDLE of this layer points at. Each kind of object decides what closing and
// waiting mean; CloseHandle and WaitForSingleObject only dispatch.
#include "win32/types.h"

namespace win32 {

class KernelObject {
public:
    virtual BOOL close() = 0;
    virtual DWORD wait(DWORD milliseconds);
    // The file descriptor behind the object, or -1.
    virtual int fd() const { return -1; }

protected:
    ~KernelObject() = default;
};

// The handle of an object: always through the base, so that kernelObject() gets it back.
inline HANDLE handleOf(KernelObject* object)
{
    return object;
}

// The object behind a handle; null (with ERROR_INVALID_HANDLE set) for null or invalid handles.
KernelObject* kernelObject(HANDLE handle);

// The Windows error code that stands for an errno value.
DWORD errorFromErrno(int error);

} // namespace win32
