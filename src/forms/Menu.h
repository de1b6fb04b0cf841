// Popup menus with check marks, and menu arrays whose click carries the item's index.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "win32/Handles.h"

namespace forms {

class Form;

// Owns a popup menu tree; submenus go with it.
class Menu {
  public:
    Menu();
    HMENU Handle() const { return root_.get(); }
    HMENU AddSubmenu(HMENU parent, const std::wstring& caption);
    // An item with an id of its own, counted from 100.
    UINT AddItem(HMENU parent, const std::wstring& caption, bool checked = false);
    // An item with a named id of the caller's, below 100.
    void AddItem(HMENU parent, UINT id, const std::wstring& caption);
    void AddSeparator(HMENU parent);
    void Checked(UINT id, bool on);
    bool Checked(UINT id) const;
    std::wstring Caption(UINT id) const;

  private:
    win32::ScopedMenu root_;
    UINT nextId_ = 100;
};

// Items of one submenu addressed by their design-time index.
class MenuArray {
  public:
    MenuArray(Menu& menu, Form& form, HMENU parent) : menu_(menu), form_(form), parent_(parent) {}
    MenuArray(const MenuArray&) = delete;
    MenuArray& operator=(const MenuArray&) = delete;

    void Add(int index, const std::wstring& caption, bool checked);
    void Checked(int index, bool on) { menu_.Checked(ids_.at(index), on); }
    bool Checked(int index) const { return menu_.Checked(ids_.at(index)); }
    UINT CommandId(int index) const { return ids_.at(index); }

    std::function<void(int index)> Click;

  private:
    Menu& menu_;
    Form& form_;
    HMENU parent_;
    std::map<int, UINT> ids_;
};

}  // namespace forms
