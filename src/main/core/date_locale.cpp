#include "core/date_locale.h"

#include <clocale>
#include <string>

namespace kestavo {

bool usePolishLocale() {
  const char* current = std::setlocale(LC_TIME, nullptr);
  const std::string previousTime = current != nullptr ? current : "C";
  if (std::setlocale(LC_TIME, "pl_PL.UTF-8") == nullptr) return false;
  // Polish names in a 7-bit character type would not convert: both or neither.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    std::setlocale(LC_TIME, previousTime.c_str());
    return false;
  }
  std::setlocale(LC_MESSAGES, "pl_PL.UTF-8");
  return true;
}

}  // namespace kestavo
