// The program's one icon in the notification area: its record, and what the shell last accepted.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

class TrayIcon {
  public:
    // The callback message the icon's window receives, with the mouse message in lParam.
    static constexpr UINT kCallbackMessage = WM_MOUSEMOVE;  // 512

    // `window` receives the callbacks; it must outlive the icon.
    explicit TrayIcon(HWND window) : window_(window) {}
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the picture (not owned; it must live while shown): adds the icon when it is not in the
    // notification area, else tells the shell what changed since it last accepted the icon, or
    // nothing at all. A request that failed is made again at the next Show, and once a minute the
    // shell is asked whether it still has the icon, since a taskbar may drop it without a word:
    // then it is added again.
    void Show(HICON picture);
    // The tip goes with the next request that shows the icon; alone it sends nothing.
    void SetTip(std::wstring tip) { tip_ = std::move(tip); }
    // Removes the icon from the notification area (a delete request even when it was not there).
    void Hide();
    // After the taskbar restarted it has forgotten every icon: a visible one is added again.
    void Readd();

    bool Added() const { return added_; }
    HICON Picture() const { return picture_; }

  private:
    void Send();
    NOTIFYICONDATAA IconRecord() const;
    bool StillThere();
    template <typename Record>
    void Request(Record& record);

    HWND window_;
    HICON picture_ = nullptr;
    std::wstring tip_;
    bool visible_ = false;
    bool added_ = false;  // an add request was made and no delete since
    // What the shell last accepted, so that an unchanged refresh sends nothing.
    HICON acceptedPicture_ = nullptr;
    std::wstring acceptedTip_;
    bool accepted_ = false;
    ULONGLONG sentAt_ = 0;
};

}  // namespace ui
