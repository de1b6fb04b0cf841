// The keep-list's window: the kept paths with the shell's icons, the pickers, the recent items
// to choose from, removal, and files dropped on it. Every change is stored at once. Shown
// modally from the menu. An administrator's entries come first, marked, and stay.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "ui/DialogWindow.h"
#include "ui/Panel.h"
#include "ui/PathList.h"
#include "ui/RecentChoiceWindow.h"
#include "win32/Handles.h"

namespace ui {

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
    // The paths as the window shows them, in order, and how many of the first are the policy's.
    std::vector<std::wstring> ShownPaths() const;
    size_t PolicyRows() const;
    // What the notice line says: empty while there is nothing to say, and then it takes no room.
    std::wstring Notice() const;
    // The line the empty list shows; empty while the list holds a row.
    std::wstring Hint() const;

    // Adds paths as the pickers, the chooser and a drop do: a drive or a share's root only once
    // the user said yes; what could not be added said in the notice line.
    void Add(const std::vector<std::wstring>& paths);

  protected:
    void CreateControls() override;
    void LayOut() override;
    void OnCommand(int id) override;
    LRESULT OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    void Refresh();
    void Say(std::wstring notice);
    void OnRemove();
    void OnRecent();
    void OnDrop(HDROP drop);
    bool MayAdd(const std::wstring& path);

    core::KeepStore& store_;
    std::function<std::vector<std::wstring>()> recent_;
    std::vector<core::KeptValue> rows_;
    bool locked_ = false;
    std::wstring said_;  // what the last change could not do, until the next change
    Panel holders_[5];
    HWND buttons_[5] = {};
    HWND notice_ = nullptr;
    bool noticed_ = false;  // the notice line shows, and its band takes room
    PathList list_;
    RecentChoiceWindow choice_;
};

}  // namespace ui
