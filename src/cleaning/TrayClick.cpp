#include "cleaning/TrayClick.h"

#include "cleaning/JumpLists.h"
#include "forms/MsgBox.h"
#include "forms/Platform.h"
#include "settings/ModuleReg.h"

const wchar_t* const kCleanedMessage = L"[最近使ったﾌｧｲﾙ]の一覧は削除されました";
const wchar_t* const kNotAllDeletedMessage = L"削除できなかったﾌｧｲﾙがあります";
const wchar_t* const kCleanedTitle = L"Zorvane";

void ShowIcon(const TrayContext& frm, forms::Image& image) {
    frm.crsTrayIcon.Picture(&image);
    frm.crsTrayIcon.Visible(true);
}

// The icon tells the truth after a purge: clean only when nothing is left.
forms::Image& IconFor(const TrayContext& frm, int count) {
    return ShowsFullIcon(count) ? frm.imgTrayIcon : frm.imgTrayIconANI[kCleanFrame];
}

std::wstring NotAllDeletedText(const std::vector<std::wstring>& left) {
    size_t const shown = 5;
    std::wstring text = kNotAllDeletedMessage;
    for (size_t i = 0; i < left.size() && i < shown; ++i) text += L"\r\n" + left[i];
    if (left.size() > shown) text += L"\r\nほか " + std::to_wstring(left.size() - shown) + L" 件";
    return text;
}

namespace {

// The tray's message boxes come one at a time: a click during an open one cleans again, but
// the box already up stays the only one. Owned by an About or Help window that is up, the box
// stays in front of it, and the window cannot pull the focus back to itself.
void TrayBox(const std::wstring& text, UINT style) {
    forms::MsgBoxOnce(text, style, kCleanedTitle, forms::FrontWindow());
}

void LeftClick(const TrayContext& frm) {
    int count = RescanRecent(frm.fileMain);
    if (count == 0 && !(frm.lists && frm.lists->AnyOn())) return;
    // The animation holds the thread on purpose; ReadyFlag keeps the menu and the exit command
    // out until the last frame is up, and comes back even if a refresh fails.
    struct Ready {
        forms::Flag& flag;
        ~Ready() { flag = forms::kTrue; }
    } ready{frm.ReadyFlag};
    bool const animate = OptionOn(kValueAni);
    if (animate) {
        // The click was taken: its first frame at once, before a deletion that may take long.
        frm.ReadyFlag = forms::kFalse;
        ShowIcon(frm, frm.imgTrayIconANI[0]);
    }
    int removed = count ? PurgeRecent(frm.fileMain, count) : 0;
    int remaining = count ? RescanRecent(frm.fileMain) : 0;
    CleanOutcome further = frm.lists ? frm.lists->ClearOn() : CleanOutcome{};
    NotifyShellOfJumpLists(further);
    removed += further.removed;
    std::vector<std::wstring> left;
    for (int i = 0; i < remaining; ++i) left.push_back(frm.fileMain.List(i));
    left.insert(left.end(), further.refused.begin(), further.refused.end());
    if (removed == 0) {
        // Nothing went: no sign is shown taken apart that was not, and no sound of success.
        ShowIcon(frm, IconFor(frm, remaining));
        frm.ReadyFlag = forms::kTrue;
        if (!left.empty() && OptionOn(kValueMessage))
            TrayBox(NotAllDeletedText(left), forms::kMsgExclamation);
        return;
    }
    if (animate) {
        for (int k = 0; k < kAnimationFrames; ++k) {
            ShowIcon(frm, frm.imgTrayIconANI[static_cast<size_t>(k)]);
            forms::platform().Sleep(kFramePauseMs);
        }
    }
    ShowIcon(frm, IconFor(frm, remaining));
    frm.ReadyFlag = forms::kTrue;
    if (OptionOn(kValueBeep)) forms::Beep();
    if (OptionOn(kValueMessage)) {
        if (left.empty()) {
            TrayBox(kCleanedMessage, forms::kMsgPlain);
        } else {
            TrayBox(NotAllDeletedText(left), forms::kMsgExclamation);
        }
    }
}

}  // namespace

void picTrayIcon_MouseMove(const TrayContext& frm, HWND box, float X, float Y) {
    frm.crsTrayIcon.MouseMove(box, X, Y);
}

void picTrayEvent_MouseDown(const TrayContext& frm, int button) {
    if (button == 1) {
        LeftClick(frm);
    } else if (button == 2 && frm.ReadyFlag == forms::kTrue) {
        if (frm.PopupMenu) frm.PopupMenu();
    }
}
