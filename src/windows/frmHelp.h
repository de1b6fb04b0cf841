// The Help window: the help page, drawn for the window's density, in a scrolling viewport, two
// live links over it, the readme buttons, the version button and OK.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "win32/Handles.h"
#include "forms/PictureBox.h"
#include "forms/Surface.h"
#include "forms/Timer.h"
#include "windows/HelpPage.h"

extern const wchar_t* const kHelpCaption;
extern const wchar_t* const kReadmeErrorTitle;
extern const wchar_t* const kReadmeMissingText;

class frmHelp : public forms::Form {
  public:
    // appDir: the program folder with a trailing backslash. showAbout: what the version
    // button opens once this window has closed.
    frmHelp(std::wstring appDir, std::function<void()> showAbout);

    forms::PictureBox picHelpBack, picHelp;
    forms::VScrollBar vscHelp;
    forms::TextBox txtEmail, txtHP;
    forms::PictureBox Picture1, Picture3, Picture4, Picture2;
    forms::CommandButton cmbVer, cmbTEXT, cmbHTML, cmdOK;
    forms::Line lin[2], linTop, linLeft, linUnder, linRight;
    forms::Timer tmrHelp;

    // The page as last drawn; none before the window is created.
    const HelpPage* Page() const { return page_ ? &*page_ : nullptr; }

  protected:
    Style FormStyle() const override;
    void CreateControls() override;
    void Load() override;
    void Unload() override;
    void GotFocus() override;
    void LostFocus() override;
    void DpiChanged(int dpi) override;
    int DefaultButtonId() const override;

  private:
    void LayOutPage(int dpi);
    void Scroll();
    void Readme(const wchar_t* name);
    void Link(forms::TextBox& box);
    void Version();
    void MakeLink(forms::TextBox& box, int id, const std::wstring& text, const std::wstring& tag,
                  const wchar_t* tip);
    void MakeButton(forms::PictureBox& holder, forms::CommandButton& button, int id, int x,
                    const wchar_t* caption);

    std::wstring appDir_;
    std::function<void()> showAbout_;
    forms::Surface surface_, pageSurface_;
    forms::ToolTips tips_;
    std::optional<HelpPage> page_;
    win32::ScopedFont buttonFont_;
};

// Opens the Help window, built afresh; modal returns once it has closed. While one is open
// (the first start's modeless one), a further request brings that one to the front.
void ShowHelp(bool modal, const std::wstring& appDir);
