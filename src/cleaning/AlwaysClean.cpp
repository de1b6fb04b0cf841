#include "cleaning/AlwaysClean.h"

#include "settings/ModuleReg.h"

namespace {

// With always-delete on, the lists beside the folder that are on go silently too, but only
// when they changed: a quiet tick rewrites nothing.
void ClearChangedLists(const TrayContext& frm) {
    if (frm.lists && OptionOn(kValueAlways) && frm.lists->AnyOn()) frm.lists->ClearChanged();
}

}  // namespace

// With always-delete on, new shortcuts go silently: no animation, beep or message.
void tmrEvery_Timer(const TrayContext& frm) {
    int count = RescanRecent(frm.fileMain);
    if (count == 0) {
        ShowIcon(frm, frm.imgTrayIconANI[kCleanFrame]);
        ClearChangedLists(frm);
        return;
    }
    if (!OptionOn(kValueAlways)) {
        ShowIcon(frm, frm.imgTrayIcon);
        return;
    }
    PurgeRecent(frm.fileMain, count);
    ShowIcon(frm, IconFor(frm, RescanRecent(frm.fileMain)));
    ClearChangedLists(frm);
}
