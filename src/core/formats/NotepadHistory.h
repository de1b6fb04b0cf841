// Notepad++'s recent files: the <File filename="..."/> children of <History> in its config.xml
// (UTF-8, as its XML writer leaves it).
#pragma once

#include <optional>
#include <string_view>

#include "core/formats/SettingsText.h"

namespace core {

// Every <File> goes, with the blanks before it, but those whose filename is kept; <History>'s own
// attributes (nbMaxFile and the rest) and every other byte stay. Nothing when the file does not
// read with certainty: no single <History>, anything in it but <File> elements, an attribute or
// an entity not of XML's form.
std::optional<Pruned> PruneNotepadHistory(std::string_view bytes, const KeepsPath& keeps);

}  // namespace core
