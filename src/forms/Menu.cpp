/*
 * Builds popup menus and reads or changes their items by command id through the root, which also
 * finds items in submenus. MenuArray ties an index to such an id and registers a handler with the
 * form that turns the command back into the index.
 */
#include "forms/Menu.h"

#include "forms/Form.h"

namespace forms {

Menu::Menu() : root_(CreatePopupMenu()) {}

HMENU Menu::AddSubmenu(HMENU parent, const std::wstring& caption) {
    HMENU sub = CreatePopupMenu();
    // Once attached, the submenu is destroyed along with its parent.
    AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
    return sub;
}

UINT Menu::AddItem(HMENU parent, const std::wstring& caption, bool checked) {
    UINT id = nextId_++;
    AppendMenuW(parent, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, caption.c_str());
    return id;
}

void Menu::AddItem(HMENU parent, UINT id, const std::wstring& caption) {
    AppendMenuW(parent, MF_STRING | MF_UNCHECKED, id, caption.c_str());
}

void Menu::AddSeparator(HMENU parent) { AppendMenuW(parent, MF_SEPARATOR, 0, nullptr); }

void Menu::Checked(UINT id, bool on) {
    CheckMenuItem(root_.get(), id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

bool Menu::Checked(UINT id) const {
    UINT state = GetMenuState(root_.get(), id, MF_BYCOMMAND);
    // An unknown id yields -1, whose bits are all set, so without the first test it would pass as
    // checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

std::wstring Menu::Caption(UINT id) const {
    // Room for 127 characters and the terminator; a longer caption is cut.
    wchar_t text[128] = {};
    GetMenuStringW(root_.get(), id, text, 128, MF_BYCOMMAND);
    return text;
}

void MenuArray::Add(int index, const std::wstring& caption, bool checked) {
    UINT id = menu_.AddItem(parent_, caption, checked);
    ids_[index] = id;
    // The handler keeps this, so the array must outlive its use by the form; Click is looked up at
    // each command and may be set after Add.
    form_.OnCommand(id, [this, index] {
        if (Click) Click(index);
    });
}

}  // namespace forms
