#include "core/date_locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>

namespace kestavo {
namespace {

bool systemHas(const char* name) {
  locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) return false;
  freelocale(probe);
  return true;
}

std::string category(int which) { return std::setlocale(which, nullptr); }

TEST(DateLocale, PolishDatesWithUtf8TextAndCNumbers) {
  const bool available = systemHas("pl_PL.UTF-8") && systemHas("C.UTF-8");
  ASSERT_EQ(usePolishDates(), available);
  if (!available) {
    // Without the Polish locale nothing changes: English names, everything in C.
    EXPECT_EQ(category(LC_TIME), "C");
    EXPECT_EQ(category(LC_CTYPE), "C");
    GTEST_SKIP() << "pl_PL.UTF-8 is not generated here (scripts/install-deps.sh does)";
  }
  EXPECT_EQ(category(LC_TIME), "pl_PL.UTF-8");
  EXPECT_EQ(category(LC_CTYPE), "C.UTF-8");
  EXPECT_EQ(category(LC_NUMERIC), "C");
  EXPECT_EQ(category(LC_COLLATE), "C");
  EXPECT_EQ(category(LC_MESSAGES), "C");

  std::tm october{};
  october.tm_year = 126;
  october.tm_mon = 9;
  october.tm_mday = 5;
  october.tm_wday = 1;
  char text[64];
  ASSERT_GT(std::strftime(text, sizeof text, "%OB %A", &october), 0u);
  EXPECT_EQ(std::string(text), "październik poniedziałek");
  std::snprintf(text, sizeof text, "%.2f", 1234.5);
  EXPECT_EQ(std::string(text), "1234.50");
}

}  // namespace
}  // namespace kestavo
