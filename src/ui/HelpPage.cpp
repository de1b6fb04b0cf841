#include "ui/HelpPage.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "Version.h"
#include "core/Settings.h"
#include "resource.h"
#include "ui/Contact.h"
#include "ui/Fonts.h"
#include "win32/Resources.h"

namespace ui {

// Rows that fit the page's width at every density: each is measured against it in the tests.
wchar_t const* const kKeepListRows[] = {
    L"メニューの「残す項目」で開くウィンドウに加えた文書と",
    L"フォルダ（その中のものも）は、最近使ったファイル、ジャ",
    L"ンプリスト、Office・アプリの履歴、ほかのアプリの履歴の",
    L"どれからも消去されません。",
    L"",
    L"残す項目の対象外：エクスプローラーの履歴と「ファイル名",
    L"を指定して実行」の履歴、URL、8.3 形式の短い名前、ネッ",
    L"トワークドライブとその共有名の対応、リンク情報のない",
    L"ショートカット。",
    L"",
    L"開いているプログラムは、終了するときに自分の一覧を書き",
    L"戻すことがあります。",
};

std::span<const wchar_t* const> KeepListRows() { return kKeepListRows; }

std::vector<std::wstring> KeepListNotes() {
    std::vector<std::wstring> notes(1);
    for (const wchar_t* row : kKeepListRows) {
        if (*row)
            notes.back() += row;
        else
            notes.emplace_back();
    }
    return notes;
}

wchar_t const kSetByPolicy[] = L"（管理者が設定）";

std::wstring EmailLine() { return std::wstring(L"<E-mail : ") + kContactEmail + L">"; }
std::wstring DownloadLine() { return std::wstring(L"<") + kDownloadUrl + L">"; }

namespace {

COLORREF const kPaper = RGB(255, 255, 255);
COLORREF const kInk = RGB(0, 0, 0);
COLORREF const kTitleInk = RGB(0, 0, 128);
COLORREF const kTitleShadow = RGB(160, 160, 160);

// The Windows serif; a Wine prefix maps it to a serif it has.
wchar_t const kTitleFace[] = L"Times New Roman";
wchar_t const kTitle[] = L"Zorvane";
wchar_t const kBullet[] = L"・";

// The design at 96 dpi. The title's cell, its shadow and the rule under it stand where the
// pre-drawn page had them, and so do the program icon and the version label.
int const kTitleX = 66;
int const kTitleTop = 1;
int const kShadowOffset = 2;
RECT const kRule{62, 38, 259, 39};
RECT const kProgramIcon{24, 3, 56, 35};
RECT const kVersionBox{264, 22, 339, 37};
int const kTextLeft = 8;
int const kListLeft = 16;
int const kColumnGap = 12;  // between the widest summary and the defaults
int const kFirstRow = 44;   // the first text row under the rule
int const kIconSize = 16;
int const kIconGap = 6;      // between an icon and its text
int const kStateGap = 16;    // between the two icon states
int const kContactRows = 2;  // above the mail address
int const kBottomMargin = 10;

class PageWriter {
  public:
    PageWriter(HDC dc, const HelpPage& page, std::vector<PagePiece>& pieces)
        : dc_(dc), page_(page), pieces_(pieces) {}

    int Px(int pixelsAt96) const { return page_.Scaled(pixelsAt96); }

    // Rows of the design, the full width of the page.
    RECT Rows(int top, int count = 1) const {
        return {0, Px(top), page_.Width(), Px(top + count * HelpPage::kRowHeight)};
    }

