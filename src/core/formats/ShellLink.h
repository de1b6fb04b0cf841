// The target a shortcut (.lnk) names, read from its bytes by the published shell-link layout
// alone: never resolved, so that neither the disk nor the network is searched.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>

namespace core {

// The largest part of a shortcut that is read: the link info stands near its start, after the
// header and an ID list of at most 64 KiB.
inline constexpr size_t kShellLinkBytesRead = 256 * 1024;

// The link info's target: its local base path and common path suffix, or its network share's name
// and the suffix, the Unicode fields when present. None when the link says it has no link info,
// or when any part of it cannot be read with certainty.
std::optional<std::wstring> ShellLinkTarget(std::span<const unsigned char> bytes);

// The same for a shortcut file, opened as itself (never through a link) and read up to
// kShellLinkBytesRead.
std::optional<std::wstring> ShellLinkFileTarget(const std::wstring& path);
// The same read from the start of a file already open for reading, up to kShellLinkBytesRead.
std::optional<std::wstring> ShellLinkTargetOf(HANDLE file);

}  // namespace core
