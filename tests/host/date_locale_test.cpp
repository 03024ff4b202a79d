/*
 * Checks that usePolishLocale() turns dates and messages Polish while numbers, sorting and money
 * stay in C, and that GTK's own texts follow. What can be expected depends on the locales and
 * catalogues installed, so the tests probe for them and skip if they are absent. The locale
 * belongs to the whole process and is not put back, so a later test sees what an earlier one set.
 */
#include "core/date_locale.h"

#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace kestavo {
namespace {

// newlocale() builds a separate object and leaves the process locale alone, so probing does not
// disturb what the test checks afterwards.
bool systemHas(const char* name) {
  locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) return false;
  freelocale(probe);
  return true;
}

// A null name makes setlocale() report the current setting without changing it.
std::string category(int which) { return std::setlocale(which, nullptr); }

TEST(DateLocale, PolishDatesAndTextsWithUtf8AndCNumbers) {
  // Both are needed, because LC_CTYPE comes from C.UTF-8 and the dates from the Polish one. With
  // only one of them the call must report false and change nothing.
  const bool available = systemHas("pl_PL.UTF-8") && systemHas("C.UTF-8");
  ASSERT_EQ(usePolishLocale(), available);
  if (!available) {
    // Without the Polish locale nothing changes: English names, everything in C.
    EXPECT_EQ(category(LC_TIME), "C");
    EXPECT_EQ(category(LC_CTYPE), "C");
    EXPECT_EQ(category(LC_MESSAGES), "C");
    GTEST_SKIP() << "pl_PL.UTF-8 is not generated here (scripts/install-deps.sh does)";
  }
  EXPECT_EQ(category(LC_TIME), "pl_PL.UTF-8");
  EXPECT_EQ(category(LC_MESSAGES), "pl_PL.UTF-8");
  EXPECT_EQ(category(LC_CTYPE), "C.UTF-8");
  EXPECT_EQ(category(LC_NUMERIC), "C");
  EXPECT_EQ(category(LC_COLLATE), "C");
  EXPECT_EQ(category(LC_MONETARY), "C");

  // Years count from 1900 and months from 0, so this is Monday, 5 October 2026. strftime() does
  // not work out the weekday, so tm_wday is set by hand.
  std::tm october{};
  october.tm_year = 126;
  october.tm_mon = 9;
  october.tm_mday = 5;
  october.tm_wday = 1;
  char text[64];
  // %OB asks for the month name standing alone, "październik"; beside a day number Polish uses
  // "października".
  ASSERT_GT(std::strftime(text, sizeof text, "%OB %A", &october), 0u);
  EXPECT_EQ(std::string(text), "październik poniedziałek");
  // With Polish number formatting this would read "1234,50".
  std::snprintf(text, sizeof text, "%.2f", 1234.5);
  EXPECT_EQ(std::string(text), "1234.50");
  EXPECT_STREQ(std::getenv("LC_MESSAGES"), nullptr) << "the programs it starts keep theirs";
  EXPECT_STREQ(std::getenv("LC_ALL"), nullptr);
}

extern "C" int _nl_msg_cat_cntr;

// The toolkit's own buttons: its catalogue comes with it, so they read Polish,
// unless the user chose languages of their own.
TEST(DateLocale, ToolkitTextsFollowItUnlessTheUserChoseALanguage) {
  if (!usePolishLocale()) GTEST_SKIP() << "pl_PL.UTF-8 is not generated here";
  if (!std::filesystem::exists("/usr/share/locale/pl/LC_MESSAGES/gtk30.mo") ||
      !std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/gtk30.mo")) {
    GTEST_SKIP() << "GTK's translations are not installed";
  }
  bindtextdomain("gtk30", "/usr/share/locale");
  bind_textdomain_codeset("gtk30", "UTF-8");
  {
    test::ScopedEnv language("LANGUAGE", std::nullopt);
    ++_nl_msg_cat_cntr;
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Anuluj");
    EXPECT_STREQ(dgettext("gtk30", "_Select"), "_Wybierz");
  }
  {
    test::ScopedEnv language("LANGUAGE", "de");
    ++_nl_msg_cat_cntr;  // gettext's own way to make a running process read LANGUAGE anew
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Abbrechen");
  }
  // LANGUAGE has changed again at the end of the block, so the cached German lookups are dropped
  // for whatever runs next.
  ++_nl_msg_cat_cntr;
}

}  // namespace
}  // namespace kestavo