    SIZE Extent(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

    // Text in the font selected, its cell's top-left at (x, top).
    int Text(const std::wstring& text, int x, int top, RECT band) {
        SIZE size = Extent(text);
        TextOutW(dc_, x, top, text.c_str(), static_cast<int>(text.size()));
        pieces_.push_back({text, band, {x, top, x + size.cx, top + size.cy}});
        return size.cx;
    }
    int Row(const std::wstring& text, int left, int top) {
        RECT band = Rows(top);
        return Text(text, Px(left), band.top, band);
    }
    void Centred(const std::wstring& text, int top) {
        RECT band = Rows(top);
        Text(text, (band.right - Extent(text).cx) / 2, band.top, band);
    }

    // An icon of the program's own, loaded at the size it is drawn at.
    void Icon(int resourceId, const wchar_t* what, RECT box, RECT band) {
        int size = box.right - box.left;
        win32::ScopedIcon icon = win32::LoadIconResource(resourceId, size);
        if (icon) DrawIconEx(dc_, box.left, box.top, icon.get(), size, size, 0, nullptr, DI_NORMAL);
        pieces_.push_back({what, band, box});
    }

    void Fill(RECT box, COLORREF colour, const wchar_t* what) {
        win32::ScopedBrush brush(CreateSolidBrush(colour));
        FillRect(dc_, &box, brush.get());
        pieces_.push_back({what, box, box});
    }

    RECT Scaled(RECT r) const { return {Px(r.left), Px(r.top), Px(r.right), Px(r.bottom)}; }

    // The program's name, slanted, with a drop shadow. An italic face leans past its advance: the
    // ink reaches as far as the first and the last letter's overhangs.
    void Title() {
        int const x = Px(kTitleX), top = Px(kTitleTop), shadow = Px(kShadowOffset);
        SetTextColor(dc_, kTitleShadow);
        TextOutW(dc_, x + shadow, top + shadow, kTitle, lstrlenW(kTitle));
        SetTextColor(dc_, kTitleInk);
        TextOutW(dc_, x, top, kTitle, lstrlenW(kTitle));
        SetTextColor(dc_, kInk);
        std::wstring const title = kTitle;
        ABC first{}, last{};
        GetCharABCWidthsW(dc_, title.front(), title.front(), &first);
        GetCharABCWidthsW(dc_, title.back(), title.back(), &last);
        SIZE size = Extent(title);
        RECT ink{x + std::min(0, first.abcA), top, x + size.cx + std::max(0, -last.abcC) + shadow,
                 top + size.cy + shadow};
        pieces_.push_back({title, {0, 0, page_.Width(), Px(kRule.top)}, ink});
    }

  private:
    HDC dc_;
    const HelpPage& page_;
    std::vector<PagePiece>& pieces_;
};

// The list of the menu's option groups: what each does when on, and, in a column of its own,
// the item a first start leaves checked, or the one an administrator set, marked so on a row
// under the summary. A summary of more than one line goes on under its first, past the column:
// laid out for the table's length and its lines.
int OptionRows(PageWriter& p, int top, std::span<const std::optional<bool>> policies) {
    auto const groups = core::OptionGroups();
    auto firstLine = [](const core::OptionGroup& g) {
        std::wstring const summary = g.summary;
        return summary.substr(0, summary.find(L'\n'));
    };
    int widest = 0;
    for (const core::OptionGroup& g : groups)
        widest = std::max(widest, static_cast<int>(p.Extent(kBullet + firstLine(g)).cx));
    int const column = p.Px(kListLeft) + widest + p.Px(kColumnGap);
    int const indent = p.Px(kListLeft) + static_cast<int>(p.Extent(kBullet).cx);
    for (size_t i = 0; i < groups.size(); ++i) {
        const core::OptionGroup& g = groups[i];
        bool const set = i < policies.size() && policies[i].has_value();
        const wchar_t* item = core::DefaultItem(g);
        if (set) item = policies[i].value() ? g.onItem : g.offItem;
        RECT band = p.Rows(top);
        p.Row(kBullet + firstLine(g), kListLeft, top);
        p.Text(item, column, band.top, band);
        top += HelpPage::kRowHeight;
        std::wstring summary = g.summary;
        if (set) summary += std::wstring(L"\n") + kSetByPolicy;
        for (size_t from = summary.find(L'\n'); from != std::wstring::npos;) {
            size_t const to = summary.find(L'\n', from + 1);
            std::wstring const line =
                summary.substr(from + 1, to == std::wstring::npos ? to : to - from - 1);
            RECT next = p.Rows(top);
            p.Text(line, indent, next.top, next);
            top += HelpPage::kRowHeight;
            from = to;
        }
    }
    return top;
}

// Both icon states on one row two rows high, each icon at the density's own size.
void IconStates(PageWriter& p, int top) {
    RECT const band = p.Rows(top, 2);
    int const iconTop = top + (2 * HelpPage::kRowHeight - kIconSize) / 2;
    int const textTop = top + HelpPage::kRowHeight / 2;
    int const size = p.Px(kIconSize);
    // The last frame of the cleaning animation is the clean icon.
    std::pair<int, const wchar_t*> const states[] = {
        {IDI_TRAYFULL, L"最近使ったファイルあり"},
        {IDI_TRAYANI0 + IDI_TRAYANI_COUNT - 1, L"最近使ったファイルなし"}};
    int x = p.Px(kListLeft);
    for (auto [icon, text] : states) {
        p.Icon(icon, L"tray icon", {x, p.Px(iconTop), x + size, p.Px(iconTop) + size}, band);
        x += size + p.Px(kIconGap);
        x += p.Text(text, x, p.Px(textTop), band) + p.Px(kStateGap);
    }
}

}  // namespace

HelpPage::HelpPage(int dpi, std::span<const std::optional<bool>> policies)
    : dpi_(dpi > 0 ? dpi : 96) {
    // The rows' count first: the page's size follows from it.
    int options = 0;
    for (size_t i = 0; i < core::OptionGroups().size(); ++i) {
        std::wstring const summary = core::OptionGroups()[i].summary;
        options += 1 + static_cast<int>(std::count(summary.begin(), summary.end(), L'\n'));
        if (i < policies.size() && policies[i]) ++options;
    }
    int const intro = 6;
    int const iconRows = 2;
    int const keepRows = static_cast<int>(std::size(kKeepListRows));
    // The keep-list's paragraphs under the icon states, then the contact rows.
    int const keepTop = kFirstRow + (intro + options + 1 + iconRows + 1) * kRowHeight;
    emailTop_ = keepTop + (keepRows + 1 + kContactRows) * kRowHeight;
    height_ = DownloadTop() + 3 * kRowHeight + kBottomMargin;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width();
    info.bmiHeader.biHeight = -Height();  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win32::MemoryDC dc(nullptr);
    if (!bitmap_ || !dc.get()) return;
    win32::Selection onPage(dc.get(), bitmap_.get());
    PageWriter p(dc.get(), *this, pieces_);
    RECT whole{0, 0, Width(), Height()};
    win32::ScopedBrush paper(CreateSolidBrush(kPaper));
    FillRect(dc.get(), &whole, paper.get());
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), kInk);

