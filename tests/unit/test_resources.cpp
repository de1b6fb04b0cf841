// The images linked into the module: sizes, formats and the frame repeats the
// tray animation depends on. Reads both the raw resource data and what
// LoadImageW makes of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "resource.h"

namespace {

#pragma pack(push, 2)
// RT_GROUP_ICON / RT_GROUP_CURSOR directory as the resource compiler writes it.
struct GroupEntry {
    BYTE width;  // cursors: WORD width, WORD height in the first four bytes
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupDir {
    WORD reserved;
    WORD type;
    WORD count;
    GroupEntry entries[1];
};
#pragma pack(pop)

std::span<const BYTE> Raw(LPCWSTR name, LPCWSTR type) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, name, type);
    if (!found) return {};
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    return {data, SizeofResource(self, found)};
}

std::vector<GroupEntry> Group(int id, LPCWSTR type) {
    auto raw = Raw(MAKEINTRESOURCEW(id), type);
    if (raw.size() < 6) return {};
    auto* dir = reinterpret_cast<const GroupDir*>(raw.data());
    if (raw.size() < 6 + dir->count * sizeof(GroupEntry)) return {};
    return {dir->entries, dir->entries + dir->count};
}

// The single image of a one-image icon group, as raw RT_ICON bytes.
std::vector<BYTE> IconImage(int groupId) {
    auto group = Group(groupId, RT_GROUP_ICON);
    if (group.size() != 1) return {};
    auto raw = Raw(MAKEINTRESOURCEW(group[0].id), RT_ICON);
    return {raw.begin(), raw.end()};
}

std::string FrameName(int id) {
    return id == IDI_TRAYFULL ? "TrayFull" : "frame " + std::to_string(id - IDI_TRAYANI0);
}

std::vector<int> TrayIds() {
    std::vector<int> ids{IDI_TRAYFULL};
    for (int k = 0; k < IDI_TRAYANI_COUNT; ++k) ids.push_back(IDI_TRAYANI0 + k);
    return ids;
}

