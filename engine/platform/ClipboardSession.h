#pragma once
// The system clipboard held open for exactly one access-layer operation.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ClipboardAccess.h"

class ClipboardSession {
public:
    // Opens the clipboard: 5 attempts, 20 ms apart; the error handler when all fail.
    ClipboardSession();
    ~ClipboardSession();
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

    void open();
    void close();
    bool isLocked() const { return locked; }

    bool empty();
    bool is_available(ClipboardFormat format) const;
    // Bytes needed to read the format (text: its UTF-8 with the terminating NUL).
    std::uint64_t data_length(ClipboardFormat format) const;
    bool read_data(ClipboardFormat format, char* buffer, std::size_t size) const;
    bool write_data(ClipboardFormat format, const char* bytes, std::size_t size);
    // The owner offers the password managers' hint with the value "secret": no clipboard
    // history may keep this copy.
    bool is_marked_secret() const;
    // What the owner offers, or data asked for, is still on its way from the owner; a clipboard
    // update follows once it has come (or the read's time is up), and the copy is read then.
    bool is_pending() const { return pending_; }

private:
    // Whether the format is on the clipboard; an owner that has not told what it offers makes
    // the read fail as a data read does.
    bool available(unsigned format) const;
    // A read failed with this last error: one still on its way makes the copy pending, and a copy
    // lost because of its owner is worth a line (once a session), since the read then just looks
    // empty.
    void noteFailure(std::uint32_t error) const;
    // The format's data.
    void* clipboardData(unsigned format) const;
    // The clipboard format the text is read from, found once while the clipboard is open: finding
    // it checks the whole text, and a read asks for it twice (its length, then its bytes).
    unsigned textFormat() const;
    unsigned findTextFormat() const;

    bool locked = false;
    mutable std::optional<unsigned> textFormat_;
    mutable bool pending_ = false;
    // The last failure said in the log in this session.
    mutable std::uint32_t told_ = 0;
};
