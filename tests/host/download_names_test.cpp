#include "core/download_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestavo {
namespace {

TEST(SafeDownloadName, KeepsOnlyAPlainFileName) {
  const struct {
    const char* suggested;
    const char* expected;
  } cases[] = {
      {"Kestavo_Styczeń-2025.pdf", "Kestavo_Styczeń-2025.pdf"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"dir/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {"a\nb\tc.json", "abc.json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safeDownloadName(c.suggested), c.expected) << "suggested: " << c.suggested;
  }
}

TEST(FirstFreeDownloadPath, NumbersTheNameInsteadOfReplacingAFile) {
  std::set<std::string> taken = {"/d/report.pdf", "/d/report (1).pdf", "/d/notes", "/d/.hidden",
                                 "/d/a.tar.gz"};
  auto exists = [&taken](const std::string& p) { return taken.count(p) > 0; };
  EXPECT_EQ(firstFreeDownloadPath("/d", "fresh.json", exists), "/d/fresh.json");
  EXPECT_EQ(firstFreeDownloadPath("/d/", "fresh.json", exists), "/d/fresh.json");
  EXPECT_EQ(firstFreeDownloadPath("/d", "report.pdf", exists), "/d/report (2).pdf");
  EXPECT_EQ(firstFreeDownloadPath("/d", "notes", exists), "/d/notes (1)");
  EXPECT_EQ(firstFreeDownloadPath("/d", ".hidden", exists), "/d/.hidden (1)");
  EXPECT_EQ(firstFreeDownloadPath("/d", "a.tar.gz", exists), "/d/a.tar (1).gz");
}

}  // namespace
}  // namespace kestavo
