#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "ui/HelpPage.h"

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
        bool inTag = false;
        for (wchar_t c : chunk.substr(0, chunk.find(L"</tr>"))) {
            if (c == L'<') inTag = true;
            if (!inTag && c != L'\n') row += c;
            if (c == L'>') inTag = false;
        }
        rows.push_back(row);
    }
    return rows;
}

// As the manuals write a group's caption: its access key in brackets, without the "&".
std::wstring Written(const OptionGroup& group) {
    std::wstring caption = group.caption;
    size_t amp = caption.find(L'&');
    if (amp != std::wstring::npos) caption.erase(amp, 1);
    return caption;
}

}  // namespace

// Every manual has one row for each option group of the menu, which names the group and the
// state it starts in: they cannot fall behind the menu again. A row naming two groups counts for
// neither.
TEST(Manuals, EachNamesEveryGroupOfTheMenuWithItsDefaultInARowOfItsOwn) {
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
        for (const OptionGroup& group : OptionGroups()) {
            std::wstring const caption = Written(group);
            std::wstring const state = std::wstring(L"初期値：") + DefaultItem(group);
            int found = 0;
            for (const std::wstring& row : rows) {
                if (row.find(caption) == std::wstring::npos) continue;
                bool other = false;
                for (const OptionGroup& g : OptionGroups())
                    other = other || (&g != &group && row.find(Written(g)) != std::wstring::npos);
                if (!other && row.find(state) != std::wstring::npos) ++found;
            }
            EXPECT_EQ(found, 1) << "rows naming " << testing::PrintToString(caption) << " with "
                                << testing::PrintToString(state);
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
    std::vector<std::wstring> const notes = KeepListNotes();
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
