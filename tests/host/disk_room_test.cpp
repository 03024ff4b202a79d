#include "core/disk_room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kestavo {
namespace {

struct RoomCase {
  std::uint64_t freeBytes;
  bool low;
};

class DiskRoomMargin : public ::testing::TestWithParam<RoomCase> {};

TEST_P(DiskRoomMargin, IsLowOnlyBelowWhatOneWriteOfTheFullStorageTakes) {
  EXPECT_EQ(judgeDiskRoom(GetParam().freeBytes).low, GetParam().low);
}

INSTANTIATE_TEST_SUITE_P(
    FreeRoom, DiskRoomMargin,
    ::testing::Values(RoomCase{0, true}, RoomCase{kDiskRoomMarginBytes - 4096, true},
                      RoomCase{kDiskRoomMarginBytes - 1, true},
                      RoomCase{kDiskRoomMarginBytes, false},
                      RoomCase{kDiskRoomMarginBytes + 4096, false},
                      RoomCase{std::numeric_limits<std::uint64_t>::max(), false}));

TEST(DiskRoomMargin, CoversOneWriteOfTheFullStorageWithItsJournal) {
  // 5 MiB of Latin-1 text, kept as two bytes a character: measured at 10.57 MB of journal and
  // 21.1 MB with the database's growth when the journal is folded in.
  EXPECT_GE(kDiskRoomMarginBytes, 21'143'552u);
  EXPECT_EQ(kDiskRoomMarginBytes, 25'165'824u);
}

TEST(DiskRoomPageScript, SetsAFrozenValueThatALaterRunReplaces) {
  EXPECT_EQ(
      diskRoomPageScript(DiskRoom{true}),
      "Object.defineProperty(window, '__kestavoDiskRoom', {value: Object.freeze({low: true}), "
      "configurable: true, writable: false});");
  EXPECT_EQ(
      diskRoomPageScript(DiskRoom{false}),
      "Object.defineProperty(window, '__kestavoDiskRoom', {value: Object.freeze({low: false}), "
      "configurable: true, writable: false});");
}

}  // namespace
}  // namespace kestavo
