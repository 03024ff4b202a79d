// Where index.html's pre-loader puts its logo, so the host can draw the same picture in
// the same place before the page has painted.
#pragma once

namespace kestavo {

struct LogoPlace {
  int x = 0;
  int y = 0;
  int size = 0;  // the logo is square
};

// The logo's box in a window of `width` × `height` pixels, as the page's inline style
// lays it out: clamp(90px, 18vw, 160px) wide, above a 56 px spinner 22 px below it, the
// pair padded 24 px above and below and centred both ways.
LogoPlace preloaderLogoPlace(int width, int height);

// The spinner's 56 px box, 22 px below the logo and centred across.
struct SpinnerPlace {
  int x = 0;
  int y = 0;
  int size = 0;
};
SpinnerPlace preloaderSpinnerPlace(int width, int height);

// The logo's violet glow (a drop shadow 4 px down, blurred with a standard deviation of
// 9 px): how far it reaches past the logo's box on every side, and how far down it sits.
inline constexpr int kLogoGlowReach = 27;
inline constexpr int kLogoGlowDrop = 4;
inline constexpr double kLogoGlowDeviation = 9.0;

}  // namespace kestavo
