// File probe: can a file be opened for reading?
#pragma once

#include <string>

// True when path names an existing file that can be opened for reading now.
// Never fails: every failure answers false, and no error is left pending.
bool FileExists(const std::wstring& path);
