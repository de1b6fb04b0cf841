// The keep-list's window: the kept paths with the shell's icons, the pickers, the recent items
// to choose from, removal, and files dropped on it. Every change is stored at once. Shown
// modally from the menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "ui/DialogWindow.h"
#include "ui/Panel.h"
#include "win32/Handles.h"

namespace ui {

// A list of paths with their icons, one a row, in a report view without a header; with check
// boxes when asked.
class PathList {
  public:
    HWND Create(HWND parent, int id, bool checkBoxes);
    HWND hwnd() const { return list_; }
    void Fill(const std::vector<std::wstring>& paths);
    // The rows selected (or ticked), in order.
    std::vector<int> Selected() const;
    std::vector<int> Ticked() const;
    void Fit(HFONT font);

  private:
    HWND list_ = nullptr;
};

// The recent items to choose from: ticked ones are added.
class RecentChoiceWindow : public DialogWindow {
  public:
    static constexpr wchar_t kCaption[] = L"Zorvane  - 最近の項目 -";
    enum : int { kListId = 300, kAddId, kCancelId };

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
    HWND add_ = nullptr, cancel_ = nullptr;
    PathList list_;
    std::vector<std::wstring> items_, chosen_;
};

class KeepWindow : public DialogWindow {
  public:
    static constexpr wchar_t kCaption[] = L"Zorvane  - 残す項目 -";
    enum : int {
        kListId = 200,
        kAddFilesId,
        kAddFolderId,
        kRecentId,
        kRemoveId,
        kCloseId,
        kNoticeId
    };

    // The store stays the caller's; `recent` gives the documents and folders the recent lists
    // point at now, newest first.
    KeepWindow(core::KeepStore& store, std::function<std::vector<std::wstring>()> recent);
    ~KeepWindow() override;

    PathList& List() { return list_; }
    RecentChoiceWindow& Choice() { return choice_; }
    // The paths as the window shows them, in order.
    std::vector<std::wstring> ShownPaths() const;
    // What the notice line says: empty until the list is full.
    std::wstring Notice() const;

  protected:
    void CreateControls() override;
    void LayOut() override;
    void OnCommand(int id) override;
    LRESULT OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void Refresh();
    void Add(const std::vector<std::wstring>& paths);
    void OnRemove();
    void OnRecent();
    void OnDrop(HDROP drop);

    core::KeepStore& store_;
    std::function<std::vector<std::wstring>()> recent_;
    std::vector<core::KeptValue> rows_;
    Panel holders_[5];
    HWND buttons_[5] = {};
    HWND notice_ = nullptr;
    PathList list_;
    RecentChoiceWindow choice_;
};

}  // namespace ui
