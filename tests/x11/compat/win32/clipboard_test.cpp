// The Windows clipboard calls against the real X clipboard: xclip is the other program, and
// clients of the test's own play owners that never answer or answer as told, and a clipboard
// manager.
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "MessagePump.h"
#include "SelectionOwner.h"
#include "Xclip.h"

namespace {

using namespace std::chrono_literals;

std::u16string utf16(const std::string& utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return {wide.begin(), wide.end()};
}

// Opens the clipboard once its owner has told what it offers: xclip may answer later than an
// open waits when the machine is busy, and each open looks whether the answer has come.
bool openClipboard()
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        if (OpenClipboard(nullptr)) {
            // Whether an image is offered or not, an answer means that the offer came.
            SetLastError(ERROR_SUCCESS);
            if (IsClipboardFormatAvailable(CF_DIB) || GetLastError() != ERROR_IO_PENDING)
                return true;
            CloseClipboard();
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Sleep(20);
    }
}

// The text a clipboard handle holds.
template <typename Unit>
std::basic_string<Unit> textOf(HANDLE data)
{
    const auto* units = static_cast<const Unit*>(GlobalLock(data));
    std::basic_string<Unit> text(units);
    GlobalUnlock(data);
    return text;
}

// The text of one format as a listener gets it: read at once and, while the owner is still
// handing it over, again at the update that the end of its transfer raises. failure, where
// given, gets the last error of the last read.
template <typename Unit>
std::optional<std::basic_string<Unit>> readText(UINT format, DWORD* failure = nullptr)
{
    pump::MessageWindow listener;
    AddClipboardFormatListener(listener.hwnd());
    std::optional<std::basic_string<Unit>> text;
    for (bool pending = true; pending;) {
        if (!openClipboard())
            break;
        HANDLE data = GetClipboardData(format);
        const DWORD error = data ? ERROR_SUCCESS : GetLastError();
        if (failure)
            *failure = error;
        pending = error == ERROR_IO_PENDING;
        if (data)
            text = textOf<Unit>(data);
        CloseClipboard();
        if (pending && pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1, 0ms).empty())
            break;
    }
    RemoveClipboardFormatListener(listener.hwnd());
    return text;
}

std::optional<std::u16string> readUnicodeText()
{
    const auto wide = readText<WCHAR>(CF_UNICODETEXT);
    if (!wide)
        return std::nullopt;
    return std::u16string(wide->begin(), wide->end());
}

std::optional<std::string> readAnsiText()
{
    return readText<char>(CF_TEXT);
}

// Limits this process's address space to what it uses now and room more, for a scope.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t room)
    {
        getrlimit(RLIMIT_AS, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = inUse() + room;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    static rlim_t inUse()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmSize:"))
                return std::stoull(line.substr(7)) * 1024;
        return 0;
    }

    rlimit previous_{};
};

// Replaces the open clipboard's content by text units (a NUL included when given) in a format, as
// Windows programs do.
template <typename Unit, typename Text>
bool putText(UINT format, const Text& text)
{
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(Unit));
    auto* units = static_cast<Unit*>(GlobalLock(block));
    for (std::size_t i = 0; i < text.size(); ++i)
        units[i] = static_cast<Unit>(text[i]);
    GlobalUnlock(block);
    const bool written = SetClipboardData(format, block) != nullptr;
    if (!written)
        GlobalFree(block);
    return written;
}

template <typename Unit, typename Text>
bool writeText(UINT format, const Text& text)
{
    if (!openClipboard())
        return false;
    const bool written = putText<Unit>(format, text);
    CloseClipboard();
    return written;
}

bool writeUnicodeText(const std::u16string& text)
{
    return writeText<WCHAR>(CF_UNICODETEXT, text);
}

bool available(UINT format)
{
    if (!openClipboard()) {
        ADD_FAILURE() << "the clipboard could not be opened";
        return false;
    }
    const bool found = IsClipboardFormatAvailable(format);
    CloseClipboard();
    return found;
}

