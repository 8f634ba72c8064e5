// Processor identification, the machine's serial number and disk serial
// numbers, read from seeded CPUID answers and system-file trees.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "cpu/cpuid_seam.h"
#include "deviceinfo/cpu_identification.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/disk_serial.h"
#include "deviceinfo/platform_serial.h"
#include "iokit/io_registry_seam.h"
#include "support/isolated_child.h"

namespace {

using testing_support::DeviceTree;

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string commas(int n) { return std::string(static_cast<std::size_t>(n), ','); }

namespace fs = std::filesystem;

// The four registry facts in one line, an absent platform serial as "-".
std::string registryFacts() {
  std::optional<icu::UnicodeString> systemSN = deviceinfo::GetSystemSN();
  return (systemSN ? utf8(*systemSN) : "-") + "|" + deviceinfo::getmbsn() + "|" + utf8(deviceinfo::GetHDSN()) + "|" +
         deviceinfo::getharddisksn();
}

// Gives up root for the user and group "nobody", so that modes are obeyed.
bool becomeNobody() {
  constexpr uid_t kNobody = 65534;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

class HardwareIdentifiers : public ::testing::Test {
 protected:
  DeviceTree device;
};

// "GenuineIntel" as leaf 0 gives it: EBX "Genu", EDX "ineI", ECX "ntel".
void seedIntelVendor() { cpuid_seam::setLeaf(0, {0x0D, 0x756E6547, 0x6C65746E, 0x49656E69}); }

TEST_F(HardwareIdentifiers, ProcessorTextsKeepEightUpperCaseDigitsPerNumber) {
  seedIntelVendor();
  struct Case {
    const char* what;
    cpu::CpuidRegisters leaf1, leaf3;
    const char* identification;
    const char* processorId;
  } cases[] = {
      {"leaf 3 empty: the id is 16 digits, the text ends in two zero groups",
       {0x000306A9, 0, 0, 0xBFEBFBFF}, {0, 0, 0, 0},
       "Vendor[GenuineIntel-BFEBFBFF]:ID[000306A9-00000000-00000000]", "BFEBFBFF000306A9"},
      {"leaf 3 set: 32 digits, leading zeros kept",
       {0x00000F4A, 0, 0, 0x0000ABCD}, {0, 0, 0x00C0FFEE, 0x00000001},
       "Vendor[GenuineIntel-0000ABCD]:ID[00000F4A-00000001-00C0FFEE]", "0000ABCD00000F4A0000000100C0FFEE"},
      {"only leaf 3 ECX set still counts", {1, 0, 0, 2}, {0, 0, 7, 0},
       "Vendor[GenuineIntel-00000002]:ID[00000001-00000000-00000007]", "00000002000000010000000000000007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cpuid_seam::setLeaf(1, c.leaf1);
    cpuid_seam::setLeaf(3, c.leaf3);
    EXPECT_EQ(utf8(deviceinfo::GetCPUID()), c.identification);
    EXPECT_EQ(utf8(deviceinfo::GetCPUID()).size(), 60u);
    EXPECT_EQ(deviceinfo::getcpuidlikewmi(), c.processorId);
  }
}

TEST_F(HardwareIdentifiers, PlatformSerialNumberFromTheFirmwareTables) {
  struct Case {
    const char* what;
    std::optional<std::string> serial, uuid;
    std::optional<std::string> systemSN;
    std::string mbsn;
  } cases[] = {
      {"serial number", "C02XK1ZJJG5J\n", "4C4C4544-0042", "C02XK1ZJJG5J", "C02XK1ZJJG5J"},
      {"no serial number: the product identity", std::nullopt, "4C4C4544-0042\n", "4C4C4544-0042", "4C4C4544-0042"},
      {"an empty serial number: the product identity", "\n", "4C4C4544", "4C4C4544", "4C4C4544"},
      {"neither", std::nullopt, std::nullopt, std::nullopt, ""},
      {"not ASCII: the text as UTF-8", "S\xC3\xA9rie-1\n", std::nullopt, "S\xC3\xA9rie-1", "S\xC3\xA9rie-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    if (c.serial) tree.writeFile("/sys/class/dmi/id/product_serial", *c.serial);
    if (c.uuid) tree.writeFile("/sys/class/dmi/id/product_uuid", *c.uuid);
    std::optional<icu::UnicodeString> sn = deviceinfo::GetSystemSN();
    EXPECT_EQ(sn.has_value(), c.systemSN.has_value());
    if (sn && c.systemSN) {
      EXPECT_EQ(utf8(*sn), *c.systemSN);
    }
    EXPECT_EQ(deviceinfo::getmbsn(), c.mbsn);
  }
}

TEST_F(HardwareIdentifiers, DiskSerialNumbersInDiskOrder) {
  // Disks sort by name: sda is disk0, sdb disk1, sdc disk2; loop devices are
  // virtual and count for nothing.
  device.writeFile("/sys/devices/virtual/block/loop0/dev", "7:0\n");
  device.makeDirectory("/sys/block");
  std::filesystem::create_directory_symlink("../devices/virtual/block/loop0", device.root() / "sys/block/loop0");
  device.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1", {{"pci0000:00/0000:00:1f.2/ata1", "A"}});
  device.addDisk("sdb", "pci0000:00/0000:00:1f.2/ata2");
  device.addDisk("sdc", "pci0000:00/0000:00:1f.2/ata3", {{"pci0000:00/0000:00:1f.2/ata3/block/sdc", "B"}});
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "A");
  EXPECT_EQ(deviceinfo::getharddisksn(), "A,,B" + commas(17));
}

TEST_F(HardwareIdentifiers, DiskListStartsAtTheFirstDiskWithASerialNumber) {
  device.addDisk("sda", "pci0000:00/0000:00:01.0");
  device.addDisk("sdb", "pci0000:00/0000:00:02.0", {{"pci0000:00/0000:00:02.0", "B"}});
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "");
  EXPECT_EQ(deviceinfo::getharddisksn(), "B" + commas(18));
}

TEST_F(HardwareIdentifiers, OneDiskGivesItsSerialAndNineteenCommas) {
  device.addDisk("nvme0n1", "pci0000:00/0000:00:04.0/nvme/nvme0", {{"pci0000:00/0000:00:04.0/nvme/nvme0", "S"}});
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "S");
  EXPECT_EQ(deviceinfo::getharddisksn(), "S" + commas(19));
}

TEST_F(HardwareIdentifiers, AnEmptySerialStopsTheFirstDiskButNotTheList) {
  // The nearest ancestor has an empty serial number, the one above it "G".
  device.addDisk("vda", "pci0000:00/0000:00:05.0/virtio2",
                 {{"pci0000:00/0000:00:05.0/virtio2/block/vda", ""}, {"pci0000:00/0000:00:05.0", "G"}});
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "");
  EXPECT_EQ(deviceinfo::getharddisksn(), "G" + commas(19));
}

