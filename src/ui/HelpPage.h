// The Help window's page, drawn at run time for one density into a bitmap that the window
// scrolls: the title, what the program does, every option group of the menu with its default
// (or the administrator's setting), the two icon states, what the keep-list covers, the
// addresses and the pointer to the readme.
#pragma once

#include <windows.h>

#include <optional>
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

// The mark of an option group an administrator set.
extern const wchar_t kSetByPolicy[];

// The text of the address rows, which the window's link boxes show too.
std::wstring EmailLine();
std::wstring DownloadLine();

class HelpPage {
  public:
    // The design, in pixels at 96 dpi.
    static constexpr int kWidth = 341;
    static constexpr int kRowHeight = 12;   // every text row, and the window's line step
    static constexpr int kLinkHeight = 18;  // what a link box covers from its row's top

    // Draws the page for a density in dots per inch (96 is 100 %). `policies`: what an
    // administrator set for each option group, in the table's order (none: nothing set).
    explicit HelpPage(int dpi, std::span<const std::optional<bool>> policies = {});

    int Dpi() const { return dpi_; }
    // A length of the design at this density.
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }
    int Width() const { return Scaled(kWidth); }
    int Height() const { return Scaled(height_); }
    // The address rows' tops, under the window's link boxes, in pixels at 96 dpi: the rows above
    // them grow with the option groups an administrator set.
    int EmailTop() const { return emailTop_; }
    int DownloadTop() const { return emailTop_ + kDownloadGap; }
    HBITMAP Bitmap() const { return bitmap_.get(); }
    // What was drawn and where, in drawing order.
    const std::vector<PagePiece>& Pieces() const { return pieces_; }

  private:
    static constexpr int kDownloadGap = 36;  // between the two address rows

    int dpi_;
    int height_ = 0;
    int emailTop_ = 0;
    win32::ScopedBitmap bitmap_;
    std::vector<PagePiece> pieces_;
};

}  // namespace ui
