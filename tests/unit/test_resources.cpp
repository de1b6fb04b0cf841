// The images and the manifest linked into the module: sizes, formats and the frame repeats the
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

int EntrySize(const GroupEntry& e) { return e.width ? e.width : 256; }

// The raw RT_ICON bytes of an icon group's image of that size; empty if none.
std::vector<BYTE> IconImage(int groupId, int size) {
    for (const auto& e : Group(groupId, RT_GROUP_ICON)) {
        if (EntrySize(e) != size) continue;
        auto raw = Raw(MAKEINTRESOURCEW(e.id), RT_ICON);
        return {raw.begin(), raw.end()};
    }
    return {};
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

// (size, bits per pixel) of each image in a group, in resource order.
std::vector<std::pair<int, int>> Layout(int groupId) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : Group(groupId, RT_GROUP_ICON)) {
        EXPECT_EQ(e.height, e.width);
        out.emplace_back(EntrySize(e), e.bitCount);
    }
    return out;
}

// The larger images are PNG inside the icon: 8-bit RGBA of the entry's size.
void ExpectRgbaPng(const std::vector<BYTE>& image, int size) {
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(image.size(), 33u);
    EXPECT_EQ(std::memcmp(image.data(), kSignature, 8), 0);
    EXPECT_EQ(std::memcmp(image.data() + 12, "IHDR", 4), 0);
    auto be32 = [&](size_t at) {
        return image[at] << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3];
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
    EXPECT_EQ(image[24], 8);  // bits per channel
    EXPECT_EQ(image[25], 6);  // colour type: RGBA
}

struct Loaded {
    int width = 0;
    int partlyClear = 0;  // pixels with 0 < alpha < 255: only a drawn image has them
    int solid = 0;        // alpha 255
};

