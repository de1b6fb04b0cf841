// Windows of the small forms runtime: the one window class and procedure of every form and
// picture box, and the top-level forms with the behaviour they share.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace forms {

class Timer;
class Surface;

// A window of the runtime's own class. `this` arrives as the creation parameter, is kept in the
// window's user data and cleared at WM_NCDESTROY; the one window procedure hands every message to
// Dispatch.
//
// Handlers may throw: the window procedure (and a control's subclass) runs them under
// forms::Guarded, which reports the exception and answers 0, so that no exception crosses into
// the system and the program goes on running.
//
// While a handler runs for any window of a form (the form itself, a picture box or a control on
// it), the form counts as running. A form handed to the runtime (Form::ShowOwned) whose window is
// destroyed is deleted once it no longer runs, so a handler may close its own window, pump
// messages, and still touch its object until it returns.
class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND hWnd() const { return hwnd_; }

    // Paints the surface on this window and hands it the mouse moves; not owned.
    void UseSurface(Surface& surface) { surface_ = &surface; }

    // Marks the form that a window belongs to (its top-level window, if one of ours) as running
    // for the scope: around every handler, and around code that pumps messages outside the
    // window procedure (a modal loop).
    class Running {
      public:
        explicit Running(HWND anyWindowOfTheForm) : Running(TopOf(anyWindowOfTheForm)) {}
        explicit Running(Window* top) : top_(top) {
            if (top_) ++top_->depth_;
        }
        ~Running() {
            if (top_) top_->Leave();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

      private:
        Window* top_;
    };

  protected:
    Window() = default;
    virtual ~Window();

    HWND CreateOfClass(DWORD exStyle, const wchar_t* caption, DWORD style, int x, int y, int width,
                       int height, HWND parent);
    // Destroys the window now; for the destructors, before the members it uses are gone.
    void DestroyNow();
    virtual LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) = 0;
    // What every window of the class does with a message its Dispatch left: notifications of a
    // child control are handed back to it, the surface is painted, the rest is the system's.
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);

    bool ownedByRuntime_ = false;

  private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    // The object of the top-level window that wnd belongs to, when that window is of our class.
    static Window* TopOf(HWND wnd);
    void Leave();

    HWND hwnd_ = nullptr;
    Surface* surface_ = nullptr;
    int depth_ = 0;
};

// Why a form is about to close.
enum class UnloadMode { FormControlMenu = 0, AppWindows = 2 };

class Form : public Window {
  public:
    Form();
    ~Form() override;

    bool Loaded() const { return hWnd() != nullptr; }
    // The form can take the keyboard focus without taking it from a window the user sees: it is
    // enabled, and it is the active window of the system or the active one is none the user sees.
    bool MayTakeFocus() const;

    // Creates the window when it does not exist yet; Load has run when this returns.
    void LoadForm();
    // Loads when needed, then shows. A modal show returns once the form has closed.
    void Show(bool modal = false);
    void Hide();
    // Closes the form from code: Unload runs, then the window is destroyed.
    void UnloadForm();

    // Hands the form to the runtime and shows it: it is deleted once its window is gone and no
    // handler of it runs any more (a modal show counts as one until it returns).
    static void ShowOwned(std::unique_ptr<Form> form, bool modal);
    // The loaded form of type F, if any: one window of a kind is brought forward, not doubled.
    template <typename F>
    static F* FindLoaded() {
        for (Form* f : All()) {
            if (auto* found = dynamic_cast<F*>(f); found && found->Loaded()) return found;
        }
        return nullptr;
    }
    // Every form object alive, loaded or not; tests read it too.
    static const std::vector<Form*>& All();

    // Registers a menu command id with its handler, for WM_COMMAND.
    void OnCommand(UINT id, std::function<void()> handler);
    // Shows a popup menu at the pointer and runs the chosen item's handler before returning.
    void PopupMenu(HMENU menu);

    // Dialog-style keyboard handling (Tab, Enter, Esc) for forms that want it.
    static bool PreTranslate(MSG& msg);

  protected:
    struct Style {
        std::wstring caption;
        DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        DWORD exStyle = 0;
        int clientWidth = 0;  // pixels at 96 dpi; scaled with the real DPI
        int clientHeight = 0;
        int iconId = 0;           // the big and the small icon, each loaded at its own size
        bool dialogKeys = false;  // Tab moves the focus, Enter presses the default button
        // Focus as a form of the runtime takes it: the form itself holds the keyboard focus only
        // when none of its controls can, and activation brings back the control that had it.
        // GotFocus and LostFocus then tell of the form's own focus only.
        bool keepsFocus = false;
        bool centred = false;  // centred on the screen after CreateControls, before Load
    };
    virtual Style FormStyle() const = 0;

    // Builds child controls; runs inside creation, before Load.
    virtual void CreateControls() {}
    virtual void Load() {}
    // Returns true to cancel the close.
    virtual bool QueryUnload(UnloadMode) { return false; }
    virtual void Unload() {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // The density the form is shown at, or the system's icon sizes, changed while it is loaded:
    // WM_DPICHANGED, or a WM_SETTINGCHANGE after which the window's density or small-icon size
    // differ from what the form last saw. The form's own window icons are already reloaded;
    // reload the images drawn at the old size here (NotifyIconSize, MetricForDpi). dpi is the
    // window's new density.
    virtual void DpiChanged(int /*dpi*/) {}
    // The default button (Enter) and the cancel button (Esc), 0 for none.
    virtual int DefaultButtonId() const { return 0; }
    virtual int CancelButtonId() const { return 0; }
    // Everything not handled by the runtime; set handled to keep the default handling out.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    // The order Tab moves the focus in, first to last, across containers: a holder counts as a
    // stop of its own, before or after the controls in it, as the form is designed. A stop that
    // is hidden or disabled is passed over. Without one, the system's order of the tab stops.
    void TabOrder(std::vector<HWND> order) { tabOrder_ = std::move(order); }

  private:
    friend class Timer;
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnFocusMessage(UINT msg, WPARAM wp);
    // The stop after (or before) from in the tab order; the first one for a null from.
    HWND NextStop(HWND from, bool back) const;
    // Loads the window icons at the density's sizes and remembers what DpiChanged compares.
    void LoadWindowIcons(int dpi);
    void OnDensityChange(int dpi, bool always);
    void RunModalLoop();

    bool closing_ = false;
    bool dialogKeys_ = false;  // from the style at creation; read for every message
    bool keepsFocus_ = false;
    HWND savedFocus_ = nullptr;  // the control that had the focus when the form was deactivated
    bool ownFocus_ = false;      // the form itself holds the keyboard focus
    int iconId_ = 0;
    int dpiSeen_ = 0;
    int smallIconSeen_ = 0;
    win32::ScopedIcon iconBig_, iconSmall_;
    std::map<UINT, std::function<void()>> commands_;
    std::vector<Timer*> timers_;
    std::vector<HWND> tabOrder_;
};

}  // namespace forms
