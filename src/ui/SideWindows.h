// The windows the menu opens beside the icon: About, Help and the keep-list's, one of each. A
// request for one that is open brings it forward instead of making a second. The objects live as
// long as this owner, so that a handler that closes its own window (Help's version button, a
// shell call during which the user closes the window) always runs on an object that is still
// there; and so does the COM apartment their shell calls and pickers use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KeepList.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "ui/KeepWindow.h"
#include "ui/MainWindow.h"
#include "win32/Com.h"

namespace ui {

class SideWindows {
  public:
    // programFolder: where the readmes are, with a trailing backslash. `keep`, when given, stays
    // the caller's and must outlive this owner; `recent` gives the documents and folders the
    // recent lists point at now, for the keep-list's window. Without `keep`, there is none.
    explicit SideWindows(std::wstring programFolder, core::KeepStore* keep = nullptr,
                         std::function<std::vector<std::wstring>()> recent = {});
    ~SideWindows();
    SideWindows(const SideWindows&) = delete;
    SideWindows& operator=(const SideWindows&) = delete;

    // Modal: returns once it has closed.
    void ShowAbout();
    // Modal from the menu; modeless on a first start, beside the icon.
    void ShowHelp(bool modal);
    // Modal: returns once it has closed.
    void ShowKeep();

    // The keys of About or Help, whichever msg is for: the main loop serves them through here.
    bool TranslateKey(MSG& msg) { return about_.TranslateKey(msg) || help_.TranslateKey(msg); }

    // At the program's end: whichever is open is destroyed, without its zoom.
    void CloseAll();

    // What the main window asks of this owner; it must outlive the main window.
    AuxiliaryWindows Requests();

    AboutWindow& About() { return about_; }
    HelpWindow& Help() { return help_; }

  private:
    // The windows' shell calls and the pickers use COM: their thread enters an apartment before
    // the first window shows, and leaves it when this owner goes, after the windows.
    win32::ComApartment com_;
    AboutWindow about_;
    HelpWindow help_;
    std::unique_ptr<KeepWindow> keep_;
};

}  // namespace ui
