// UTF-16 inside the program; the system ANSI code page only at the byte-level formats.
#pragma once

#include <string>

namespace forms {

std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& bytes);

}  // namespace forms
