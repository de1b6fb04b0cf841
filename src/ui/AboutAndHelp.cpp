#include "ui/AboutAndHelp.h"

#include <utility>

namespace ui {

AboutAndHelp::AboutAndHelp(std::wstring programFolder)
    : help_(std::move(programFolder), [this] { ShowAbout(); }) {}

void AboutAndHelp::ShowAbout() {
    com_.Enter();
    if (about_.IsOpen()) {
        about_.BringForward();
    } else {
        about_.Show(true);
    }
}

void AboutAndHelp::ShowKeep(DialogWindow& keep) {
    com_.Enter();
    if (keep.IsOpen()) {
        keep.BringForward();
    } else {
        keep.Show(true);
    }
}

void AboutAndHelp::ShowHelp(bool modal) {
    com_.Enter();
    if (help_.IsOpen()) {
        // modal is ignored here: a window already open keeps the mode it started in.
        help_.BringForward();
    } else {
        help_.Show(modal);
    }
}

void AboutAndHelp::CloseAll() {
    about_.Destroy();
    help_.Destroy();
}

}  // namespace ui
