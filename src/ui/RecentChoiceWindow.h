// The recent items to choose from, for the keep-list's window: ticked ones are added.
#pragma once

#include <string>
#include <vector>

#include "ui/DialogWindow.h"
#include "ui/Panel.h"
#include "ui/PathList.h"

namespace ui {

class RecentChoiceWindow : public DialogWindow {
  public:
    static constexpr wchar_t kCaption[] = L"Zorvane  - 最近の項目 -";
    enum : int { kListId = 300, kAddId, kCancelId, kHintId };

    RecentChoiceWindow();
    ~RecentChoiceWindow() override;

    // Shows `items` and returns the ticked ones once the window has closed: none when cancelled.
    std::vector<std::wstring> Choose(std::vector<std::wstring> items);
    PathList& List() { return list_; }

  protected:
    void CreateControls() override;
    void LayOut() override;
    void OnCommand(int id) override;

  private:
    Panel addHolder_, cancelHolder_;
    HWND add_ = nullptr, cancel_ = nullptr, hint_ = nullptr;
    PathList list_;
    std::vector<std::wstring> items_, chosen_;
};

}  // namespace ui
