// Helpers for the suites: private registry keys and folders that clean up after themselves.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "Probe.h"
#include "win32/Handles.h"

namespace test {

// A fresh key under HKEY_CURRENT_USER\Software\ZorvaneTest, deleted with everything under it.
class ScratchKey {
  public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    HKEY root() const { return key_; }                  // an open handle usable as a root
    const std::wstring& path() const { return path_; }  // relative to HKEY_CURRENT_USER

  private:
    std::wstring path_;
    HKEY key_ = nullptr;
};

// A policy value as the editors write it, under `root`\Software\Policies\Quendrial\Zorvane
// through the 64-bit view; a REG_DWORD unless told. `DeletePolicy` takes it off again.
void SetPolicy(HKEY root, const wchar_t* name, DWORD value);
void SetPolicyValue(HKEY root, const wchar_t* name, DWORD type, const void* data, DWORD size);
void DeletePolicy(HKEY root, const wchar_t* name);

// A handle that refuses every call, as a key without write access would (a closed one: under Wine
// a KEY_READ handle does not stop RegCreateKey below it).
HKEY ClosedKey();

// A fresh folder under %TEMP%, removed with its contents.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Creates a file with the given content and attributes.
    std::wstring File(const std::wstring& name, const std::string& content = "x",
                      DWORD attributes = FILE_ATTRIBUTE_NORMAL) const;
    std::wstring Folder(const std::wstring& name) const;

  private:
    std::wstring path_;
};

bool Exists(const std::wstring& path);

// Wide texts compared with a failure message in readable UTF-8, where GoogleTest's own prints
// each character past ASCII as an escape (\x6700\x8FD1...): both texts in quotes, control
// characters escaped, and where they first differ.
::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr,
                                    const std::wstring& actual, const std::wstring& expected);
#define EXPECT_TEXT_EQ(actual, expected) EXPECT_PRED_FORMAT2(::test::SameText, actual, expected)
#define ASSERT_TEXT_EQ(actual, expected) ASSERT_PRED_FORMAT2(::test::SameText, actual, expected)

// A shortcut's bytes as the published shell-link layout has them: its link info names `target`
// as a local path, in the code page and in Unicode.
std::string ShortcutTo(const std::wstring& target);
std::string ReadAll(const std::wstring& path);
// Writes `bytes` as the whole file at `path`, made anew; fails the test when it cannot.
void WriteAll(const std::wstring& path, const std::string& bytes);
void RemoveTree(const std::wstring& path);

// The width in pixels of an icon's image; 0 for no icon.
using probe::IconWidth;

// Every value of an open key, in the key's order.
struct RegValue {
    std::wstring name;
    DWORD type;
    std::string data;
};
std::vector<RegValue> RegValues(HKEY key);

// A key below `root`, created when missing, open with every right.
win32::ScopedRegKey CreateKey(HKEY root, const std::wstring& path, DWORD options = 0);
// Stores a value, creating its key; fails the test when it cannot.
void SetValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
              const std::string& data);
// Text as REG_SZ data, with its terminator.
std::string Wide(const std::wstring& text);

// Everything below a key: "sub\key\" => "key" for each key, "sub\key\|name" => type and data
// for each value. A subkey whose name holds a NUL is listed, not entered.
using RegDump = std::map<std::wstring, std::string>;
RegDump DumpOf(HKEY root, const std::wstring& path);

// A volatile registry link at `path` leading to `target`, both below HKEY_CURRENT_USER; and its
// removal, the link itself and not what it leads to.
bool MakeLink(const std::wstring& path, const std::wstring& target);
void RemoveLink(const std::wstring& path);

// A Unix symbolic link at `link` to `target`, made by Unix's ln (Wine's CreateSymbolicLinkW makes
// none, and Wine shows one as a plain file with no reparse attribute); and its removal.
// Wine's name of a path on the Unix side; empty outside Wine.
std::string UnixPathOf(const std::wstring& path);
bool MakeUnixLink(const std::wstring& target, const std::wstring& link);
void RemoveUnixLink(const std::wstring& link);

}  // namespace test

namespace test {

// Resource counts that work under Wine too, where GetGuiResources and GetProcessHandleCount
// answer 0: kernel handles from the system's handle table, GDI objects from the process's
// shared GDI handle table, and the windows of the calling thread.
struct ResourceCounts {
    int kernelHandles = 0;
    int gdiObjects = 0;
    int windows = 0;
    size_t privateBytes = 0;
};
ResourceCounts CountResources();

}  // namespace test
