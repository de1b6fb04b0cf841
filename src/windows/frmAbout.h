// The version-information window: the program's name, version and date, icon, a mail link, OK.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/Surface.h"
#include "forms/Timer.h"

extern const wchar_t* const kAboutCaption;

class frmAbout : public forms::Form {
  public:
    frmAbout();

    forms::PictureBox picFormNavi;  // its top-left corner is where the client area ends
    forms::Timer tmrEmail;
    forms::TextBox txtEmail;
    forms::PictureBox picOKBack;
    forms::CommandButton cmdOK;
    forms::Label lblTitle[3];
    forms::Label lblMakeDay, lblVersion, lblInfo[4];
    forms::IconView Image1;
    forms::Line Line1[2];

    // The mail link's click.
    void txtEmail_Click();

  protected:
    Style FormStyle() const override;
    void CreateControls() override;
    void Load() override;
    void Unload() override;
    void GotFocus() override;
    void LostFocus() override;
    void DpiChanged(int dpi) override;
    int DefaultButtonId() const override;
    int CancelButtonId() const override;

  private:
    void FitToNavi();
    void FitLink();

    forms::Surface surface_;
    forms::ToolTips tips_;
    win32::ScopedFont titleFont_, gothic9_;
};

// Shows the About window modally; returns once it has closed. While one is open, a further
// request brings that one to the front instead.
void ShowAboutModal();
