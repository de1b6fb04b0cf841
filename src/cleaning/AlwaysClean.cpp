#include "cleaning/AlwaysClean.h"

#include "settings/ModuleReg.h"

// With always-delete on, new shortcuts go silently: no animation, beep or message.
void tmrEvery_Timer(const TrayContext& frm) {
    int count = RescanRecent(frm.fileMain);
    if (count == 0) {
        ShowIcon(frm, frm.imgTrayIconANI[kCleanFrame]);
        return;
    }
    if (!OptionOn(kValueAlways)) {
        ShowIcon(frm, frm.imgTrayIcon);
        return;
    }
    PurgeRecent(frm.fileMain, count);
    ShowIcon(frm, IconFor(frm, RescanRecent(frm.fileMain)));
}
