// The base of the program's dialogs (About, Help, the keep-list's window and its choice of recent
// items): a popup with a fixed frame, laid out from its table at its own density and again when
// that changes; the designed keys, through one handler for all; the focus kept among its controls
// and on its OK button; shown modally or not.
#pragma once

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "ui/FocusKeeper.h"
#include "ui/Layout.h"
#include "ui/Canvas.h"
#include "ui/Panel.h"
#include "ui/PostedMessages.h"
#include "ui/ToolTips.h"
#include "ui/Window.h"
#include "win32/Handles.h"

namespace ui {

class DialogWindow : public Window {
  public:
    struct Design {
        const wchar_t* caption;
        int iconId;              // the window's big and small icon, each loaded at its own size
        int defaultButton;       // Enter's button, where the focus is kept
        int cancelButton;        // Esc's; 0 for none
        UINT focusMs;            // how often the focus is put back on the default button
        bool keepsFocus = true;  // false: the user works in the window's list, left where it is
    };

    bool IsOpen() const { return hwnd() != nullptr; }
    int Dpi() const { return dpi_; }
    // A control of the window by its id, at any depth; null when there is none.
    HWND Control(int id) const;
    bool KeepsFocus() const { return keeper_.Keeping(); }

    // Creates the window, hidden, laid out at its density and centred on the screen, and zooms it
    // out of the notification area. Nothing when it is open; false when it could not be made.
    bool Create();
    // Creates the window when needed and shows it in front. A modal show disables the thread's
    // other windows and returns once this one has closed.
    void Show(bool modal);
    void BringForward();
    // The closing zoom, then the window goes; never refused.
    void Close();
    // Without the zoom: at the program's end, and for the destructors while the controls still
    // stand. Harmless when closed.
    void Destroy();

    // The window's keys when msg is for it or one of its controls, as designed: Tab and Shift+Tab
    // in the window's tab order, holders included; Enter presses the focused button or else the
    // default one; Esc the cancel button, or nothing. Other keys go through the dialog manager.
    // True when msg was taken: a message loop that serves the window calls this before
    // dispatching (its own modal loop, and the main loop through the windows' owner).
    bool TranslateKey(MSG& msg);

  protected:
    explicit DialogWindow(const Design& design)
        : design_(design), keeper_(kFocusTimer, design.focusMs) {}

    // The controls, once for each window, before the first layout.
    virtual void CreateControls() = 0;
    // Everything at Dpi() from the window's table: fonts, controls, painted items, and the client
    // area (FitClient). Again at every change of density.
    virtual void LayOut() = 0;
    // A click of the window's button id.
    virtual void OnCommand(int id) = 0;
    // The window itself, not one of its controls, gained or lost the keyboard focus: only when
    // no control can take it.
    virtual void OnOwnFocus(bool gained) { (void)gained; }
    // The window is gone: let go of what it was drawn with (a resident program keeps no page or
    // font of a closed window).
    virtual void OnClosed() {}
    // A message of the loop for this window or one of its controls, before the designed keys and
    // the dialog manager see it; true when the window took it.
    virtual bool OnLoopMessage(const MSG& msg) {
        (void)msg;
        return false;
    }
    // What the base leaves.
    virtual LRESULT OnOtherMessage(UINT msg, WPARAM wp, LPARAM lp) {
        return Window::OnMessage(msg, wp, lp);
    }

    // First to last; a stop that is hidden or disabled is passed over.
    void TabOrder(std::vector<HWND> order) { tabOrder_ = std::move(order); }
    void KeepFocus(bool on) { keeper_.Keep(on); }
    // The client area, in device pixels, whatever the frame's thickness.
    void FitClient(int width, int height);
    // A command button in a sunken holder of its own, with its tip; the default button when it is
    // the design's.
    HWND AddButton(Panel& holder, int id, const wchar_t* caption, const wchar_t* tip);
    // The holder at its box, the button filling its inside.
    void PlaceButton(const Panel& holder, HWND button, const Box& box, HFONT font);
    // The window's default font at its density, for whatever has none of its own.
    HFONT DefaultFont() const { return defaultFont_.get(); }

    ToolTips tips_;
    Canvas canvas_;

  private:
    static UINT_PTR const kFocusTimer = 1;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) final;
    void OnDestroyed() override;
    void ApplyDpi();
    void OnDensityChanged(WPARAM wp, LPARAM lp);
    static bool IsPlace(const RECT& r);
    bool OnFocusMessage(UINT msg, WPARAM wp);
    bool OnKey(MSG& msg);
    // The stop after (or before) from; the first one for a from outside the order.
    HWND NextStop(HWND from, bool back) const;
    void RunModal();

    Design design_;
    FocusKeeper keeper_;
    std::vector<HWND> tabOrder_;
    int dpi_ = 96;
    int smallIcon_ = 0;
    bool closing_ = false;
    HWND savedFocus_ = nullptr;  // the control that had the focus when the window was deactivated
    bool ownFocus_ = false;      // the window itself holds the keyboard focus
    win32::ScopedIcon bigIcon_, smallIconImage_;
    win32::ScopedFont defaultFont_;
    // While the window is open: the loops of its controls and its own modal loop are filtered.
    std::optional<PostedMessageFilter> filter_;
};

}  // namespace ui
