#include "core/preloader_layout.h"

#include <algorithm>

namespace kestavo {
namespace {

constexpr int kMinLogo = 90;
constexpr int kMaxLogo = 160;
constexpr int kLogoPercentOfWidth = 18;
constexpr int kGap = 22;
constexpr int kSpinner = 56;
constexpr int kPadding = 24;

}  // namespace

LogoPlace preloaderLogoPlace(int width, int height) {
  LogoPlace place;
  place.size = std::clamp(width * kLogoPercentOfWidth / 100, kMinLogo, kMaxLogo);
  const int block = kPadding + place.size + kGap + kSpinner + kPadding;
  // A grid centres its content even when it overflows, so a short window puts the block
  // partly above the top edge.
  place.x = (width - place.size) / 2;
  place.y = (height - block) / 2 + kPadding;
  return place;
}

SpinnerPlace preloaderSpinnerPlace(int width, int height) {
  const LogoPlace logo = preloaderLogoPlace(width, height);
  return {(width - kSpinner) / 2, logo.y + logo.size + kGap, kSpinner};
}

}  // namespace kestavo