// Serves our selection to xclip while it reads.
std::optional<std::string> pasteFromUs(const std::string& selection = "clipboard", const std::string& target = "")
{
    return testsupport::pasteWithXclip(selection, target, [] {
        MSG msg;
        PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_NULL, WM_NULL, PM_NOREMOVE);
    });
}

TEST(Clipboard, EveryTextFormatIsOfferedForAnyTextTarget)
{
    struct Case {
        const char* target;
        std::string bytes;
        std::string utf8;
    };
    for (const Case& c : {Case{"UTF8_STRING", "gr\xc3\xbc\xc3\x9f \xe2\x9c\x93", "gr\xc3\xbc\xc3\x9f \xe2\x9c\x93"},
                          Case{"STRING", "caf\xe9", "caf\xc3\xa9"},
                          Case{"text/plain;charset=utf-8", "plain \xe2\x9c\x93", "plain \xe2\x9c\x93"}}) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(testsupport::copyWithXclip(c.bytes, "clipboard", c.target));
        for (UINT format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
            EXPECT_TRUE(available(format));
        EXPECT_FALSE(available(CF_DIB));
        EXPECT_EQ(readUnicodeText(), utf16(c.utf8));
        EXPECT_EQ(readAnsiText(), c.utf8);
    }
}

TEST(Clipboard, ImageOnlyOwnerOffersAnImageAndNoText)
{
    ASSERT_TRUE(testsupport::copyWithXclip("\x89PNG not really", "clipboard", "image/png"));
    EXPECT_TRUE(available(CF_DIB));
    EXPECT_FALSE(available(CF_UNICODETEXT));
    ASSERT_TRUE(openClipboard());
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
}

// An owner that refuses the text it offered: the read fails and says so, and the copy is done
// with, so that the next open does not tell it as replaced before it could be read.
TEST(Clipboard, ATextThatItsOwnerRefusesIsARefusalAndNoReplacedCopy)
{
    // Owner changes are followed from the first listener on.
    pump::MessageWindow listener;
    ASSERT_TRUE(AddClipboardFormatListener(listener.hwnd()));
    testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", "kept back", testsupport::Delivery::Refused}});
    DWORD failure = ERROR_SUCCESS;
    EXPECT_EQ(readText<char>(CF_TEXT, &failure), std::nullopt);
    EXPECT_EQ(failure, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    ASSERT_TRUE(testsupport::copyWithXclip("next"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "ERROR_RETRY: told as replaced";
    CloseClipboard();
    RemoveClipboardFormatListener(listener.hwnd());
}

// An owner that never answers holds nobody up: the clipboard opens, reads find nothing and say
// why (its answer may still come, or it let the limit pass), and a write replaces its copy, with
// one update (the request to the old owner raises none). Once it is gone the clipboard is empty.
TEST(Clipboard, AnOwnerThatNeverAnswersIsReadAsNothingAndReplacedByAWrite)
{
    pump::MessageWindow listener;
    ASSERT_TRUE(AddClipboardFormatListener(listener.hwnd()));
    for (const DWORD unanswered : {DWORD{ERROR_IO_PENDING}, DWORD{WAIT_TIMEOUT}}) {
        SCOPED_TRACE(unanswered);
        testsupport::SilentSelectionOwner hung;
        EXPECT_EQ(pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1).size(), 1u) << "the copy";
        ASSERT_TRUE(OpenClipboard(nullptr));
        if (unanswered == WAIT_TIMEOUT) {
            CloseClipboard();
            EXPECT_EQ(pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1).size(), 1u) << "the limit";
            ASSERT_TRUE(OpenClipboard(nullptr));
        }
        for (int read = 0; read < 2; ++read) {
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
            EXPECT_EQ(GetLastError(), unanswered);
            EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
            EXPECT_EQ(GetLastError(), unanswered);
        }
        EXPECT_TRUE(putText<WCHAR>(CF_UNICODETEXT, std::u16string(u"ours")));
        EXPECT_TRUE(CloseClipboard());
        EXPECT_EQ(pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1).size(), 1u) << "the write";
        EXPECT_EQ(pasteFromUs(), "ours");
    }
    RemoveClipboardFormatListener(listener.hwnd());

    {
        testsupport::SilentSelectionOwner hung;
        ASSERT_TRUE(OpenClipboard(nullptr));
        CloseClipboard();
    }
    ASSERT_TRUE(openClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    CloseClipboard();
}

// An owner that trickles its data, or never sends it, has until the read's limit: meanwhile the
// read is left waiting (no call waits for it), the limit raises an update, and the read then fails
// with the cause, which the session remembers. The next copy reads whole: what the trickling
// owner still sends never mixes into it.
TEST(Clipboard, ATransferThatDoesNotEndInTimeFailsWithItsCause)
{
    struct Case {
        testsupport::Delivery delivery;
        DWORD error;
    };
    for (const Case& c : {Case{testsupport::Delivery::Trickle, ERROR_TIMEOUT},
                          Case{testsupport::Delivery::Never, WAIT_TIMEOUT}}) {
        SCOPED_TRACE(c.error);
        pump::MessageWindow listener;
        ASSERT_TRUE(AddClipboardFormatListener(listener.hwnd()));
        testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", "never whole", c.delivery}});
        EXPECT_EQ(pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1).size(), 1u) << "the copy";
        ASSERT_TRUE(openClipboard());
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
        CloseClipboard();

        EXPECT_EQ(pump::collect(listener.hwnd(), WM_CLIPBOARDUPDATE, 1).size(), 1u) << "the limit";
        ASSERT_TRUE(openClipboard());
        for (int read = 0; read < 2; ++read) {
            SetLastError(ERROR_SUCCESS);
            EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
            EXPECT_EQ(GetLastError(), c.error);
        }
        CloseClipboard();
        RemoveClipboardFormatListener(listener.hwnd());

        for (const std::string next : {"next", "and the next"}) {
            ASSERT_TRUE(testsupport::copyWithXclip(next));
            EXPECT_EQ(readUnicodeText(), utf16(next));
        }
    }
}