SIZE BitmapSize(HBITMAP bmp) {
    BITMAP info{};
    if (!bmp || !GetObjectW(bmp, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

}  // namespace

TEST(ProgramIcon, HasSixteenColourImagesAt32And16) {
    auto group = Group(IDI_ZORVANE, RT_GROUP_ICON);
    ASSERT_EQ(group.size(), 2u);
    std::vector<int> sizes;
    for (const auto& e : group) {
        sizes.push_back(e.width);
        EXPECT_EQ(e.height, e.width);
        EXPECT_EQ(e.bitCount, 4);
        EXPECT_EQ(e.colors, 16);
    }
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));

    for (int size : {32, 16}) {
        auto icon = static_cast<HICON>(LoadImageW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ZORVANE), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_EQ(BitmapSize(info.hbmColor).cx, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(TrayIcons, EachIsOne16x16FourBitImageWithAMask) {
    for (int id : TrayIds()) {
        SCOPED_TRACE(FrameName(id));
        auto group = Group(id, RT_GROUP_ICON);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0].width, 16);
        EXPECT_EQ(group[0].height, 16);
        EXPECT_EQ(group[0].bitCount, 4);

        // 40-byte header, 16 colours, 16 rows of 8 bytes, then the AND mask:
        // 16 rows of 4 bytes, with both see-through and solid pixels.
        auto image = IconImage(id);
        ASSERT_EQ(image.size(), 40u + 64 + 128 + 64);
        BITMAPINFOHEADER head;
        std::memcpy(&head, image.data(), sizeof head);
        EXPECT_EQ(head.biHeight, 32);  // colour bits plus mask
        EXPECT_EQ(head.biBitCount, 4);
        int clear = 0;
        for (int row = 0; row < 16; ++row) {
            const BYTE* bits = image.data() + 40 + 64 + 128 + row * 4;
            for (int x = 0; x < 16; ++x) clear += (bits[x / 8] >> (7 - x % 8)) & 1;
        }
        EXPECT_GT(clear, 0);
        EXPECT_LT(clear, 256);

        auto icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_TRUE(info.fIcon);
        EXPECT_NE(info.hbmMask, nullptr);
        EXPECT_EQ(BitmapSize(info.hbmColor).cx, 16);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// The twinkle reuses pictures; the clean icon must be that same picture, and the
// states the user tells apart must not be.
TEST(TrayIcons, FramesRepeatAndDifferWhereTheAnimationNeedsIt) {
    auto frame = [](int k) { return IconImage(IDI_TRAYANI0 + k); };
    // compared with == so a failure names the frames instead of dumping bytes
    for (int k : {14, 16, 18, 19}) EXPECT_TRUE(frame(k) == frame(12)) << "frame " << k << " vs 12";
    EXPECT_TRUE(frame(17) == frame(13)) << "frame 17 vs 13";

    const std::pair<int, int> differ[] = {
        {IDI_TRAYANI0 + 0, IDI_TRAYANI0 + 19}, {IDI_TRAYFULL, IDI_TRAYANI0 + 19},
        {IDI_TRAYFULL, IDI_TRAYANI0 + 0},      {IDI_TRAYANI0 + 12, IDI_TRAYANI0 + 13},
        {IDI_TRAYANI0 + 4, IDI_TRAYANI0 + 5},  {IDI_TRAYANI0 + 9, IDI_TRAYANI0 + 10},
    };
    for (auto [a, b] : differ) {
        auto first = IconImage(a);
        ASSERT_FALSE(first.empty()) << FrameName(a);
        EXPECT_TRUE(first != IconImage(b)) << FrameName(a) << " vs " << FrameName(b);
    }

    // Each stage of the clearing is its own picture: frames 0..12 hold at least
    // ten different ones (8 and 9 may rest on the empty folder).
    std::vector<std::vector<BYTE>> seen;
    for (int k = 0; k <= 12; ++k) {
        auto f = frame(k);
        bool fresh = true;
        for (const auto& s : seen) fresh = fresh && s != f;
        if (fresh) seen.push_back(f);
    }
    EXPECT_GE(seen.size(), 10u);
}

TEST(LinkCursor, Is32x32MonochromeWithTheFingertipHotSpot) {
    auto group = Group(IDC_HAND_LINK, RT_GROUP_CURSOR);
    ASSERT_EQ(group.size(), 1u);
    WORD width;
    std::memcpy(&width, &group[0], sizeof width);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(group[0].bitCount, 1);

    // RT_CURSOR data: hot spot x, y words, then the DIB.
    auto raw = Raw(MAKEINTRESOURCEW(group[0].id), RT_CURSOR);
    ASSERT_GE(raw.size(), 4u + 40 + 8 + 128 + 128);
    WORD hot[2];
    std::memcpy(hot, raw.data(), sizeof hot);
    EXPECT_EQ(hot[0], 14);
    EXPECT_EQ(hot[1], 11);
    BITMAPINFOHEADER head;
    std::memcpy(&head, raw.data() + 4, sizeof head);
    EXPECT_EQ(head.biWidth, 32);
    EXPECT_EQ(head.biHeight, 64);
    EXPECT_EQ(head.biBitCount, 1);

    auto cursor =
        static_cast<HCURSOR>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_HAND_LINK),
                                        IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 14u);
    EXPECT_EQ(info.yHotspot, 11u);
    EXPECT_EQ(BitmapSize(info.hbmMask).cx, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
}

class HelpPage : public ::testing::Test {
  protected:
    static constexpr int kWidth = 341, kHeight = 378, kStride = (kWidth + 3) & ~3;

    void SetUp() override {
        raw_ = Raw(MAKEINTRESOURCEW(IDB_HELPPAGE), RT_BITMAP);
        ASSERT_GE(raw_.size(), sizeof head_);
        std::memcpy(&head_, raw_.data(), sizeof head_);
    }

    int Colours() const { return head_.biClrUsed ? head_.biClrUsed : 1 << head_.biBitCount; }

    // Colour of (x, y) counted from the top; the rows are stored bottom-up.
    COLORREF Pixel(int x, int y) const {
        const BYTE* palette = raw_.data() + head_.biSize;
        const BYTE* bits = palette + 4 * Colours();
        const BYTE* q = palette + 4 * bits[(kHeight - 1 - y) * kStride + x];
        return RGB(q[2], q[1], q[0]);
    }

    bool White(int x0, int y0, int w, int h) const {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Pixel(x, y) != RGB(255, 255, 255)) return false;
        return true;
    }

    std::span<const BYTE> raw_;
    BITMAPINFOHEADER head_{};
};

TEST_F(HelpPage, Is341x378EightBitUncompressedBottomUp) {
    EXPECT_EQ(head_.biSize, 40u);
    EXPECT_EQ(head_.biWidth, kWidth);
    EXPECT_EQ(head_.biHeight, kHeight);  // positive: bottom-up
    EXPECT_EQ(head_.biBitCount, 8);
    EXPECT_EQ(head_.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(Colours(), 256);
    EXPECT_GE(raw_.size(), 40u + 4 * 256 + kStride * kHeight);

    auto bmp =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_HELPPAGE),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bmp, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bmp, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, kWidth);
    EXPECT_EQ(info.bmHeight, kHeight);
    EXPECT_EQ(info.bmBitsPixel, 8);
    DeleteObject(bmp);
}

// Controls sit on the page at run time: the program icon and the version label
// need plain white under them, and the two address boxes cover drawn lines.
TEST_F(HelpPage, LeavesRoomForTheControlsDrawnOverIt) {
    ASSERT_GE(raw_.size(), 40u + 4 * 256 + kStride * kHeight);
    EXPECT_EQ(Pixel(0, 0), RGB(255, 255, 255));
    EXPECT_TRUE(White(24, 3, 33, 33)) << "program icon";
    EXPECT_TRUE(White(264, 22, 76, 16)) << "version label";
    EXPECT_FALSE(White(0, 296, kWidth, 18)) << "e-mail line";
    EXPECT_FALSE(White(0, 332, kWidth, 18)) << "web address line";
}
