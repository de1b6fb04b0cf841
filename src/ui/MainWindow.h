// The resident main window: never shown. It receives the icon's callbacks, the tick, the watch's
// news and the session's end, and turns what the cleaning did into the icon, the animation, the
// beep and the boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "core/pass/Cleaner.h"
#include "core/FolderWatch.h"
#include "core/Settings.h"
#include "ui/Boxes.h"
#include "ui/OptionsMenu.h"
#include "ui/TrayIcon.h"
#include "ui/TrayPictures.h"
#include "ui/Window.h"
#include "win32/SessionNotice.h"

namespace ui {

// The windows the menu opens; the main window asks for them and never holds them.
struct AuxiliaryWindows {
    std::function<void()> showAbout;      // modal: returns once it has closed
    std::function<void()> showHelp;       // modal too
    std::function<void()> closeAll;       // at the end: whichever is open goes, without its zoom
    std::function<void()> showKeep = {};  // the keep-list's window, modal too
};

// A click that finds another cleaning under way (another copy's pass, a command line's, a task's).
inline constexpr wchar_t kBusyText[] =
    L"ほかの削除が実行中です。\r\n終わってから、もう一度クリックしてください";
// The confirmation when shortcuts stayed because the keep-list keeps them, then their count.
inline constexpr wchar_t kCleanedButKeptText[] = L"残す項目を除いて削除しました";
inline constexpr wchar_t kKeptCountLabel[] = L"残した項目: ";

class MainWindow : public Window {
  public:
    static wchar_t const kCaption[];
    static wchar_t const kTip[];
    static UINT_PTR const kTickTimer = 1;  // the tests drive the tick by its id
    static UINT const kTickMs = 5000;

    // Everything given stays the caller's and must outlive the window.
    MainWindow(core::Settings& settings, core::Cleaner& cleaner, AuxiliaryWindows windows,
               std::wstring appDir);
    ~MainWindow() override;

    // The load: marks the menu, creates the hidden window, puts the icon with its tip into the
    // notification area, starts the tick and the watch. False when the window could not be made.
    bool Create();

    // The exit command, refused while the click's animation runs: the end (End), after which the
    // message loop returns.
    void Exit();

    TrayIcon& Tray() { return *tray_; }
    const TrayPictures& Pictures() const { return pictures_; }
    bool Animating() const { return animating_; }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void OnTrayCallback(UINT mouseMessage);
    void OnLeftClick();
    void OnRightClick();
    bool ModalUp() const;
    // The tick, and the settled pass after the watch told of a change.
    void OnTick();
    void OnSettled();
    void Recheck(bool mayHaveChanged);
    void KeepWatching();
    void OnEndSession(LPARAM how);
    void OnSessionChange(WPARAM event);
    void LockPass(core::PassTime time);
    // The icon goes, the watch stops, the windows the menu opens and this one are destroyed (their
    // queued messages with them) and the quit is posted: nothing the user could see runs after.
    void End();
    void OnDensity(int dpi);
    // The picture by its place in the TrayPictures.
    void ShowPicture(int which);

    core::Settings& settings_;
    core::Cleaner& cleaner_;
    AuxiliaryWindows windows_;
    std::wstring appDir_;
    TrayBoxes boxes_;
    OptionsMenu menu_;
    TrayPictures pictures_;
    std::optional<TrayIcon> tray_;
    std::optional<core::FolderWatch> watch_;
    win32::SessionNotice session_;
    bool animating_ = false;           // the menu and the exit command wait for the animation's end
    bool settling_ = false;            // the watch told of a change and its pass is due
    int modal_ = 0;                    // windows the menu opened modally, still up
    bool locked_ = false;              // the session's lock had its pass; until the unlock
    bool lockPassDue_ = false;         // the lock's pass found another's under way
    int shown_ = TrayPictures::kFull;  // what the icon shows
    UINT taskbarCreated_ = 0;
};

}  // namespace ui
