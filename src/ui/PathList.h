// A list of paths with their icons, one a row, in a report view without a header; with check
// boxes when asked. The first rows may be marked as fixed: drawn greyed, with a tip saying why.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace ui {

class PathList {
  public:
    PathList() = default;
    PathList(const PathList&) = delete;
    PathList& operator=(const PathList&) = delete;
    ~PathList();

    HWND Create(HWND parent, int id, bool checkBoxes);
    HWND hwnd() const { return list_; }
    // The first `fixed` rows are marked, with `fixedTip` as their tip.
    void Fill(const std::vector<std::wstring>& paths, size_t fixed = 0,
              const wchar_t* fixedTip = nullptr);
    // The rows selected (or ticked), in order.
    std::vector<int> Selected() const;
    std::vector<int> Ticked() const;
    int Count() const;
    // Selects `row` alone and gives it the focus mark, scrolled into view.
    void SelectOnly(int row);
    void Fit(HFONT font);
    // A line drawn in the view while it holds no row; null for none.
    void SetEmptyText(const wchar_t* text) { emptyText_ = text; }
    const wchar_t* EmptyText() const { return Count() == 0 ? emptyText_ : nullptr; }
    // The parent's WM_NOTIFY from this list: the marked rows' colour and tip. None when the
    // message is not one of those.
    std::optional<LRESULT> OnNotify(LPARAM lp) const;

  private:
    HWND list_ = nullptr;
    HIMAGELIST states_ = nullptr;  // the check boxes with room after them; ours to destroy
    size_t fixed_ = 0;
    const wchar_t* fixedTip_ = nullptr;
    const wchar_t* emptyText_ = nullptr;
};

}  // namespace ui