// What LoadImageW hands out when asked for that size.
Loaded LoadAt(int id, int size) {
    Loaded out;
    auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    if (!icon) return out;
    ICONINFO info{};
    if (GetIconInfo(icon, &info)) {
        out.width = BitmapSize(info.hbmColor).cx;
        BITMAPINFO bi{};
        bi.bmiHeader = {
            sizeof(BITMAPINFOHEADER), out.width, -out.width, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<DWORD> px(static_cast<size_t>(out.width) * out.width);
        HDC dc = GetDC(nullptr);
        if (out.width && GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(out.width), px.data(),
                                   &bi, DIB_RGB_COLORS)) {
            for (DWORD p : px) {
                DWORD alpha = p >> 24;
                out.partlyClear += alpha > 0 && alpha < 255;
                out.solid += alpha == 255;
            }
        }
        ReleaseDC(nullptr, dc);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return out;
}

// FNV-1a: a fingerprint of the designed 16 px (and 32 px program icon) images.
unsigned long long Fingerprint(const std::vector<BYTE>& bytes) {
    unsigned long long h = 0xcbf29ce484222325ull;
    for (BYTE b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

}  // namespace

TEST(ProgramIcon, HasEverySizeTheDesignedOnesSixteenColour) {
    EXPECT_EQ(Layout(IDI_ZORVANE),
              (std::vector<std::pair<int, int>>{
                  {32, 4}, {16, 4}, {20, 32}, {24, 32}, {40, 32}, {48, 32}, {256, 32}}));
    for (const auto& e : Group(IDI_ZORVANE, RT_GROUP_ICON)) {
        if (e.bitCount == 4) {
            EXPECT_EQ(e.colors, 16) << EntrySize(e);
        }
    }
    for (int size : {20, 24, 40, 48, 256}) {
        SCOPED_TRACE(size);
        ExpectRgbaPng(IconImage(IDI_ZORVANE, size), size);
    }

    // The designed images: the drawn ones are added beside them, never over them.
    EXPECT_EQ(Fingerprint(IconImage(IDI_ZORVANE, 32)), 0xd2c7a7f1fd75eeafull);
    EXPECT_EQ(Fingerprint(IconImage(IDI_ZORVANE, 16)), 0xc16c654b0ae3d23cull);

    for (int size : {16, 20, 24, 32, 40, 48, 256}) {
        SCOPED_TRACE(size);
        Loaded icon = LoadAt(IDI_ZORVANE, size);
        EXPECT_EQ(icon.width, size);
        // a drawn image was chosen, not a designed one stretched
        if (size != 16 && size != 32) {
            EXPECT_GT(icon.partlyClear, 0);
        }
    }
}

TEST(TrayIcons, EachHoldsTheDesigned16AndDrawn20To32) {
    const std::vector<std::pair<int, int>> layout{{16, 4}, {20, 32}, {24, 32}, {32, 32}};
    for (int id : TrayIds()) {
        SCOPED_TRACE(FrameName(id));
        ASSERT_EQ(Layout(id), layout);

        // 40-byte header, 16 colours, 16 rows of 8 bytes, then the AND mask:
        // 16 rows of 4 bytes, with both see-through and solid pixels.
        auto image = IconImage(id, 16);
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
        for (int size : {20, 24, 32}) {
            SCOPED_TRACE(size);
            ExpectRgbaPng(IconImage(id, size), size);
        }

        // Asked for the small-icon size of each scale, the loader takes that image:
        // at 16 the designed one (mask, no alpha), above it the drawn one.
        for (int size : {16, 20, 24, 32}) {
            SCOPED_TRACE(size);
            Loaded icon = LoadAt(id, size);
            EXPECT_EQ(icon.width, size);
            if (size == 16) {
                EXPECT_EQ(icon.partlyClear, 0);
            } else {
                EXPECT_GT(icon.partlyClear, 0);
                EXPECT_GT(icon.solid, size * size / 4);
                EXPECT_LT(icon.solid + icon.partlyClear, size * size);
            }
        }
    }
}

// The 16 px frames are the designed ones; the larger sizes were added beside them
// and must not have changed a byte of them.
TEST(TrayIcons, The16PixelImagesAreTheDesignedOnes) {
    const unsigned long long designed[] = {
        0x020989f68eed1684ull,  // TrayFull
        0x284b0b8d18a9d84cull, 0xf653b4ed0086ff14ull, 0xf857a687e39ec40cull,
        0x511652042bc19668ull, 0xf04aac0bb29db6e0ull, 0x197d7c45e4a29140ull,
        0xada688cefadcc67eull, 0xb3affbb8bb05f95dull, 0xe075dc8ce0b063f0ull,
        0xe075dc8ce0b063f0ull, 0xe9671b116a235b28ull, 0xda59095482cfca35ull,
        0xeb9747c6eaaa28a2ull, 0xcd30ca1b1a9ad84cull, 0xeb9747c6eaaa28a2ull,
        0xda59095482cfca35ull, 0xeb9747c6eaaa28a2ull, 0xcd30ca1b1a9ad84cull,
        0xeb9747c6eaaa28a2ull, 0xeb9747c6eaaa28a2ull,  // frames 0..19
    };
    auto ids = TrayIds();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(Fingerprint(IconImage(ids[i], 16)), designed[i]) << FrameName(ids[i]);
}

// The twinkle reuses pictures; the clean icon must be that same picture, and the
// states the user tells apart must not be. At every size.
TEST(TrayIcons, FramesRepeatAndDifferWhereTheAnimationNeedsIt) {
    for (int size : {16, 20, 24, 32}) {
        SCOPED_TRACE(size);
        auto frame = [size](int k) { return IconImage(IDI_TRAYANI0 + k, size); };
        // compared with == so a failure names the frames instead of dumping bytes
        for (int k : {14, 16, 18, 19})
            EXPECT_TRUE(frame(k) == frame(12)) << "frame " << k << " vs 12";
        EXPECT_TRUE(frame(17) == frame(13)) << "frame 17 vs 13";

        const std::pair<int, int> differ[] = {
            {IDI_TRAYANI0 + 0, IDI_TRAYANI0 + 19}, {IDI_TRAYFULL, IDI_TRAYANI0 + 19},
            {IDI_TRAYFULL, IDI_TRAYANI0 + 0},      {IDI_TRAYANI0 + 12, IDI_TRAYANI0 + 13},
            {IDI_TRAYANI0 + 4, IDI_TRAYANI0 + 5},  {IDI_TRAYANI0 + 9, IDI_TRAYANI0 + 10},
        };
        for (auto [a, b] : differ) {
            auto first = IconImage(a, size);
            ASSERT_FALSE(first.empty()) << FrameName(a);
            EXPECT_TRUE(first != IconImage(b, size)) << FrameName(a) << " vs " << FrameName(b);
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

    // Whatever else repeats at 16 repeats at every size, and nothing more does.
    auto ids = TrayIds();
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) {
            bool same16 = IconImage(ids[i], 16) == IconImage(ids[j], 16);
            for (int size : {20, 24, 32})
                EXPECT_EQ(IconImage(ids[i], size) == IconImage(ids[j], size), same16)
                    << FrameName(ids[i]) << " vs " << FrameName(ids[j]) << " at " << size;
        }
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

// The manifest asks for per-monitor awareness, v2 falling back to v1. Wine 8 runs every process
// per monitor (v1), whatever its manifest asks, and answers every window with the one density
// of its prefix: the windows, laid out at their own density, show at the prefix's.
TEST(Manifest, AsksForPerMonitorAwarenessAndRunsSo) {
    auto raw = Raw(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    std::string const text(reinterpret_cast<const char*>(raw.data()), raw.size());
    EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos);
    EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);

    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto context = reinterpret_cast<HANDLE(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<int(WINAPI*)(HANDLE)>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    auto windowDpi = reinterpret_cast<UINT(WINAPI*)(HWND)>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (!context || !awareness || !windowDpi) GTEST_SKIP() << "a system before Windows 10 1607";
    int const perMonitor = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE, also for v2
    EXPECT_EQ(awareness(context()), perMonitor);
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(static_cast<int>(windowDpi(window)), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    DestroyWindow(window);
}
