// Sakura Editor's recent files and folders, section [MRU] of its sakura.ini (sakuraW.ini for older
// versions): MRU[NN].* for each file, MRUFOLDER[NN] and MRUFOLDER[NN].bFavorite for each folder,
// their numbers in _MRU_Counts and _MRUFOLDER_Counts. UTF-8 with or without a BOM, or code page
// 932 for an old ini.
#pragma once

#include <optional>
#include <string_view>

#include "core/formats/SettingsText.h"

namespace core {

// Every entry goes but the favourites (bFavorite=1) and the kept ones, which are renumbered from
// [00] in their order, their lines as they were but for the number; the counts are set to match.
// ExceptMRU, every other line of the section and every other section stay byte for byte. Nothing
// when the file does not read with certainty (another encoding, a second [MRU], a number not of
// Sakura's form, a count missing or not a number).
std::optional<Pruned> PruneSakuraIni(std::string_view bytes, const KeepsPath& keeps);

}  // namespace core
