// The About and the Help window, one of each: a request for one that is open brings it forward
// instead of making a second. The objects live as long as this owner, so that a handler that
// closes its own window (Help's version button, a shell call during which the user closes the
// window) always runs on an object that is still there.
#pragma once

#include <string>

#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "win32/Com.h"

namespace ui {

class AboutAndHelp {
  public:
    // programFolder: where the readmes are, with a trailing backslash.
    explicit AboutAndHelp(std::wstring programFolder);
    AboutAndHelp(const AboutAndHelp&) = delete;
    AboutAndHelp& operator=(const AboutAndHelp&) = delete;

    // Modal: returns once it has closed.
    void ShowAbout();
    // Modal from the menu; modeless on a first start, beside the icon.
    void ShowHelp(bool modal);
    // Modal: returns once it has closed. The window stays the caller's and must not outlive this
    // owner, whose apartment its pickers use.
    void ShowKeep(DialogWindow& keep);

    // The keys of whichever of the two msg is for: the main loop serves them through here.
    bool TranslateKey(MSG& msg) { return about_.TranslateKey(msg) || help_.TranslateKey(msg); }

    // At the program's end: whichever is open is destroyed, without its zoom.
    void CloseAll();

    AboutWindow& About() { return about_; }
    HelpWindow& Help() { return help_; }

  private:
    // The windows' shell calls may use COM: their thread enters an apartment before the first
    // window shows, and leaves it when this owner goes.
    win32::ComApartment com_;
    AboutWindow about_;
    HelpWindow help_;
};

}  // namespace ui