TEST_F(HardwareIdentifiers, DiskSerialFromUdevWhenTheDevicesCarryNone) {
  device.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0");
  device.writeFile("/sys/block/sda/dev", "8:0\n");
  device.writeFile("/run/udev/data/b8:0", "S:disk/by-id/ata-WDC_WD10_WD-WCC6Y0\nE:ID_SERIAL_SHORT=WD-WCC6Y0\n");
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "WD-WCC6Y0");
}

TEST_F(HardwareIdentifiers, NvmeDriveUnderNativeMultipathIsOneDisk) {
  // /sys/block/nvme0n1 leads into the NVMe subsystem, a virtual device; the
  // subsystem and udev both know the drive's serial number. The kernel also
  // lists the drive's path through controller nvme0 as nvme0c0n1, hidden,
  // under the controller that carries the same serial: it is no disk of its
  // own, so sda after it is disk1. A loop device beside them stays out.
  const std::string subsystem = "/sys/devices/virtual/nvme-subsystem/nvme-subsys0";
  const std::string controller = "/sys/devices/pci0000:00/0000:00:04.0/nvme/nvme0";
  struct Case {
    const char* what;
    bool subsystemSerial;
    bool udevSerial;
    const char* serial;
  } cases[] = {
      {"the subsystem's serial number, without its padding", true, false, "S4EWNX0R123456"},
      {"udev's when the subsystem carries none", false, true, "S4EWNX0R654321"},
      {"neither: a disk without a serial number", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    tree.writeFile("/sys/devices/virtual/block/loop0/serial", "L\n");
    tree.writeFile(subsystem + "/nvme0n1/dev", "259:0\n");
    tree.writeFile(subsystem + "/nvme0n1/hidden", "0\n");
    tree.writeFile(controller + "/serial", "S4EWNX0R123456      \n");
    tree.writeFile(controller + "/nvme0c0n1/hidden", "1\n");
    tree.makeDirectory("/sys/block");
    std::filesystem::create_directory_symlink("../devices/virtual/block/loop0", tree.root() / "sys/block/loop0");
    std::filesystem::create_directory_symlink("../devices/virtual/nvme-subsystem/nvme-subsys0/nvme0n1",
                                              tree.root() / "sys/block/nvme0n1");
    std::filesystem::create_directory_symlink("../devices/pci0000:00/0000:00:04.0/nvme/nvme0/nvme0c0n1",
                                              tree.root() / "sys/block/nvme0c0n1");
    tree.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1", {{"pci0000:00/0000:00:1f.2/ata1", "B"}});
    if (c.subsystemSerial) tree.writeFile(subsystem + "/serial", "S4EWNX0R123456      \n");
    if (c.udevSerial) tree.writeFile("/run/udev/data/b259:0", "E:ID_SERIAL_SHORT=S4EWNX0R654321\n");
    EXPECT_EQ(utf8(deviceinfo::GetHDSN()), c.serial);
    EXPECT_EQ(deviceinfo::getharddisksn(), *c.serial ? c.serial + (",B" + commas(18)) : "B" + commas(18));
  }
}

TEST_F(HardwareIdentifiers, AnEmmcCardsBootAreasArePartOfItsDisk) {
  // The kernel lists the card's two hardware boot areas as block devices of
  // their own, inside the card's own block directory; a USB disk follows them
  // in name order. The card is one disk with its serial once, and the USB
  // disk keeps its number.
  const std::string card = "platform/fe340000.mmc/mmc_host/mmc0/mmc0:0001";
  const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-2";
  device.addDisk("mmcblk0", card, {{card, "0x8c26a5f2"}});
  for (const std::string area : {"mmcblk0boot0", "mmcblk0boot1"}) {
    const std::string own = card + "/block/mmcblk0/" + area;
    device.writeFile("/sys/devices/" + own + "/dev", "179:" + std::string(area.ends_with('0') ? "8" : "16") + "\n");
    fs::create_directory_symlink("../devices/" + own, device.root() / "sys/block" / area);
  }
  device.addDisk("sda", usb + "/1-2:1.0/host0/target0:0:0/0:0:0:0", {{usb, "USB0042"}});
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "0x8c26a5f2");
  EXPECT_EQ(deviceinfo::getharddisksn(), "0x8c26a5f2,USB0042" + commas(18));
}

