#include "core/rendering_choice.h"

#include <gtest/gtest.h>

#include <utility>

namespace kestavo {
namespace {

struct Case {
  const char* what;
  GraphicsFacts facts;
  bool softwareOnly;
};

TEST(RenderingChoice, CpuRasterisationOnlyWhereGlIsSoftware) {
  const Case cases[] = {
      {"a GPU device, nothing forced", {std::nullopt, std::nullopt, true}, false},
      {"no GPU device at all", {std::nullopt, std::nullopt, false}, true},
      {"software forced", {"1", std::nullopt, true}, true},
      {"software forced with any word", {"yes", std::nullopt, true}, true},
      {"forcing switched off with 0", {"0", std::nullopt, true}, false},
      {"forcing switched off with false", {"false", std::nullopt, true}, false},
      {"forcing left empty", {"", std::nullopt, true}, false},
      {"llvmpipe chosen", {std::nullopt, "llvmpipe", true}, true},
      {"softpipe chosen", {std::nullopt, "softpipe", true}, true},
      {"a hardware gallium driver chosen", {std::nullopt, "radeonsi", true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glIsSoftwareOnly(c.facts), c.softwareOnly) << c.what;
  }
}

TEST(RenderingChoice, ToolkitGlSwitchedOffByItsFlag) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"disable", true},
      {"DISABLE", true},
      {"gles,disable", true},
      {"always:disable", true},
      {"debug disable", true},
      {"all", true},
      {"gles", false},
      {"disabled", false},
      {"no-disable", false},
  };
  for (const auto& [flags, off] : cases) {
    EXPECT_EQ(toolkitGlSwitchedOff(flags), off) << '"' << flags << '"';
  }
}

}  // namespace
}  // namespace kestavo