// A program that makes its text on request, or a busy one, answers late. As the program reads
// (at each update, five attempts to open 20 ms apart, then the text), the copy is read at the
// update that the owner's answer raises, as long as it comes within the read's limit.
TEST(Clipboard, ACopyWhoseOwnerAnswersWithinTheLimitIsReadAtTheUpdateItsAnswerRaises)
{
    const auto textAtUpdates = [](HWND listener) -> std::optional<std::u16string> {
        while (!pump::collect(listener, WM_CLIPBOARDUPDATE, 1, 0ms).empty()) {
            int attempt = 0;
            while (!OpenClipboard(nullptr) && ++attempt < 5)
                Sleep(20);
            if (attempt == 5)
                continue;
            std::optional<std::u16string> text;
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                const std::basic_string<WCHAR> wide = textOf<WCHAR>(data);
                text.emplace(wide.begin(), wide.end());
            }
            CloseClipboard();
            if (text)
                return text;
        }
        return std::nullopt;
    };
    struct Case {
        std::string name;
        std::chrono::milliseconds targetsDelay;
        std::chrono::milliseconds textDelay;
    };
    for (const Case& c : {Case{"targets after 1.5 s", 1500ms, 0ms}, Case{"targets after 2.5 s", 2500ms, 0ms},
                          Case{"text after 1.5 s", 0ms, 1500ms}, Case{"text after 2.5 s", 0ms, 2500ms}}) {
        SCOPED_TRACE(c.name);
        pump::MessageWindow listener;
        ASSERT_TRUE(AddClipboardFormatListener(listener.hwnd()));
        testsupport::CopyingSelectionOwner owner({.targetsDelay = c.targetsDelay, .textDelay = c.textDelay});
        owner.copy(c.name);
        EXPECT_EQ(textAtUpdates(listener.hwnd()), utf16(c.name));
        RemoveClipboardFormatListener(listener.hwnd());
    }
}

