// Top-level windows with event handlers: the small forms runtime the program is built on.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace forms {

class Timer;

// Why a form is about to close.
enum class UnloadMode { FormControlMenu = 0, Code = 1, AppWindows = 2 };

class Form {
  public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND hWnd() const { return hwnd_; }
    bool Loaded() const { return hwnd_ != nullptr; }

    // Creates the window when it does not exist yet; Load has run when this returns.
    void LoadForm();
    // Loads when needed, then shows. A modal show returns once the form has closed.
    void Show(bool modal = false);
    void Hide();
    // Closes the form from code: Unload runs, then the window is destroyed.
    void UnloadForm();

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
        HICON iconSmall = nullptr;
        HICON iconBig = nullptr;
        bool dialogKeys = false;  // Tab moves the focus, Enter presses the default button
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
    // The default button (Enter) and the cancel button (Esc), 0 for none.
    virtual int DefaultButtonId() const { return 0; }
    virtual int CancelButtonId() const { return 0; }
    // Everything not handled by the runtime; set handled to keep DefWindowProc out.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);

  private:
    friend class Timer;
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void RunModalLoop();

    HWND hwnd_ = nullptr;
    bool modal_ = false;
    bool closing_ = false;
    bool dialogKeys_ = false;  // from the style at creation; read for every message
    std::map<UINT, std::function<void()>> commands_;
    std::vector<Timer*> timers_;
};

}  // namespace forms
