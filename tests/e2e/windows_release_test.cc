// What a Windows user sees of zundrel.exe before running it: its version
// resource, read back from the built program with the calls Explorer and
// PowerShell use, against the project's version and the LICENSE's
// copyright line.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/windows/wide_text.h"
#include "support/scratch_folder.h"

namespace {

std::wstring Wide(const std::string& text) { return WideFromUtf8(text); }

// One string of the resource's US English, Unicode block.
std::string StringValue(const std::vector<BYTE>& block, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\040904B0\\" + Wide(name);
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return "";
  return Utf8FromWide(static_cast<const wchar_t*>(value));
}

}  // namespace

TEST(WindowsRelease, TheProgramCarriesTheProjectsVersion) {
  const std::wstring exe = Wide(ZUNDREL_BINARY);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource in " << ZUNDREL_BINARY;
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));

  // The numbers of the project's version, "MAJOR.MINOR.PATCH".
  std::vector<DWORD> numbers;
  std::istringstream version(ZUNDREL_VERSION);
  for (std::string part; std::getline(version, part, '.');) numbers.push_back(std::stoul(part));
  ASSERT_EQ(numbers.size(), 3u);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (numbers[0] << 16) | numbers[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, numbers[2] << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (numbers[0] << 16) | numbers[1]);
  EXPECT_EQ(fixed->dwProductVersionLS, numbers[2] << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The LICENSE's copyright line, as it stands there.
  std::istringstream license(ReadWholeFile(std::string(ZUNDREL_SOURCE_DIR) + "/LICENSE"));
  std::string copyright;
  for (std::string line; std::getline(license, line);)
    if (line.rfind("Copyright ", 0) == 0) {
      copyright = line;
      break;
    }
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(StringValue(block, "FileVersion"), ZUNDREL_VERSION);
  EXPECT_EQ(StringValue(block, "ProductVersion"), ZUNDREL_VERSION);
  EXPECT_EQ(StringValue(block, "ProductName"), "ZUNDREL");
  EXPECT_EQ(StringValue(block, "OriginalFilename"), "zundrel.exe");
  EXPECT_EQ(StringValue(block, "LegalCopyright"), copyright);
  // The holders: what follows "Copyright (c) YEAR ".
  EXPECT_EQ(StringValue(block, "CompanyName"), copyright.substr(copyright.find(' ', copyright.find("(c) ") + 4) + 1));
  EXPECT_FALSE(StringValue(block, "FileDescription").empty());
}
