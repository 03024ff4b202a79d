#include "core/download_names.h"

#include <glib.h>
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

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

bool validUtf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

TEST(SafeDownloadName, ShortensLongNamesAtACharacterBoundaryKeepingTheExtension) {
  const struct {
    std::string suggested;
    std::string expected;
  } cases[] = {
      // 2-byte letters: 150 of them are 300 bytes; 125 fit beside ".json".
      {repeat("ż", 150) + ".json", repeat("ż", 125) + ".json"},
      // An odd budget: the cut backs off to the start of the letter it would split.
      {repeat("ż", 150) + ".pdf", repeat("ż", 125) + ".pdf"},
      // 4-byte characters.
      {repeat("😀", 70) + ".pdf", repeat("😀", 62) + ".pdf"},
      {repeat("x", 300), repeat("x", 255)},
      {repeat("x", 255) + ".json", repeat("x", 250) + ".json"},
      {repeat("x", 255), repeat("x", 255)},
      // An "extension" that leaves no room for a name is cut like the rest.
      {"a." + repeat("x", 300), "a." + repeat("x", 253)},
      // A hidden name has no extension.
      {"." + repeat("x", 300), "." + repeat("x", 254)},
      // Control characters go first, so they cost nothing.
      {"Raport\nmarzec" + repeat("\n", 300) + ".json", "Raportmarzec.json"},
  };
  for (const auto& c : cases) {
    const std::string name = safeDownloadName(c.suggested);
    EXPECT_EQ(name, c.expected) << "suggested: " << c.suggested;
    EXPECT_LE(name.size(), kMaxDownloadNameBytes);
    EXPECT_TRUE(validUtf8(name)) << name;
  }
}

TEST(SafeDownloadName, ANameThatShorteningLeavesEmptyFallsBackToTheDefault) {
  // A cut never splits a character, so a run of stray continuation bytes
  // shortens to nothing, or to the dots in front of it.
  const std::string stray(300, '\x80');
  const std::string cases[] = {
      stray,
      "." + stray,
      ".." + stray,
      repeat(" ", 300) + "x",
  };
  for (const std::string& suggested : cases) {
    EXPECT_EQ(safeDownloadName(suggested), "download") << "suggested: " << suggested.substr(0, 8);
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

TEST(FirstFreeDownloadPath, ANumberedNameStaysWithinTheLimit) {
  const std::string longest = repeat("ż", 125) + ".json";  // 255 bytes
  std::set<std::string> taken = {"/d/" + longest};
  auto exists = [&taken](const std::string& p) { return taken.count(p) > 0; };
  const std::string first = firstFreeDownloadPath("/d", longest, exists);
  EXPECT_EQ(first, "/d/" + repeat("ż", 123) + " (1).json");
  taken.insert(first);
  const std::string second = firstFreeDownloadPath("/d", longest, exists);
  EXPECT_EQ(second, "/d/" + repeat("ż", 123) + " (2).json");
  // 255 bytes without an extension.
  EXPECT_EQ(
      firstFreeDownloadPath("/d", repeat("x", 255),
                            [](const std::string& p) { return p == "/d/" + repeat("x", 255); }),
      "/d/" + repeat("x", 251) + " (1)");
}

}  // namespace
}  // namespace kestavo
