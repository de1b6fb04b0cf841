// The resident main window: never shown; owns the tray icon, the listing, the timer, the menu.
#pragma once

#include <memory>
#include <string>

#include "cleaning/FurtherLists.h"
#include "cleaning/RecentList.h"
#include "cleaning/RecentWatch.h"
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
    // The folder watch's pass, after a short settle that merges a burst into one.
    forms::Timer tmrSettle;
    // The jump lists and the Explorer history, cleared when their options are on.
    FurtherLists lists;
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
    void DpiChanged(int dpi) override;

  private:
    void LoadTrayImages();
    // What the tick runs; also the settled pass after the watch announced a change.
    void Pass();
    // The same cleaning as a left click, silent: at sign-out, when its option is on.
    void CleanAtSignOut();
    // Stands the watch on the recent folder again when it fell or the folder changed.
    void KeepWatching();

    cTrayIcon tray_;
    std::unique_ptr<RecentWatch> watch_;
    UINT taskbarCreated_;
};
