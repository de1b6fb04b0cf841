// The Help page as the program draws it, at each density it meets: its size and its address
// rows scale, and every row fits, measured with the fonts the system really gives (this prefix
// stands in other faces, with other widths, for the ones the program asks for).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "ui/HelpPage.h"

using namespace ui;

namespace {

int const kDensities[] = {96, 120, 144, 192};

// Every group set by an administrator, alternately on and off: the page at its longest.
std::vector<std::optional<bool>> AllSet() {
    std::vector<std::optional<bool>> set;
    for (size_t i = 0; i < core::OptionGroups().size(); ++i) set.push_back(i % 2 == 0);
    return set;
}

std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::string Describe(const PagePiece& piece) {
    const RECT& r = piece.ink;
    return Narrow(piece.what) + " at {" + std::to_string(r.left) + ", " + std::to_string(r.top) +
           ", " + std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

// The page's pixels, top row first.
std::vector<COLORREF> Pixels(const HelpPage& page) {
    std::vector<COLORREF> bits(static_cast<size_t>(page.Width() * page.Height()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = page.Width();
    info.bmiHeader.biHeight = -page.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, page.Bitmap(), 0, static_cast<UINT>(page.Height()), bits.data(),
                         &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rows, page.Height());
    for (COLORREF& c : bits) c &= 0xFFFFFF;
    return bits;
}

TEST(HelpPage, SizeAndAddressRowsScaleWithTheDensity) {
    for (int dpi : kDensities) {
        SCOPED_TRACE(dpi);
        HelpPage page(dpi);
        EXPECT_EQ(page.Width(), MulDiv(341, dpi, 96));
        EXPECT_EQ(page.Height(), MulDiv(594, dpi, 96));
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(page.Bitmap(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, page.Width());
        EXPECT_EQ(bm.bmHeight, page.Height());
        int addresses = 0;
        for (const PagePiece& piece : page.Pieces()) {
            int top = piece.what == EmailLine() ? 512 : piece.what == DownloadLine() ? 548 : 0;
            if (!top) continue;
            ++addresses;
            EXPECT_EQ(piece.ink.top, MulDiv(top, dpi, 96)) << Describe(piece);
        }
        EXPECT_EQ(addresses, 2);
    }
}

// Whatever widths the fonts have: inside the page with room to spare on either side, inside
// the room each was given, and really drawn (some of its pixels are not the paper).
TEST(HelpPage, EveryPieceFitsItsRoomWithAMarginAtEveryDensity) {
    for (int dpi : kDensities) {
        SCOPED_TRACE(dpi);
        for (bool set : {false, true}) {
            SCOPED_TRACE(set ? "every group set by policy" : "no policy");
            std::vector<std::optional<bool>> const policies =
                set ? AllSet() : std::vector<std::optional<bool>>{};
            HelpPage page(dpi, policies);
            int const margin = page.Scaled(4);
            std::vector<COLORREF> pixels = Pixels(page);
            ASSERT_FALSE(page.Pieces().empty());
            for (const PagePiece& piece : page.Pieces()) {
                SCOPED_TRACE(Describe(piece));
                const RECT& ink = piece.ink;
                EXPECT_GE(ink.left, margin);
                EXPECT_LE(ink.right, page.Width() - margin);
                EXPECT_GE(ink.top, piece.band.top);
                EXPECT_LE(ink.bottom, piece.band.bottom);
                EXPECT_LE(piece.band.bottom, page.Height());
                bool drawn = false;
                for (int y = ink.top; y < ink.bottom && !drawn; ++y)
                    for (int x = ink.left; x < ink.right && !drawn; ++x)
                        drawn = pixels[static_cast<size_t>(y * page.Width() + x)] != 0xFFFFFF;
                EXPECT_TRUE(drawn);
            }
        }
    }
}

// The link boxes of the window cover the address rows from their tops, 18 pixels at 96 dpi.
TEST(HelpPage, NoPieceRunsIntoAnotherOrUnderTheLinkBoxes) {
    for (int dpi : kDensities) {
        SCOPED_TRACE(dpi);
        for (bool set : {false, true}) {
            SCOPED_TRACE(set ? "every group set by policy" : "no policy");
            std::vector<std::optional<bool>> const policies =
                set ? AllSet() : std::vector<std::optional<bool>>{};
            HelpPage page(dpi, policies);
            const std::vector<PagePiece>& pieces = page.Pieces();
            for (size_t i = 0; i < pieces.size(); ++i) {
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_FALSE(Overlap(pieces[i].ink, pieces[j].ink))
                        << Describe(pieces[i]) << " and " << Describe(pieces[j]);
                bool address = pieces[i].what == EmailLine() || pieces[i].what == DownloadLine();
                for (int top : {page.EmailTop(), page.DownloadTop()}) {
                    RECT link{0, page.Scaled(top), page.Width(),
                              page.Scaled(top) + page.Scaled(HelpPage::kLinkHeight)};
                    EXPECT_TRUE(address || !Overlap(pieces[i].ink, link)) << Describe(pieces[i]);
                }
            }
        }
    }
}

}  // namespace

// A group an administrator set shows the policy's item in the defaults' column and the mark on a
// row of its own under it; the others stay as designed.
TEST(HelpPage, AGroupSetByPolicyShowsItsItemAndTheMark) {
    auto const groups = core::OptionGroups();
    std::vector<std::optional<bool>> policies(groups.size());
    size_t beep = 0, apps = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].valueName && std::wstring(groups[i].valueName) == core::kValueBeep) beep = i;
        if (groups[i].valueName && std::wstring(groups[i].valueName) == core::kValueApps) apps = i;
    }
    policies[beep] = false;
    policies[apps] = true;
    for (int dpi : kDensities) {
        SCOPED_TRACE(dpi);
        HelpPage page(dpi, policies);
        std::vector<std::wstring> texts;
        for (const PagePiece& piece : page.Pieces()) texts.push_back(piece.what);
        auto after = [&](const std::wstring& summary) {
            for (size_t i = 0; i < texts.size(); ++i)
                if (texts[i].find(summary) != std::wstring::npos)
                    return std::vector<std::wstring>(texts.begin() + static_cast<long>(i) + 1,
                                                     texts.begin() + static_cast<long>(i) + 4);
            return std::vector<std::wstring>{};
        };
        EXPECT_EQ(after(L"削除時にビープ音を鳴らす"),
                  (std::vector<std::wstring>{L"鳴らさない", kSetByPolicy,
                                             L"・削除時にアニメーションを表示する"}));
        EXPECT_EQ(
            after(L"Office などの履歴も削除する"),
            (std::vector<std::wstring>{
                L"削除する", L"（Office の Recent フォルダのショートカットも）", kSetByPolicy}));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(kSetByPolicy)), 2);
        EXPECT_EQ(page.EmailTop(), HelpPage(dpi).EmailTop() + 2 * HelpPage::kRowHeight);
    }
}
