#include "core/preloader_layout.h"

#include <gtest/gtest.h>

namespace kestavo {
namespace {

struct Case {
  int width, height;
  int x, y, size;
};

// The box of index.html's .preloader__logo (at 1640 × 930 as the engine lays it out).
TEST(PreloaderLayout, PutsTheLogoWhereThePageDoes) {
  const Case cases[] = {
      {1640, 930, 740, 346, 160},  // the program's window: the widest logo
      {700, 600, 287, 198, 126},   // 18 % of the width
      {400, 500, 155, 166, 90},    // the smallest logo
      {1640, 200, 740, -19, 160},  // a block taller than the window overflows both edges alike
  };
  for (const Case& c : cases) {
    const LogoPlace place = preloaderLogoPlace(c.width, c.height);
    EXPECT_EQ(place.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(place.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(place.size, c.size) << c.width << "x" << c.height;
  }
}

// The box of .preloader__spinner: centred across, 22 px below the logo.
TEST(PreloaderLayout, PutsTheSpinnerWhereThePageDoes) {
  const Case cases[] = {
      {1640, 930, 792, 528, 56},
      {1364, 747, 654, 436, 56},  // the window fitted to a laptop screen
      {400, 500, 172, 278, 56},
  };
  for (const Case& c : cases) {
    const SpinnerPlace place = preloaderSpinnerPlace(c.width, c.height);
    EXPECT_EQ(place.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(place.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(place.size, c.size) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace kestavo
