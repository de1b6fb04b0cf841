// Where users write to and where the latest version is downloaded: one place for both.
#pragma once

namespace ui {

inline constexpr const wchar_t* kContactEmail = L"support@zorvane.example";
inline constexpr const wchar_t* kDownloadUrl = L"https://zorvane.example/";

}  // namespace ui