    // Fonts by the height of their cell, not of their em: a row then holds its text whatever
    // face the system substitutes. This prefix's stand-in for ＭＳ Ｐゴシック has a leading that
    // makes its 9 pt 13 pixels high, one more than the row. The title's cell and its shadow
    // fill the room above the rule.
    int const titleCell = Scaled(kRule.top) - Scaled(kTitleTop) - Scaled(kShadowOffset);
    win32::ScopedFont const titleFont =
        FontOfHeight(kTitleFace, titleCell, true, true, false, ANSI_CHARSET);
    win32::ScopedFont const body = FontOfHeight(kPGothic, Scaled(kRowHeight));
    {
        win32::Selection selected(dc.get(), titleFont.get());
        p.Title();
    }
    p.Fill(p.Scaled(kRule), kTitleInk, L"rule");
    p.Icon(IDI_ZORVANE, L"program icon", p.Scaled(kProgramIcon), p.Scaled(kProgramIcon));

    win32::Selection selected(dc.get(), body.get());
    RECT const versionBox = p.Scaled(kVersionBox);
    std::wstring const version = L"Version " ZORVANE_VERSION_SHOWN;
    p.Text(version,
           versionBox.left + (versionBox.right - versionBox.left - p.Extent(version).cx) / 2,
           versionBox.top, versionBox);

    int top = kFirstRow;
    for (const wchar_t* line : {L"Zorvane は起動した時からタスクトレイに常駐します。",
                                L"タスクトレイのアイコンを左クリックすると、「最近使った",
                                L"ファイル」の一覧をすぐに消去します。", L"",
                                L"アイコンを右クリックするとメニューが開き、次の設定を",
                                L"切り替えられます（右は初期状態）。"}) {
        if (*line) p.Row(line, kTextLeft, top);
        top += kRowHeight;
    }
    top = OptionRows(p, top, policies);
    IconStates(p, top + kRowHeight);
    top = keepTop;
    for (const wchar_t* row : kKeepListRows) {
        if (*row) p.Row(row, kTextLeft, top);
        top += kRowHeight;
    }

    top = emailTop_ - kContactRows * kRowHeight;
    p.Row(L"ご不満な点、ご質問、ご感想などは、下記のアドレスまで", kTextLeft, top);
    p.Row(L"メールでお送りください。", kTextLeft, top + kRowHeight);
    p.Centred(EmailLine(), emailTop_);
    p.Row(L"最新版は、下記のホームページからダウンロードできます。", kTextLeft,
          DownloadTop() - kRowHeight);
    p.Centred(DownloadLine(), DownloadTop());
    p.Row(L"詳しくは、付属の Readme.txt をお読みください。", kTextLeft,
          DownloadTop() + 2 * kRowHeight);
    GdiFlush();
}

}  // namespace ui
