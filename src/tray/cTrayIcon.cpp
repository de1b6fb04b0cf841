#include "tray/cTrayIcon.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "win32/Platform.h"
#include "win32/Text.h"

namespace {

// The first, ANSI form of the record: understood by every version of the shell.
UINT const kRecordSize = 88;
UINT const kCallbackMessage = WM_MOUSEMOVE;                // 512
UINT const kShowFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7
size_t const kTipBytes = 64;                               // 63 bytes of text and the NUL
size_t const kWideTipChars = 128;                          // the wide record: 127 and the NUL
// A taskbar may drop the icon without announcing it; one request a minute finds that out.
ULONGLONG const kLivenessMs = 60 * 1000;

static_assert(NOTIFYICONDATAA_V1_SIZE == kRecordSize);

size_t Slot(std::int32_t index) {
    // A negative index becomes huge and fails every per-slot access.
    return static_cast<size_t>(index);
}

}  // namespace

cTrayIcon::cTrayIcon()
    : DummyPictures(1, nullptr),
      Pictures(1, nullptr),
      Visibles(1, forms::kFalse),
      Tips(1),
      Shown(1, forms::kFalse),
      Accepted(1) {}

void cTrayIcon::Index(std::int32_t New_Index) {
    Index_ = New_Index;
    EnsureSlot();
}

void cTrayIcon::EnsureSlot() {
    if (Index_ < 0 || UpperBound() >= Index_) return;
    size_t n = Slot(Index_) + 1;
    Pictures.resize(n, nullptr);
    Visibles.resize(n, forms::kFalse);
    Tips.resize(n);
    Shown.resize(n, forms::kFalse);
    DummyPictures.resize(n, nullptr);
    Accepted.resize(n);
}

void cTrayIcon::Prepare(forms::PictureBox* box) {
    if (!box) return;
    box->ScaleMode(3);
    box->BorderStyle(0);
    box->Visible(false);
}

forms::PictureBox* cTrayIcon::DummyPicture() const { return DummyPictures.at(Slot(Index_)); }

void cTrayIcon::DummyPicture(forms::PictureBox* New_DummyPicture) {
    DummyPictures.at(Slot(Index_)) = New_DummyPicture;
    Prepare(New_DummyPicture);
}

void cTrayIcon::EventPicture(forms::PictureBox* New_EventPicture) {
    EventPictureBox = New_EventPicture;
    Prepare(New_EventPicture);
}

void cTrayIcon::Picture(forms::Image* New_Picture) {
    Pictures.at(Slot(Index_)) = New_Picture;
    if (Shown.at(Slot(Index_)) == forms::kTrue) UpdateIcon();
}

forms::Image* cTrayIcon::Picture() const { return Pictures.at(Slot(Index_)); }

void cTrayIcon::Tip(const std::wstring& New_Tip) { Tips.at(Slot(Index_)) = New_Tip; }

std::wstring cTrayIcon::Tip() const { return Tips.at(Slot(Index_)); }

void cTrayIcon::Visible(bool New_Visible) {
    Visibles.at(Slot(Index_)) = forms::ToFlag(New_Visible);
    UpdateIcon();
}

