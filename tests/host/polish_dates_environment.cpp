// Runs a test binary under the locale the program sets at start (Polish dates where the
// system has them), so what depends on the character type is tested as it runs.
#include <gtest/gtest.h>

#include "core/date_locale.h"

namespace {

class PolishDatesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { kestavo::usePolishLocale(); }
};

[[maybe_unused]] ::testing::Environment* const kPolishDates =
    ::testing::AddGlobalTestEnvironment(new PolishDatesEnvironment);

}  // namespace