// An owner that copies again when it is asked for its TARGETS: the open that asked sees the
// change and asks the new copy's owner (the same window) in turn. A round whose answers did not
// come within the open's wait shows nothing (a busy machine: its reads are pending); rounds go on
// until one has the answer.
TEST(Clipboard, AnOpenAsksInTurnTheOwnerOfACopyMadeWhileItAsked)
{
    bool answered = false;
    for (int round = 0; round < 50 && !answered; ++round) {
        testsupport::CopyingSelectionOwner owner({.copyWhenAskedFor = "TARGETS"});
        owner.queue({"made while asked"});
        owner.copy("asked");
        ASSERT_TRUE(OpenClipboard(nullptr));
        SetLastError(ERROR_SUCCESS);
        answered = IsClipboardFormatAvailable(CF_TEXT);
        if (!answered) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
            CloseClipboard();
            continue;
        }
        EXPECT_EQ(owner.asked("TARGETS"), 2u);
        // The text comes from the new copy, or is still on its way; never from the one replaced.
        HANDLE data = GetClipboardData(CF_TEXT);
        if (data)
            EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "made while asked");
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
        if (data)
            GlobalUnlock(data);
        CloseClipboard();
    }
    EXPECT_TRUE(answered);
}

// Strict overcommit, or an address-space limit, refuses large reservations: an incremental
// answer takes the room its text needs, so that reading it can neither fail nor end the program.
TEST(Clipboard, AnIncrementalCopyIsReadWithinALimitedAddressSpace)
{
    std::string text;
    for (int line = 0; text.size() < 300 * 1024; ++line)
        text += std::to_string(line) + " caf\xc3\xa9\n";
    testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", text, testsupport::Delivery::Incremental}});
    const AddressSpaceLimit limit(128 << 20);
    EXPECT_TRUE(readAnsiText() == text) << "compared without a printed difference: it would be huge";
}

TEST(Clipboard, ARegisteredFormatIsTheOwnersTargetAsItCame)
{
    const UINT hint = RegisterClipboardFormatA("x-kde-passwordManagerHint");
    EXPECT_GE(hint, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("x-kde-passwordManagerHint"), hint);
    const UINT unoffered = RegisterClipboardFormatA("application/x-never-offered");
    EXPECT_NE(unoffered, hint);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    {
        testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
        ASSERT_TRUE(openClipboard());
        EXPECT_TRUE(IsClipboardFormatAvailable(hint));
        EXPECT_FALSE(IsClipboardFormatAvailable(unoffered));
        HANDLE data = GetClipboardData(hint);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(data)), GlobalSize(data)), "secret");
        GlobalUnlock(data);
        EXPECT_EQ(GetClipboardData(unoffered), nullptr);
        CloseClipboard();
    }
    // Our own text offers text only.
    ASSERT_TRUE(writeUnicodeText(u"ours"));
    EXPECT_FALSE(available(hint));
}

