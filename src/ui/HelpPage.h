// The Help window's page, drawn at run time for one density into a bitmap that the window
// scrolls: the title, what the program does, every option group of the menu with its default,
// the two icon states, the addresses, the pointer to the readme and what the keep-list covers.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace ui {

// One thing drawn on the page, in device pixels from the page's top-left.
struct PagePiece {
    std::wstring what;  // the text drawn, or what the picture is
    RECT band;          // the room the layout gives it: its row, or its box
    RECT ink;           // what it covers, measured with the font really selected
};

// What the keep-list covers and what it does not, as the page breaks it into rows; an empty row
// ends a paragraph.
std::span<const wchar_t* const> KeepListRows();
// The same, a paragraph's rows joined: the manuals say it in these words.
std::vector<std::wstring> KeepListNotes();

// The text of the address rows, which the window's link boxes show too.
std::wstring EmailLine();
std::wstring DownloadLine();

class HelpPage {
  public:
    // The design, in pixels at 96 dpi.
    static constexpr int kWidth = 341;
    static constexpr int kHeight = 582;
    static constexpr int kRowHeight = 12;  // every text row, and the window's line step
    static constexpr int kEmailTop = 344;  // the address rows, under the window's link boxes
    static constexpr int kDownloadTop = 380;
    static constexpr int kLinkHeight = 18;  // what a link box covers from its row's top

    // Draws the page for a density in dots per inch (96 is 100 %).
    explicit HelpPage(int dpi);

    int Dpi() const { return dpi_; }
    // A length of the design at this density.
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }
    int Width() const { return Scaled(kWidth); }
    int Height() const { return Scaled(kHeight); }
    HBITMAP Bitmap() const { return bitmap_.get(); }
    // What was drawn and where, in drawing order.
    const std::vector<PagePiece>& Pieces() const { return pieces_; }

  private:
    int dpi_;
    win32::ScopedBitmap bitmap_;
    std::vector<PagePiece> pieces_;
};

}  // namespace ui
