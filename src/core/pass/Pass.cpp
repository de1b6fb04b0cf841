#include "core/pass/Pass.h"

#include "core/formats/ShellLink.h"

namespace core {

bool Pass::KeepsShortcut(HANDLE file) const {
    if (keep_.Empty()) return false;
    return KeepsTarget(ShellLinkTargetOf(file));
}

}  // namespace core
