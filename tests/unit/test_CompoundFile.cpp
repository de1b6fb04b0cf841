#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JumpListFixtures.h"
#include "TestSupport.h"
#include "core/formats/CompoundFile.h"

using namespace core;

namespace {

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Keyed by name for comparison with the expected map; if two streams came back under one name, the
// later would replace the earlier.
test::Streams StreamsOf(const CompoundFile& file) {
    test::Streams out;
    for (const CompoundStream& s : file.streams)
        out[s.name] = std::string(s.bytes.begin(), s.bytes.end());
    return out;
}

// The pattern repeats after 251 bytes, a prime, so it does not line up with blocks of 64, 512 or
// 4096 bytes and a misplaced sector shows as wrong data. The seed shifts it: seed 1 starts 1, 32,
// 63.
std::string Filled(size_t size, int seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) % 251);
    return s;
}

// The shapes a compound file takes: streams in the mini stream and in sectors of their own,
// either side of the 4096-byte cutoff and of sector and mini-sector sizes, a directory and a mini
// FAT over several sectors, names of every length and case, and a FAT large enough for the DIFAT.
struct Layout {
    const char* what;
    // 512 goes with format version 3 and 4096 with version 4; both round trips derive the version
    // from this.
    unsigned sectorBytes;
    std::vector<test::StorageStream> streams;
    bool difat = false;  // the FAT is past what the header names
};

// Bytes 72 to 75 of the header count the DIFAT sectors. Only zero or not zero matters, so the
// bytes are ORed without regard to their order, and the size test keeps the reads in range.
bool HasDifat(const std::vector<unsigned char>& file) {
    return file.size() > 76 && (file[72] | file[73] | file[74] | file[75]) != 0;
}

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts;
    std::vector<test::StorageStream> sizes;
    int seed = 0;
    // 70000 bytes take 137 sectors of 512, more than the 128 entries of one FAT sector, so that
    // chain needs a FAT of at least two.
    for (size_t size : {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 70000}) {
        sizes.push_back({L"s" + std::to_wstring(size), Filled(size, ++seed)});
    }
    std::vector<test::StorageStream> names;
    for (const wchar_t* name : {L"b", L"A", L"a0", L"Zz", L"10", L"DestList", L"f",
                                L"DestListPropertyStore", L"0123456789abcdefghijklmnopqrstu"})
        names.push_back({name, Filled(100, ++seed)});
    std::vector<test::StorageStream> many;
    // 150 bytes take three mini sectors, so 300 streams need 900 mini FAT entries: eight sectors
    // of 512 bytes, but only one of 4096.
    for (int i = 0; i < 300; ++i) many.push_back({std::to_wstring(i), Filled(150, i)});
    layouts.push_back({"no stream, 512-byte sectors", 512, {}});
    layouts.push_back({"sizes, 512-byte sectors", 512, sizes});
    layouts.push_back({"sizes, 4096-byte sectors", 4096, sizes});
    layouts.push_back({"names", 512, names});
    layouts.push_back({"300 streams, 512-byte sectors", 512, many});
    layouts.push_back({"300 streams, 4096-byte sectors", 4096, many});
    // Past 109 FAT sectors of 128 entries: 8 MB in 512-byte sectors needs the DIFAT.
    layouts.push_back(
        {"8 MB, 512-byte sectors", 512, {{L"big", Filled(8u << 20, 7)}, {L"1", "x"}}, true});
    return layouts;
}

}  // namespace

TEST(CompoundFile, ReadsEveryLayoutOle32Writes) {
    test::ScratchFolder dir;
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.what);
        std::wstring path = dir / L"ole32.bin";
        ASSERT_TRUE(
            test::WriteStorage(path, layout.streams, layout.sectorBytes, &test::kFixtureClass));
        test::Streams expected;
        for (const auto& s : layout.streams) expected[s.name] = s.bytes;
        std::vector<unsigned char> bytes = Bytes(test::ReadAll(path));
        // Checks the input itself: without a real DIFAT in the 8 MB file, the reader's path
        // through it would go untested.
        EXPECT_EQ(HasDifat(bytes), layout.difat);
        std::optional<CompoundFile> file = ReadCompoundFile(bytes);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->version, layout.sectorBytes == 512 ? 3u : 4u);
        EXPECT_EQ(std::memcmp(file->rootClsid, &test::kFixtureClass, 16), 0);
        // Compared inside EXPECT_TRUE, so a failure does not print the streams, one of which holds
        // 8 MB.
        EXPECT_TRUE(StreamsOf(*file) == expected);
    }
}

