// Icons in the notification area, one per slot, and the routing of their mouse activity.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Flag.h"
#include "forms/Image.h"
#include "forms/PictureBox.h"

class cTrayIcon {
  public:
    cTrayIcon();

    std::int32_t Index() const { return Index_; }
    void Index(std::int32_t New_Index);
    forms::PictureBox* DummyPicture() const;
    void DummyPicture(forms::PictureBox* New_DummyPicture);
    forms::PictureBox* EventPicture() const { return EventPictureBox; }
    void EventPicture(forms::PictureBox* New_EventPicture);
    std::int32_t EventIndex() const { return EventIndex_; }
    void Picture(forms::Image* New_Picture);
    forms::Image* Picture() const;
    void Tip(const std::wstring& New_Tip);
    std::wstring Tip() const;
    void Visible(bool New_Visible);
    void AllHide();
    void MouseMove(HWND hwnd, float X, float Y);

    // After the taskbar restarts it has forgotten every icon: adds the visible slots again.
    void Readd();

    // Upper bound of the slot arrays.
    std::int32_t UpperBound() const { return static_cast<std::int32_t>(Pictures.size()) - 1; }

  private:
    void UpdateIcon();
    // Adds or modifies the slot's icon with an ANSI or a wide record.
    template <typename Record>
    void Send(size_t slot, Record& record);
    void EnsureSlot();
    static void Prepare(forms::PictureBox* box);

    std::vector<forms::PictureBox*> DummyPictures;
    forms::PictureBox* EventPictureBox = nullptr;
    std::vector<forms::Image*> Pictures;
    std::vector<forms::Flag> Visibles;
    std::vector<std::wstring> Tips;
    std::vector<forms::Flag> Shown;
    // What the shell last accepted for each slot, so that an unchanged refresh sends nothing.
    struct Acceptance {
        HICON icon = nullptr;
        std::wstring tip;
        bool ok = false;
        ULONGLONG at = 0;  // when it was sent
    };
    std::vector<Acceptance> Accepted;
    std::int32_t EventIndex_ = 0;
    std::int32_t Index_ = 0;
};
