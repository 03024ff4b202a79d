// Prints "yes" when this machine has a GPU device the program would draw with, else "no":
// the end-to-end tests that expect software rendering ask the program's own detection.
#include <iostream>

#include "core/rendering_choice.h"

int main() {
  std::cout << (kestavo::gpuDevicePresent("/dev", "/sys") ? "yes" : "no") << '\n';
  return 0;
}
