// The Help page as the program draws it, at each density it meets: its size and its address
// rows scale, and every row fits, measured with the fonts the system really gives (this prefix
// stands in other faces, with other widths, for the ones the program asks for).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/HelpPage.h"

using namespace ui;

namespace {

int const kDensities[] = {96, 120, 144, 192};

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
        EXPECT_EQ(page.Height(), MulDiv(582, dpi, 96));
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(page.Bitmap(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, page.Width());
        EXPECT_EQ(bm.bmHeight, page.Height());
        int addresses = 0;
        for (const PagePiece& piece : page.Pieces()) {
            int top = piece.what == EmailLine() ? 344 : piece.what == DownloadLine() ? 380 : 0;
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
        HelpPage page(dpi);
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

// The link boxes of the window cover the address rows from their tops, 18 pixels at 96 dpi.
TEST(HelpPage, NoPieceRunsIntoAnotherOrUnderTheLinkBoxes) {
    for (int dpi : kDensities) {
        SCOPED_TRACE(dpi);
        HelpPage page(dpi);
        const std::vector<PagePiece>& pieces = page.Pieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(pieces[i].ink, pieces[j].ink))
                    << Describe(pieces[i]) << " and " << Describe(pieces[j]);
            bool address = pieces[i].what == EmailLine() || pieces[i].what == DownloadLine();
            for (int top : {HelpPage::kEmailTop, HelpPage::kDownloadTop}) {
                RECT link{0, page.Scaled(top), page.Width(),
                          page.Scaled(top) + page.Scaled(HelpPage::kLinkHeight)};
                EXPECT_TRUE(address || !Overlap(pieces[i].ink, link)) << Describe(pieces[i]);
            }
        }
    }
}

}  // namespace
