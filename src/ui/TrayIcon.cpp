#include "ui/TrayIcon.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "win32/Platform.h"
#include "win32/Text.h"

namespace ui {

namespace {

// The first, ANSI form of the record: understood by every version of the shell.
UINT const kRecordSize = 88;
UINT const kShowFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7
UINT const kIconId = 0;
size_t const kTipBytes = 64;       // 63 bytes of text and the NUL
size_t const kWideTipChars = 128;  // the wide record: 127 and the NUL
// A taskbar may drop the icon without announcing it; one request a minute finds that out.
ULONGLONG const kLivenessMs = 60 * 1000;

static_assert(NOTIFYICONDATAA_V1_SIZE == kRecordSize);

}  // namespace

void TrayIcon::Show(HICON picture) {
    picture_ = picture;
    visible_ = true;
    Send();
}

// The record that names this icon to the shell, nothing else set.
NOTIFYICONDATAA TrayIcon::IconRecord() const {
    NOTIFYICONDATAA nid{};
    nid.cbSize = kRecordSize;
    nid.hWnd = window_;
    nid.uID = kIconId;
    return nid;
}

void TrayIcon::Hide() {
    visible_ = false;
    NOTIFYICONDATAA nid = IconRecord();
    win32::platform().Shell_NotifyIconA(NIM_DELETE, &nid);
    added_ = false;
    accepted_ = false;
    acceptedPicture_ = nullptr;
    acceptedTip_.clear();
}

void TrayIcon::Readd() {
    if (!visible_) return;
    added_ = false;
    Send();
}

// The liveness request: a modify that states only the callback message. The shell answers it as
// any modify, false for an icon it does not have, and under Wine it carries no picture, whose
// bits every request with NIF_ICON copies.
bool TrayIcon::StillThere() {
    NOTIFYICONDATAA nid = IconRecord();
    nid.uFlags = NIF_MESSAGE;
    nid.uCallbackMessage = kCallbackMessage;
    sentAt_ = win32::platform().GetTickCount64();
    return win32::platform().Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}

void TrayIcon::Send() {
    // The shell is told only what changed since it last accepted the icon, or when that failed;
    // once a minute it is asked whether it still has the icon: an idle tick wakes neither the
    // taskbar nor anyone else.
    if (added_ && accepted_ && acceptedPicture_ == picture_ && acceptedTip_ == tip_) {
        if (win32::platform().GetTickCount64() - sentAt_ < kLivenessMs || StillThere()) return;
        // Dropped without a word: added again whole.
        added_ = false;
    }
    NOTIFYICONDATAA nid = IconRecord();
    nid.uFlags = kShowFlags;
    nid.uCallbackMessage = kCallbackMessage;
    nid.hIcon = picture_;
    std::string tip = win32::ToAnsi(tip_ + L'\0');
    if (tip.size() <= kTipBytes) {
        std::memcpy(nid.szTip, tip.data(), tip.size());
        Request(nid);
        return;
    }
    // Where the code page takes more bytes (UTF-8 takes 100 for the program's tip), the wide
    // record holds it; in the Japanese code page the request stays the ANSI record.
    if (tip_.size() >= kWideTipChars)
        throw std::out_of_range("tray tip longer than 127 characters");
    NOTIFYICONDATAW w{};
    w.cbSize = sizeof w;
    w.hWnd = nid.hWnd;
    w.uID = nid.uID;
    w.uFlags = nid.uFlags;
    w.uCallbackMessage = nid.uCallbackMessage;
    w.hIcon = nid.hIcon;
    std::memcpy(w.szTip, tip_.c_str(), (tip_.size() + 1) * sizeof(wchar_t));
    Request(w);
}

template <typename Record>
void TrayIcon::Request(Record& record) {
    acceptedPicture_ = record.hIcon;
    acceptedTip_ = tip_;
    accepted_ = false;
    sentAt_ = win32::platform().GetTickCount64();
    auto request = [&record](DWORD action) {
        if constexpr (std::is_same_v<Record, NOTIFYICONDATAW>) {
            return win32::platform().Shell_NotifyIconW(action, &record);
        } else {
            return win32::platform().Shell_NotifyIconA(action, &record);
        }
    };
    if (!added_) {
        added_ = true;
        accepted_ = request(NIM_ADD) != FALSE;
    } else if (request(NIM_MODIFY)) {
        accepted_ = true;
    } else {
        // The icon is gone (a taskbar that was not ready at log-on, or one that restarted): add
        // it again rather than stay invisible. Failing, the next refresh tries again.
        accepted_ = request(NIM_ADD) != FALSE;
    }
}

}  // namespace ui
