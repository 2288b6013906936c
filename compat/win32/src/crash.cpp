// The unhandled-exception filter as a fatal-signal handler, and the crash report it writes.
// Everything reachable from the handler is async-signal-safe: fixed buffers, write(2),
// backtrace_symbols_fd, no stdio, no allocation, no locks.
#include "win32/dbghelp.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include "KernelObject.h"
#include "win32/errors.h"

namespace {

// The signals installHandlers routes to onFatalSignal; any other signal keeps its own disposition.
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Most return addresses MiniDumpWriteDump collects for the backtrace; deeper frames are left out.
constexpr int maxFrames = 64;

// The filter onFatalSignal calls. It is atomic so the handler can read it without a lock while
// SetUnhandledExceptionFilter swaps it from another thread. When it is null, no filter runs and
// the re-raise simply ends the process.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> currentFilter{nullptr};
// Makes installHandlers run once, on the first SetUnhandledExceptionFilter call, even when several
// threads make that call at once.
std::once_flag handlersInstalled;
// Room for the handler when the crash is a stack overflow of the main thread.
alignas(16) char alternateStack[64 * 1024];

// Names the signal for the report; a signal outside fatalSignals prints as "signal".
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Picks the Windows exception code a filter sees. Every SIGFPE maps to
// EXCEPTION_INT_DIVIDE_BY_ZERO, and SIGABRT or any other signal maps to STATUS_FATAL_APP_EXIT.
DWORD exceptionCodeFor(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

// Reads the faulting program counter from the saved machine context. On other architectures it
// returns null, which the report prints as 0x0.
void* instructionPointer(const ucontext_t* context)
{
#if defined(__x86_64__)
    return reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(context->uc_mcontext.pc);
#else
    (void)context;
    return nullptr;
#endif
}

// Buffered text output to a file descriptor, for signal context.
class ReportWriter {
public:
    // Does not own fd: nothing here closes it, and the destructor only writes out what is still
    // buffered.
    explicit ReportWriter(int fd) : fd_(fd) {}
    ~ReportWriter() { flush(); }

    // Copies bytes up to the terminator, so text must be non-null and terminated.
    ReportWriter& text(const char* text)
    {
        for (; *text != '\0'; ++text)
            put(*text);
        return *this;
    }
    ReportWriter& decimal(long long value) { return number(value, 10); }
    // Prints lowercase digits without padding; for example, 255 becomes "0xff".
    ReportWriter& hex(unsigned long long value)
    {
        text("0x");
        return number(value, 16);
    }
    // Retries on EINTR and resumes after short writes. On any other error, or a zero-byte write,
    // the rest is dropped. The buffer is emptied either way, so later output still goes out.
    void flush()
    {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t written = write(fd_, buffer_ + done, used_ - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        used_ = 0;
    }

private:
    template <typename Number>
    ReportWriter& number(Number value, int base)
    {
        // 32 bytes hold any 64-bit value in base 10 or 16 (at most 20 digits plus a sign), so
        // to_chars always has room.
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
        for (const char* c = digits; c != end; ++c)
            put(*c);
        return *this;
    }
    void put(char c)
    {
        // A full 512-byte buffer is written out before the next byte is stored, so text of any
        // length fits.
        if (used_ == sizeof buffer_)
            flush();
        buffer_[used_++] = c;
    }

    int fd_;
    char buffer_[512];
    std::size_t used_ = 0;
};

void writeRegisters(ReportWriter& out, const ucontext_t* context)
{
    out.text("registers:\n");
#if defined(__x86_64__)
    struct Register {
        const char* name;
        int index;
    };
    // Register names paired with their gregs indices, printed in this order.
    static constexpr Register registers[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
        {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
        {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
        {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL},
    };
    for (const Register& reg : registers)
        out.text("  ").text(reg.name).text(" ").hex(static_cast<unsigned long long>(context->uc_mcontext.gregs[reg.index])).text("\n");
#elif defined(__aarch64__)
    // Prints x0 through x30, then sp and pc, which sit outside regs.
    for (int i = 0; i < 31; ++i)
        out.text("  x").decimal(i).text(" ").hex(context->uc_mcontext.regs[i]).text("\n");
    out.text("  sp ").hex(context->uc_mcontext.sp).text("\n  pc ").hex(context->uc_mcontext.pc).text("\n");
#else
    (void)context;
    out.text("  not recorded on this architecture\n");
#endif
}

void writeException(ReportWriter& out, const MINIDUMP_EXCEPTION_INFORMATION& info)
{
    // ExceptionPointers is non-null here because MiniDumpWriteDump checks it before calling.
    const EXCEPTION_RECORD* record = info.ExceptionPointers->ExceptionRecord;
    out.text("thread: ").decimal(info.ThreadId).text("\n");
    if (record != nullptr) {
        // Reads the parameters in onFatalSignal's layout: the signal number, then si_code, then
        // the fault address.
        const auto signal = static_cast<int>(record->ExceptionInformation[0]);
        out.text("exception: ").hex(record->ExceptionCode).text("\n");
        out.text("signal: ").text(signalName(signal)).text(" (").decimal(signal).text(")\n");
        out.text("code: ").decimal(static_cast<long long>(record->ExceptionInformation[1])).text("\n");
        out.text("fault address: ").hex(record->ExceptionInformation[2]).text("\n");
        out.text("instruction address: ").hex(reinterpret_cast<ULONG_PTR>(record->ExceptionAddress)).text("\n");
    }
    // The context is read as a ucontext_t, because onFatalSignal passes the kernel's ucontext as
    // the CONTEXT pointer.
    if (info.ExceptionPointers->ContextRecord != nullptr)
        writeRegisters(out, reinterpret_cast<const ucontext_t*>(info.ExceptionPointers->ContextRecord));
}

void copyMemoryMap(ReportWriter& out, int fd)
{
    // Flushed first so the heading reaches fd before the map bytes, which are written straight to
    // the descriptor.
    out.text("memory map:\n").flush();
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char chunk[4096];
    ssize_t length;
    // Copies the map raw in 4 KB chunks; a short or failed write ends the copy.
    while ((length = read(maps, chunk, sizeof chunk)) > 0) {
        if (write(fd, chunk, static_cast<std::size_t>(length)) != length)
            break;
    }
    close(maps);
}

// Builds an EXCEPTION_RECORD from the signal and its siginfo, hands it and the saved context to
// the current filter, then re-raises the signal.
void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    const auto* userContext = static_cast<const ucontext_t*>(context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = exceptionCodeFor(signal);
    record.ExceptionAddress = instructionPointer(userContext);
    record.NumberParameters = 3;
    record.ExceptionInformation[0] = static_cast<ULONG_PTR>(signal);
    record.ExceptionInformation[1] = static_cast<ULONG_PTR>(info->si_code);
    record.ExceptionInformation[2] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    // The CONTEXT pointer actually points at the kernel's ucontext_t; writeException casts it
    // back.
    EXCEPTION_POINTERS pointers{&record, static_cast<CONTEXT*>(context)};
    if (LPTOP_LEVEL_EXCEPTION_FILTER filter = currentFilter.load())
        filter(&pointers);
    // The handler was reset on entry (SA_RESETHAND): raising again ends the process by this
    // signal once the handler returns.
    raise(signal);
}

void installHandlers()
{
    // The first backtrace() loads the unwinder library; a crash must not be the first call.
    void* frames[1];
    backtrace(frames, 1);

    // The alternate stack lets the handler run when the faulting stack is exhausted; sigaltstack
    // sets it only for the calling thread.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO makes the kernel pass siginfo and the ucontext, and SA_ONSTACK runs the handler
    // on the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

// Installs the handlers on the first call and returns the filter that was set before, which is
// null the first time.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    std::call_once(handlersInstalled, installHandlers);
    return currentFilter.exchange(filter);
}

// Writes a text report rather than a minidump. The process handle and dump type are ignored, and
// only a file handle backed by a descriptor is accepted.
BOOL MiniDumpWriteDump(HANDLE /*process*/, DWORD processId, HANDLE file, MINIDUMP_TYPE /*dumpType*/,
                       PMINIDUMP_EXCEPTION_INFORMATION exceptionParam, PVOID userStreamParam,
                       PVOID callbackParam)
{
    const win32::KernelObject* object = win32::kernelObject(file);
    const int fd = object != nullptr ? object->fd() : -1;
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // User streams and callbacks have no text form here, so passing either fails.
    if (userStreamParam != nullptr || callbackParam != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ReportWriter out(fd);
    out.text("crash report\nprocess: ").decimal(processId).text("\n");
    if (exceptionParam != nullptr && exceptionParam->ExceptionPointers != nullptr)
        writeException(out, *exceptionParam);
    // Flushed before backtrace_symbols_fd writes straight to fd, so the heading comes before the
    // frames.
    out.text("backtrace:\n").flush();
    void* frames[maxFrames];
    // The trace starts at this call, so when a filter calls this from onFatalSignal, the first
    // frames belong to the handler rather than the fault.
    backtrace_symbols_fd(frames, backtrace(frames, maxFrames), fd);
    copyMemoryMap(out, fd);
    return TRUE;
}