void cTrayIcon::UpdateIcon() {
    size_t slot = Slot(Index_);
    forms::PictureBox* box = DummyPictures.at(slot);
    if (!box) throw std::logic_error("tray slot refreshed without its callback box");
    NOTIFYICONDATAA nid{};
    nid.cbSize = kRecordSize;
    nid.hWnd = box->hWnd();
    nid.uID = static_cast<UINT>(Index_);
    if (Visibles.at(slot) != forms::kTrue) {
        win32::platform().Shell_NotifyIconA(NIM_DELETE, &nid);
        Shown.at(slot) = forms::kFalse;
        Accepted.at(slot) = {};
        return;
    }
    forms::Image* image = Pictures.at(slot);
    if (!image) throw std::logic_error("tray slot shown without its image");
    nid.uFlags = kShowFlags;
    nid.uCallbackMessage = kCallbackMessage;
    nid.hIcon = image->Picture();
    // The shell is told only what changed since it last accepted the icon, or when that failed,
    // or once a minute: an idle tick wakes neither the taskbar nor anyone else.
    const Acceptance& last = Accepted.at(slot);
    if (Shown.at(slot) == forms::kTrue && last.ok && last.icon == nid.hIcon &&
        last.tip == Tips.at(slot) && win32::platform().GetTickCount64() - last.at < kLivenessMs)
        return;
    std::string tip = win32::ToAnsi(Tips.at(slot) + L'\0');
    if (tip.size() <= kTipBytes) {
        std::memcpy(nid.szTip, tip.data(), tip.size());
        Send(slot, nid);
        return;
    }
    // Where the code page takes more bytes (UTF-8 takes 100 for the program's tip), the wide
    // record holds it; in the Japanese code page the request stays the ANSI record.
    const std::wstring& wide = Tips.at(slot);
    if (wide.size() >= kWideTipChars)
        throw std::out_of_range("tray tip longer than 127 characters");
    NOTIFYICONDATAW w{};
    w.cbSize = sizeof w;
    w.hWnd = nid.hWnd;
    w.uID = nid.uID;
    w.uFlags = nid.uFlags;
    w.uCallbackMessage = nid.uCallbackMessage;
    w.hIcon = nid.hIcon;
    std::memcpy(w.szTip, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    Send(slot, w);
}

template <typename Record>
void cTrayIcon::Send(size_t slot, Record& record) {
    Acceptance& last = Accepted.at(slot);
    last = {record.hIcon, Tips.at(slot), false, win32::platform().GetTickCount64()};
    auto request = [&record](DWORD action) {
        if constexpr (std::is_same_v<Record, NOTIFYICONDATAW>) {
            return win32::platform().Shell_NotifyIconW(action, &record);
        } else {
            return win32::platform().Shell_NotifyIconA(action, &record);
        }
    };
    if (Shown.at(slot) != forms::kTrue) {
        Shown.at(slot) = forms::kTrue;
        last.ok = request(NIM_ADD) != FALSE;
    } else if (request(NIM_MODIFY)) {
        last.ok = true;
    } else {
        // The icon is gone (a taskbar that was not ready at log-on, or one that restarted):
        // add it again rather than stay invisible. Failing, the next refresh tries again.
        last.ok = request(NIM_ADD) != FALSE;
    }
}

void cTrayIcon::AllHide() {
    std::int32_t upper = UpperBound();
    for (std::int32_t i = 0; i <= upper; ++i) {
        Index_ = i;
        if (Visibles.at(Slot(i)) == forms::kTrue) {
            Visibles.at(Slot(i)) = forms::kFalse;
            UpdateIcon();
        }
    }
}

void cTrayIcon::Readd() {
    std::int32_t saved = Index_;
    for (std::int32_t i = 0; i <= UpperBound(); ++i) {
        Index_ = i;
        if (Visibles.at(Slot(i)) == forms::kTrue) {
            Shown.at(Slot(i)) = forms::kFalse;
            UpdateIcon();
        }
    }
    Index_ = saved;
}

void cTrayIcon::MouseMove(HWND hwnd, float X, float /*Y*/) {
    EventIndex_ = -1;
    for (std::int32_t i = 0; i <= UpperBound(); ++i) {
        forms::PictureBox* box = DummyPictures.at(Slot(i));
        if (box && box->hWnd() == hwnd) {
            EventIndex_ = i;
            break;
        }
    }
    // Rounds half to even, as the conversion always did.
    long message = std::lrint(X);
    // Any program on the desktop can post the callback with any number: only mouse messages
    // are replayed, so that a forged WM_CLOSE or WM_NCDESTROY cannot take the event box down.
    if (message < WM_MOUSEFIRST || message > WM_MOUSELAST) return;
    HWND eventBox = EventPictureBox ? EventPictureBox->hWnd() : nullptr;
    win32::platform().SetForegroundWindow(eventBox ? GetAncestor(eventBox, GA_ROOT) : nullptr);
    win32::platform().SendMessageA(eventBox, static_cast<UINT>(message), 0, 0);
}