TEST(CompoundFile, Ole32ReadsEveryLayoutWeWriteAndSoDoWe) {
    test::ScratchFolder dir;
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.what);
        CompoundFile file;
        file.version = layout.sectorBytes == 512 ? 3 : 4;
        std::memcpy(file.rootClsid, &test::kFixtureClass, 16);
        // The two times differ, so a writer or reader that swapped them would fail below.
        file.rootCreated = 0x01D9000011112222ull;
        file.rootModified = 0x01D9000033334444ull;
        test::Streams expected;
        for (const auto& s : layout.streams) {
            file.streams.push_back({s.name, Bytes(s.bytes)});
            expected[s.name] = s.bytes;
        }
        std::vector<unsigned char> bytes = WriteCompoundFile(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.size() % layout.sectorBytes, 0u);
        EXPECT_EQ(HasDifat(bytes), layout.difat);
        std::wstring path = dir.File(L"ours.bin", std::string(bytes.begin(), bytes.end()));
        CLSID clsid{};
        std::optional<test::Streams> seen = test::ReadStorage(path, &clsid);
        ASSERT_TRUE(seen.has_value()) << "ole32 cannot open it";
        EXPECT_TRUE(*seen == expected);
        EXPECT_TRUE(IsEqualCLSID(clsid, test::kFixtureClass));

        // Our own reader is needed for the two times, which test::ReadStorage does not hand back.
        std::optional<CompoundFile> again = ReadCompoundFile(bytes);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(StreamsOf(*again) == expected);
        EXPECT_EQ(again->rootCreated, file.rootCreated);
        EXPECT_EQ(again->rootModified, file.rootModified);
    }
}

TEST(CompoundFile, WritesNothingItCannotWriteAsTheFormatSays) {
    auto write = [](unsigned version, std::vector<std::wstring> names) {
        CompoundFile file;
        file.version = version;
        for (const std::wstring& name : names) file.streams.push_back({name, {1, 2, 3}});
        return WriteCompoundFile(file);
    };
    // A directory entry has 64 bytes for the name, room for 31 UTF-16 units and the terminator.
    EXPECT_FALSE(write(3, {L"0123456789abcdefghijklmnopqrstu"}).empty()) << "31 characters fit";
    EXPECT_TRUE(write(3, {L"0123456789abcdefghijklmnopqrstuv"}).empty()) << "32 do not";
    EXPECT_TRUE(write(3, {L""}).empty());
    for (const wchar_t* name : {L"a/b", L"a\\b", L"a:b", L"a!b"})
        EXPECT_TRUE(write(3, {name}).empty()) << "a character no name may hold";
    EXPECT_TRUE(write(3, {L"DestList", L"destlist"}).empty()) << "names differ in more than case";
    EXPECT_TRUE(write(2, {L"a"}).empty());
    EXPECT_TRUE(write(5, {L"a"}).empty());
}

TEST(CompoundFile, ReadsNothingLargerThanTheCapOrShorterThanAHeader) {
    test::ScratchFolder dir;
    std::wstring path = dir / L"small.bin";
    ASSERT_TRUE(test::WriteStorage(path, {{L"a", "b"}}));
    std::vector<unsigned char> bytes = Bytes(test::ReadAll(path));
    ASSERT_TRUE(ReadCompoundFile(bytes).has_value());
    std::vector<unsigned char> padded = bytes;
    // Grown to exactly the cap, which is still accepted; the single byte pushed afterwards is what
    // tips it over.
    padded.resize(kMaxCompoundFileBytes, 0);
    EXPECT_TRUE(ReadCompoundFile(padded).has_value()) << "sectors no table names are free";
    padded.push_back(0);
    EXPECT_FALSE(ReadCompoundFile(padded).has_value());
    // One byte short of the 512-byte header.
    bytes.resize(511);
    EXPECT_FALSE(ReadCompoundFile(bytes).has_value());
    EXPECT_FALSE(ReadCompoundFile({}).has_value());
}
