// The resident main window: never shown; owns the tray icon, the listing, the timer, the menu.
#pragma once

#include <string>

#include "cleaning/RecentList.h"
#include "cleaning/TrayClick.h"
#include "forms/Flag.h"
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/PictureBox.h"
#include "forms/Timer.h"
#include "settings/OptionsMenu.h"
#include "tray/cTrayIcon.h"

// The program's folder with a trailing backslash; set at the start of the main window's load.
extern std::wstring AppDir;

extern const wchar_t* const kMainCaption;
extern const wchar_t* const kTrayTip;

class FrmMain : public forms::Form {
  public:
    FrmMain();

    cTrayIcon& crsTrayIcon() { return tray_; }
    forms::Flag ReadyFlag = forms::kFalse;

    RecentList fileMain;
    forms::Timer tmrEvery;
    forms::PictureBox picTrayIcon;
    forms::PictureBox picTrayEvent;
    forms::Image imgTrayIcon;
    TrayFrames imgTrayIconANI;
    OptionsMenu menu;

    // The exit command.
    void mnuExit_Click();
    // What the tray handlers are handed, built afresh for each of them.
    TrayContext Context();

  protected:
    Style FormStyle() const override;
    void CreateControls() override;
    void Load() override;
    bool QueryUnload(forms::UnloadMode mode) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

  private:
    cTrayIcon tray_;
    UINT taskbarCreated_;
};