TEST_F(HardwareIdentifiers, AnUnreadableTreeLeavesItsFactsOutAndKeepsTheRest) {
  struct Case {
    const char* what;
    bool asNobody;  // root reads what a mode denies
    void (*spoil)(const DeviceTree&);
    const char* facts;  // GetSystemSN|getmbsn|GetHDSN|getharddisksn
  } cases[] = {
      {"sys/devices is a link to itself: the disks are gone, the firmware serial stays", false,
       [](const DeviceTree& tree) {
         fs::remove_all(tree.root() / "sys/devices");
         fs::create_directory_symlink("devices", tree.root() / "sys/devices");
       },
       "C02|C02||"},
      {"sys cannot be searched: nothing", true,
       [](const DeviceTree& tree) {
         fs::permissions(tree.root() / "sys", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "-|||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    tree.writeFile("/sys/class/dmi/id/product_serial", "C02\n");
    tree.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1", {{"pci0000:00/0000:00:1f.2/ata1", "A"}});
    tree.addDisk("sdb", "pci0000:00/0000:00:1f.2/ata2", {{"pci0000:00/0000:00:1f.2/ata2", "B"}});
    ASSERT_EQ(registryFacts(), "C02|C02|A|A,B" + commas(18));
    c.spoil(tree);
    if (!c.asNobody) {
      EXPECT_EQ(registryFacts(), c.facts);
      continue;
    }
    // An exception must not leave the child: it would go on to run the rest
    // of this program's tests there.
    auto factsOrThrown = []() -> std::string {
      try {
        return registryFacts();
      } catch (...) {
        return "thrown";
      }
    };
    testing_support::IsolatedRun run =
        testing_support::runIsolated(0, becomeNobody, factsOrThrown, std::chrono::seconds(30));
    if (!run.isolated) GTEST_SKIP() << "cannot become another user here (needs root)";
    ASSERT_TRUE(run.finished) << "the look-ups did not end";
    EXPECT_EQ(run.report, c.facts);
  }
}

TEST_F(HardwareIdentifiers, NothingToReadGivesEmptyIdentifiers) {
  device.writeFile("/sys/class/dmi/id/product_serial", "C02\n");
  device.addDisk("sda", "pci0000:00/0000:00:01.0", {{"pci0000:00/0000:00:01.0", "A"}});
  io_registry_seam::setFailing(true);
  EXPECT_FALSE(deviceinfo::GetSystemSN().has_value());
  EXPECT_EQ(deviceinfo::getmbsn(), "");
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "");
  EXPECT_EQ(deviceinfo::getharddisksn(), "");  // no disk has a serial number: nothing at all
}

}  // namespace
