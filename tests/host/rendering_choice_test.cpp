/*
 * Checks the three decisions behind drawing with the CPU or the GPU: whether OpenGL would run in
 * software, whether the machine has a GPU that draws in 3D, and whether the toolkit's GL flag
 * turns GL off. Each test walks a table and prints the failing case's own text. The GPU test
 * builds a small imitation of /dev and /sys in a temporary folder and passes both roots in, so the
 * result does not depend on the hardware the tests run on.
 */
#include "core/rendering_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kestavo {
namespace {

struct Case {
  const char* what;
  // In order: the value that forces software, the name of the chosen driver, and whether a GPU
  // device is present. nullopt means not set.
  GraphicsFacts facts;
  bool softwareOnly;
};

// A missing GPU device is enough for true on its own. With a device present, the forcing value
// counts unless it is empty, 0 or false, and of the driver names llvmpipe and softpipe count while
// radeonsi does not.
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

// One DRM node as the kernel shows it: the device file under /dev/dri and, for a render node,
// its device's driver link (and a virtio device's feature bits) under /sys/class/drm.
struct Node {
  std::string name;
  std::string driver;    // empty: no driver link (sysfs not there)
  std::string features;  // the device's "features" file; empty: none
  bool inDev = true;     // a container may see the device in sysfs only
};

// virtio feature strings as a 6.18 kernel lists them: bit 0 first, 128 bits.
std::string virtioBits(std::initializer_list<int> set) {
  // A character's position is its bit number: {1, 3} gives ones at positions 1, 3 and 32. Bits
  // must lie in 0 to 127.
  std::string bits(128, '0');
  bits[32] = '1';  // VERSION_1, always there
  for (int bit : set) bits[static_cast<std::size_t>(bit)] = '1';
  return bits;
}

void makeTree(const std::filesystem::path& root, const std::vector<Node>& nodes, bool nvidia) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "dev" / "dri");
  fs::create_directories(root / "sys" / "class" / "drm");
  for (const Node& node : nodes) {
    if (node.inDev) test::writeFile(root / "dev" / "dri" / node.name, "");
    const fs::path device = root / "sys" / "class" / "drm" / node.name / "device";
    fs::create_directories(device);
    // The link dangles, since no bus folder is made here, so the driver name has to come from the
    // link's own text and not from following it.
    if (!node.driver.empty()) {
      // The link points into the bus's drivers; only its last part names the driver.
      fs::create_directory_symlink("../../../../bus/pci/drivers/" + node.driver, device / "driver");
    }
    if (!node.features.empty()) test::writeFile(device / "features", node.features + "\n");
  }
  if (nvidia) test::writeFile(root / "dev" / "nvidiactl", "");
}

// A card node alone is not a GPU; a render node is, with exceptions. vgem never counts, and
// virtio_gpu needs feature bit 0 or bit 4: {1, 3} fails, {0, 1} and {3, 4} pass. Unreadable data
// goes both ways: an unknown driver counts as a GPU, unknown virtio features do not.
TEST(RenderingChoice, AGpuIsARenderNodeWhoseDriverDrawsIn3d) {
  const struct {
    const char* what;
    std::vector<Node> nodes;
    bool nvidia;
    bool gpu;
  } cases[] = {
      {"no DRM device at all", {}, false, false},
      {"firmware framebuffer only: a card node, no render node",
       {{"card0", "simple-framebuffer", ""}},
       false,
       false},
      {"a virtual machine's display adapter", {{"card0", "bochs-drm", ""}}, false, false},
      {"an AMD GPU", {{"card0", "amdgpu", ""}, {"renderD128", "amdgpu", ""}}, false, true},
      {"an Intel GPU next to a firmware framebuffer",
       {{"card0", "simple-framebuffer", ""}, {"card1", "i915", ""}, {"renderD128", "i915", ""}},
       false,
       true},
      {"2-D virtio-gpu: EDID and blobs, no virgl",
       {{"card0", "virtio_gpu", virtioBits({1, 3})},
        {"renderD128", "virtio_gpu", virtioBits({1, 3})}},
       false,
       false},
      {"virtio-gpu with virgl", {{"renderD128", "virtio_gpu", virtioBits({0, 1})}}, false, true},
      {"virtio-gpu with context types only (venus)",
       {{"renderD128", "virtio_gpu", virtioBits({3, 4})}},
       false,
       true},
      {"virtio-gpu whose features cannot be read",
       {{"renderD128", "virtio_gpu", ""}},
       false,
       false},
      {"a 64-bit feature list of an older kernel",
       {{"renderD128", "virtio_gpu",
         "1000000000000000000000000000000010000000000000000000000000000000"}},
       false,
       true},
      {"the virtual GEM device only", {{"renderD128", "vgem", ""}}, false, false},
      {"virtual GEM beside a real GPU",
       {{"renderD128", "vgem", ""}, {"renderD129", "nouveau", ""}},
       false,
       true},
      {"a render node whose driver cannot be read", {{"renderD128", "", ""}}, false, true},
      {"a GPU in sysfs that the container has no node for",
       {{"renderD128", "amdgpu", "", false}},
       false,
       false},
      {"the other vendor's driver without a render node", {}, true, true},
  };
  for (const auto& c : cases) {
    // A new tree for each case, so nodes of an earlier one cannot decide a later one.
    test::TempDir tmp;
    makeTree(tmp.path(), c.nodes, c.nvidia);
    EXPECT_EQ(gpuDevicePresent((tmp.path() / "dev").string(), (tmp.path() / "sys").string()), c.gpu)
        << c.what;
  }
}

// The flag is matched as a whole word, in either case, between commas, colons or spaces. So
// "gles,disable" switches GL off, while "disabled" and "no-disable" do not.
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
