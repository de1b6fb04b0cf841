#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "ui/Boxes.h"
#include "ui/HelpPage.h"
#include "ui/OptionsMenu.h"

using namespace core;

namespace {

std::wstring ReadUtf8(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(h);
    int n =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& at) {
    std::vector<std::wstring> parts;
    for (size_t from = 0;;) {
        size_t to = text.find(at, from);
        parts.push_back(
            text.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from));
        if (to == std::wstring::npos) return parts;
        from = to + at.size();
    }
}

// A row of a manual: a line of the text and the README, a table row of the page, its tags gone
// and its lines joined.
std::vector<std::wstring> Rows(const std::wstring& text, bool html) {
    if (!html) return Split(text, L"\n");
    std::vector<std::wstring> rows;
    for (const std::wstring& chunk : Split(text, L"<tr")) {
        std::wstring row;
        bool inTag = true;  // still in the row's own tag
        for (wchar_t c : chunk.substr(0, chunk.find(L"</tr>"))) {
            if (c == L'<') inTag = true;
            if (!inTag && c != L'\n') row += c;
            if (c == L'>') inTag = false;
        }
        rows.push_back(row);
    }
    return rows;
}

// As the manuals write a caption: its access key in brackets, without the "&".
std::wstring Written(std::wstring caption) {
    size_t amp = caption.find(L'&');
    if (amp != std::wstring::npos) caption.erase(amp, 1);
    return caption;
}

// An item of the options menu as it shows: its caption, and the captions of its submenu's items.
struct MenuItem {
    std::wstring caption;
    std::vector<std::wstring> items;
};

std::wstring CaptionAt(HMENU menu, int i, HMENU* sub = nullptr) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = 128;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR))
        return {};
    if (sub) *sub = info.hSubMenu;
    return Written(text);
}

// Every item the menu the program builds shows, separators aside.
std::vector<MenuItem> ShownMenu() {
    Settings settings;
    ui::TrayBoxes boxes;
    ui::OptionsMenu menu(settings, boxes, L"C:\\");
    std::vector<MenuItem> shown;
    for (int i = 0; i < GetMenuItemCount(menu.Handle()); ++i) {
        HMENU sub = nullptr;
        MenuItem item{CaptionAt(menu.Handle(), i, &sub), {}};
        if (item.caption.empty()) continue;
        for (int j = 0; sub && j < GetMenuItemCount(sub); ++j)
            if (std::wstring caption = CaptionAt(sub, j); !caption.empty())
                item.items.push_back(caption);
        shown.push_back(item);
    }
    return shown;
}

// A row that begins with the caption, past the blanks and the table's bar before it.
bool Begins(const std::wstring& row, const std::wstring& caption) {
    size_t at = row.find_first_not_of(L" \t\r|");
    return at != std::wstring::npos && row.compare(at, caption.size(), caption) == 0;
}

}  // namespace

// Every manual gives each item of the menu, as the program shows it, a row of its own that begins
// with its caption: for an option group, the row also names its items and the state it starts
// in. They cannot fall behind the menu again. A row naming two items of the menu counts for
// neither.
TEST(Manuals, EachGivesEveryItemOfTheMenuARowOfItsOwn) {
    std::vector<MenuItem> const menu = ShownMenu();
    ASSERT_GE(menu.size(), OptionGroups().size() + 3) << "the groups, About, Help and Exit";
    std::wstring const root = L"Z:" ZORVANE_SOURCE_DIR;
    struct Manual {
        const wchar_t* path;
        bool html;
    } const manuals[] = {
        {L"/dist/Readme.txt", false}, {L"/dist/Readme.html", true}, {L"/README.md", false}};
    for (const Manual& manual : manuals) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(manual.path)));
        std::wstring text = ReadUtf8(root + manual.path);
        ASSERT_FALSE(text.empty()) << "not found";
        std::vector<std::wstring> rows = Rows(text, manual.html);
        for (const MenuItem& item : menu) {
            std::vector<std::wstring> wanted = item.items;
            for (const OptionGroup& group : OptionGroups())
                if (Written(group.caption) == item.caption)
                    wanted.push_back(std::wstring(L"初期値：") + DefaultItem(group));
            int found = 0;
            for (const std::wstring& row : rows) {
                if (!Begins(row, item.caption)) continue;
                bool whole = true;
                for (const MenuItem& other : menu)
                    whole =
                        whole && (&other == &item || row.find(other.caption) == std::wstring::npos);
                for (const std::wstring& part : wanted)
                    whole = whole && row.find(part) != std::wstring::npos;
                if (whole) ++found;
            }
            EXPECT_EQ(found, 1) << "rows for " << testing::PrintToString(item.caption) << " with "
                                << testing::PrintToString(wanted);
        }
    }
}

namespace {

// A manual's text as one line: each line trimmed of its indentation and joined to the next, a
// page's tags gone, so that a sentence broken across lines reads whole.
std::wstring Joined(const std::wstring& text, bool html) {
    std::wstring plain;
    bool inTag = false;
    for (wchar_t c : text) {
        if (html && c == L'<') inTag = true;
        if (!inTag) plain += c;
        if (html && c == L'>') inTag = false;
    }
    std::wstring joined;
    for (std::wstring line : Split(plain, L"\n")) {
        size_t const first = line.find_first_not_of(L" \r\t");
        size_t const last = line.find_last_not_of(L" \r\t");
        if (first != std::wstring::npos) joined += line.substr(first, last - first + 1);
    }
    return joined;
}

}  // namespace

// What the keep-list covers and what it does not, in the Help page's own words in every manual.
TEST(Manuals, SayWhatTheKeepListCoversInTheHelpPagesWords) {
    std::wstring const root = L"Z:" ZORVANE_SOURCE_DIR;
    std::vector<std::wstring> const notes = ui::KeepListNotes();
    ASSERT_EQ(notes.size(), 3u);
    for (auto [path, html] : {std::pair{L"/dist/Readme.txt", false},
                              {L"/dist/Readme.html", true},
                              {L"/README.md", false}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        std::wstring const text = Joined(ReadUtf8(root + path), html);
        ASSERT_FALSE(text.empty()) << "not found";
        for (const std::wstring& note : notes)
            EXPECT_NE(text.find(note), std::wstring::npos) << testing::PrintToString(note);
    }
}