// Giving up the windows is giving up the clipboard: a clipboard manager gets our text first, and
// serves it once we no longer do.
TEST(ClipboardHandOver, TheManagerSavesOurTextInEveryTextTarget)
{
    std::string large;
    while (large.size() < 1'000'000)
        large += std::to_string(large.size()) + " caf\xc3\xa9\n";
    for (const std::string& text : {std::string("caf\xc3\xa9 kept"), large}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(writeUnicodeText(utf16(text)));
        testsupport::ClipboardManager manager;
        glfwTerminate();
        EXPECT_EQ(manager.savedTargets(),
                  (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"}));
        // Compared without a printed difference: the large text's would be huge.
        EXPECT_TRUE(manager.saved("UTF8_STRING") == text);
        EXPECT_TRUE(manager.saved("TEXT") == text);
        EXPECT_TRUE(testsupport::pasteWithXclip() == text) << "served by the manager";
    }
}

TEST(ClipboardHandOver, WithoutAnAnsweringManagerOurTextStaysOurs)
{
    ASSERT_TRUE(writeUnicodeText(u"no manager"));
    glfwTerminate();
    EXPECT_EQ(pasteFromUs(), "no manager");

    // A manager that never answers is waited for a bounded time only.
    testsupport::SilentSelectionOwner hungManager("CLIPBOARD_MANAGER");
    glfwTerminate();
    EXPECT_EQ(pasteFromUs(), "no manager");
}

TEST(Clipboard, OurTextIsServedInEveryTextTargetOnClipboardAndPrimary)
{
    ASSERT_TRUE(writeUnicodeText(utf16("caf\xc3\xa9 \xe4\xb8\xad")));
    const auto targets = pasteFromUs("clipboard", "TARGETS");
    ASSERT_TRUE(targets);
    for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets->find(target), std::string::npos) << target;
    EXPECT_EQ(pasteFromUs("clipboard", "UTF8_STRING"), "caf\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(pasteFromUs("clipboard", "TEXT"), "caf\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(pasteFromUs("clipboard", "STRING"), "caf\xe9 ?");
    EXPECT_EQ(pasteFromUs("primary", "UTF8_STRING"), "caf\xc3\xa9 \xe4\xb8\xad");
    // Read back from our own copy, without a conversion through the server.
    EXPECT_EQ(readUnicodeText(), utf16("caf\xc3\xa9 \xe4\xb8\xad"));
}

TEST(Clipboard, BytesThatAreNotUtf8ReachStringAsQuestionMarks)
{
    // CF_TEXT keeps the bytes as given; an overlong NUL must not become a NUL in STRING.
    ASSERT_TRUE(writeText<char>(CF_TEXT, std::string("\xC0\x80" "A \xED\xA0\x80 caf\xC3\xA9")));
    EXPECT_EQ(pasteFromUs("clipboard", "STRING"), std::string("??A ??? caf\xE9"));
}

TEST(Clipboard, TextEndsAtTheFirstNul)
{
    ASSERT_TRUE(writeUnicodeText(std::u16string(u"ab\0cd", 5)));
    EXPECT_EQ(pasteFromUs(), "ab");
}

TEST(Clipboard, EmptyingWithoutNewTextLeavesNoOwner)
{
    ASSERT_TRUE(testsupport::copyWithXclip("something"));
    ASSERT_TRUE(openClipboard());
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(testsupport::selectionOwner("CLIPBOARD"), 0u);
    EXPECT_FALSE(available(CF_UNICODETEXT));
}

TEST(Clipboard, CallsNeedTheClipboardOpenOnThisThread)
{
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    GlobalFree(block);

    ASSERT_TRUE(openClipboard());
    bool openedElsewhere = true;
    std::thread([&] { openedElsewhere = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(openedElsewhere);
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST(ClipboardListener, OneUpdatePerClipboardChangeOursIncluded)
{
    pump::MessageWindow window;
    ASSERT_TRUE(AddClipboardFormatListener(window.hwnd()));
    const auto updates = [&](std::size_t count, std::chrono::milliseconds settle = 300ms) {
        return pump::collect(window.hwnd(), WM_CLIPBOARDUPDATE, count, settle).size();
    };
    updates(0, 100ms);

    ASSERT_TRUE(testsupport::copyWithXclip("first"));
    EXPECT_EQ(updates(1), 1u);
    ASSERT_TRUE(testsupport::copyWithXclip("second"));
    ASSERT_TRUE(testsupport::copyWithXclip("third"));
    EXPECT_EQ(updates(2), 2u);
    ASSERT_TRUE(writeUnicodeText(u"ours"));
    EXPECT_EQ(updates(1), 1u);
    ASSERT_TRUE(testsupport::copyWithXclip("primary only", "primary"));
    EXPECT_EQ(updates(0), 0u);
    {
        testsupport::ScriptedSelectionOwner leaving(std::vector<testsupport::OfferedTarget>{{"UTF8_STRING", "leaves"}});
        EXPECT_EQ(updates(1), 1u);
    }
    EXPECT_EQ(updates(1), 1u) << "an owner that goes away leaves the clipboard empty";

    EXPECT_TRUE(RemoveClipboardFormatListener(window.hwnd()));
    EXPECT_FALSE(RemoveClipboardFormatListener(window.hwnd()));
    ASSERT_TRUE(testsupport::copyWithXclip("unheard"));
    EXPECT_EQ(updates(0), 0u);
}

} // namespace
