#include "win32/handles.h"

#include "KernelObject.h"
#include "win32/errors.h"
#include "win32/mutex.h"

namespace win32 {

DWORD KernelObject::wait(DWORD /*milliseconds*/)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

KernelObject* kernelObject(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<KernelObject*>(handle);
}

} // namespace win32

BOOL CloseHandle(HANDLE object)
{
    win32::KernelObject* kernel = win32::kernelObject(object);
    return kernel ? kernel->close() : FALSE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    win32::KernelObject* kernel = win32::kernelObject(object);
    return kernel ? kernel->wait(milliseconds) : WAIT_FAILED;
}
