// VLC's recent media, section [RecentsMRL] of vlc-qt-interface.ini (Qt's ini format): list= the
// MRLs, percent-encoded ("file:///C:/a%20b.mp4", "file://server/share/x.mkv"), and times= the
// resume position of each, in the same order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/SettingsText.h"

namespace core {

// The Windows path of a file MRL, decoded; nothing for another scheme or a text not decodable.
std::optional<std::wstring> PathOfMrl(std::string_view mrl);

// Every entry goes, with its time, but those whose path is kept; an empty list is written as Qt
// writes it, "@Invalid()". Every other line and byte stays. Nothing when the section does not
// read with certainty (quoted or escaped values, a times= of another length, a key twice).
std::optional<Pruned> PruneVlcRecents(std::string_view bytes, const KeepsPath& keeps);

}  // namespace core
