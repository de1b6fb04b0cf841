// Acrobat's device-independent paths, as its recent lists' tDIText values hold them: "/C/dir/a.pdf"
// for "C:\dir\a.pdf", "/server/share/a.pdf" for "\\server\share\a.pdf".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The Windows path of a device-independent one; nothing for a text of another form (relative, a
// first part missing, an empty part).
std::optional<std::wstring> WindowsPathOf(std::wstring_view deviceIndependent);

}  // namespace core
