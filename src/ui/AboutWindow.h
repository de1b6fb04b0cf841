// The version window: the program's name with its shadow, the version and the date, the program
// icon, a mail link and OK. Always shown modally.
#pragma once

#include "ui/DialogWindow.h"
#include "ui/LinkBox.h"
#include "ui/Panel.h"
#include "win32/Handles.h"

namespace ui {

class AboutWindow : public DialogWindow {
  public:
    static constexpr wchar_t kCaption[] = L"Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -";
    // The controls, from 100: clear of the dialog manager's command ids. OK's holder is its
    // parent; the navigation box's top-left corner is where the client area ends.
    enum : int { kOkId = 100, kLinkId, kNavigationId };

    AboutWindow();
    ~AboutWindow() override;

    bool LinkUnderlined() const { return link_.Underlined(); }
    HICON ProgramIcon() const { return canvas_.Icon(0); }

  protected:
    void CreateControls() override;
    void LayOut() override;
    void OnCommand(int id) override;
    void OnOwnFocus(bool gained) override { KeepFocus(gained); }
    void OnClosed() override;
    LRESULT OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void OnLink();

    Panel okHolder_, navigation_;
    HWND ok_ = nullptr;  // in its holder, which destroys it
    LinkBox link_;
    win32::ScopedFont titleFont_, gothicFont_;
};

}  // namespace ui
