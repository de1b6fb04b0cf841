// The Help window: the help page, drawn for the window's density, in a scrolling viewport with two
// live links over it, the readme buttons, the version button and OK. Opened modelessly on a first
// start, modally from the menu.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/DialogWindow.h"
#include "ui/HelpPage.h"
#include "ui/LinkBox.h"
#include "ui/Panel.h"
#include "win32/Handles.h"

namespace ui {

class HelpWindow : public DialogWindow {
  public:
    static constexpr wchar_t kCaption[] = L"Zorvane  - ヘルプ画面 -";
    // The readmes' title: it differs from the links' (kErrorTitle) only in where the blanks stand.
    static constexpr wchar_t kReadmeErrorTitle[] = L"Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -";
    static constexpr wchar_t kReadmeMissingText[] = L"ファイルが見つかりません";
    // The controls, from 100: clear of the dialog manager's command ids. A button's holder is its
    // parent.
    enum : int {
        kOkId = 100,
        kVersionId,
        kTextId,
        kHtmlId,
        kViewportId,
        kPageId,
        kScrollBarId,
        kEmailId,
        kDownloadId
    };

    // programFolder: where the readmes are, with a trailing backslash. showAbout: what the
    // version button opens once this window has closed.
    HelpWindow(std::wstring programFolder, std::function<void()> showAbout);
    ~HelpWindow() override;

    // What an administrator set for each option group, in the table's order, asked each time the
    // page is drawn.
    using PolicyReader = std::function<std::vector<std::optional<bool>>()>;
    void ReadPoliciesWith(PolicyReader read) { policies_ = std::move(read); }

    // The page as drawn for the open window; none while it is closed.
    const HelpPage* Page() const { return page_ ? &*page_ : nullptr; }

  protected:
    void CreateControls() override;
    void LayOut() override;
    void OnCommand(int id) override;
    // A control always can take the focus here; should none, the window's own loss closes it.
    void OnOwnFocus(bool gained) override;
    void OnClosed() override;
    LRESULT OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnLoopMessage(const MSG& msg) override;

  private:
    void LayOutPage();
    void OnScroll(int request, int track);
    void ScrollTo(int to, bool dragEnded);
    bool OnWheel(WPARAM wp, LPARAM lp);
    void ShowScroll();
    void Readme(const wchar_t* name);
    void Version();

    std::wstring folder_;
    std::function<void()> showAbout_;
    PolicyReader policies_;
    Panel holders_[4];
    HWND buttons_[4] = {};  // in their holders, which destroy them
    Panel viewport_, pageView_;
    HWND scrollBar_ = nullptr;
    LinkBox email_, download_;
    std::optional<HelpPage> page_;
    win32::ScopedFont buttonFont_;
    // The scroll figures: the page's overhang is the range, one viewport the page step, a text
    // row the line step.
    int position_ = 0, maximum_ = 0, pageStep_ = 1, lineStep_ = 1;
    int wheelDelta_ = 0;  // what the wheel turned short of a notch
};

}  // namespace ui
