#include "cleaning/TrayClick.h"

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

namespace {

void LeftClick(const TrayContext& frm) {
    int count = RescanRecent(frm.fileMain);
    if (count == 0) return;
    PurgeRecent(frm.fileMain, count);
    int remaining = RescanRecent(frm.fileMain);
    {
        // The animation holds the thread on purpose; ReadyFlag keeps the menu and the exit
        // command out until the last frame is up, and comes back even if a refresh fails.
        struct Ready {
            forms::Flag& flag;
            ~Ready() { flag = forms::kTrue; }
        } ready{frm.ReadyFlag};
        if (OptionOn(kValueAni)) {
            frm.ReadyFlag = forms::kFalse;
            for (int k = 0; k < kAnimationFrames; ++k) {
                ShowIcon(frm, frm.imgTrayIconANI[k]);
                forms::platform().Sleep(kFramePauseMs);
            }
        }
        ShowIcon(frm, IconFor(frm, remaining));
    }
    if (OptionOn(kValueBeep)) forms::Beep();
    if (OptionOn(kValueMessage)) {
        if (remaining == 0) {
            forms::MsgBox(kCleanedMessage, forms::kMsgPlain, kCleanedTitle);
        } else {
            forms::MsgBox(kNotAllDeletedMessage, forms::kMsgExclamation, kCleanedTitle);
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
