#include "ui/SideWindows.h"

#include <utility>

namespace ui {

namespace {

void ShowOrBringForward(DialogWindow& window, bool modal) {
    if (window.IsOpen()) {
        window.BringForward();
    } else {
        window.Show(modal);
    }
}

}  // namespace

SideWindows::SideWindows(std::wstring programFolder, core::KeepStore* keep,
                         std::function<std::vector<std::wstring>()> recent)
    : help_(std::move(programFolder), [this] { ShowAbout(); }) {
    if (keep) keep_ = std::make_unique<KeepWindow>(*keep, std::move(recent));
}

SideWindows::~SideWindows() = default;

void SideWindows::ShowAbout() {
    com_.Enter();
    ShowOrBringForward(about_, true);
}

void SideWindows::ShowHelp(bool modal) {
    com_.Enter();
    ShowOrBringForward(help_, modal);
}

void SideWindows::ShowKeep() {
    if (!keep_) return;
    com_.Enter();
    ShowOrBringForward(*keep_, true);
}

void SideWindows::CloseAll() {
    about_.Destroy();
    help_.Destroy();
    if (keep_) keep_->Destroy();
}

AuxiliaryWindows SideWindows::Requests() {
    return {[this] { ShowAbout(); }, [this] { ShowHelp(true); }, [this] { CloseAll(); },
            [this] { ShowKeep(); }};
}

}  // namespace ui
