// Processor identification, the machine's serial number and disk serial
// numbers, read from seeded CPUID answers and system-file trees.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "appkit/screen_seam.h"
#include "cpu/cpuid_seam.h"
#include "deviceinfo/cpu_identification.h"
#include "deviceinfo/device_tree.h"
#include "deviceinfo/disk_serial.h"
#include "deviceinfo/environment_facts.h"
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
  // The kernel lists the card's two hardware boot areas and its
  // replay-protected area as block devices of their own, inside the card's
  // own block directory; a USB disk follows them in name order. The card is
  // one disk with its serial once, and the USB disk keeps its number. Without
  // the card's own entry in /sys/block (missing, or leading nowhere) the card
  // is no disk, and its areas are none either.
  const std::string card = "platform/fe340000.mmc/mmc_host/mmc0/mmc0:0001";
  const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-2";
  struct Case {
    const char* what;
    void (*spoilCardLink)(const DeviceTree&);
    const char* hdsn;
    std::string list;
  } cases[] = {
      {"the card listed", [](const DeviceTree&) {}, "0x8c26a5f2", "0x8c26a5f2,USB0042" + commas(18)},
      {"the card's link missing", [](const DeviceTree& tree) { fs::remove(tree.root() / "sys/block/mmcblk0"); },
       "USB0042", "USB0042" + commas(19)},
      {"the card's link dangling",
       [](const DeviceTree& tree) {
         fs::remove(tree.root() / "sys/block/mmcblk0");
         fs::create_directory_symlink("../devices/platform/gone/block/mmcblk0", tree.root() / "sys/block/mmcblk0");
       },
       "USB0042", "USB0042" + commas(19)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    tree.addDisk("mmcblk0", card, {{card, "0x8c26a5f2"}});
    tree.writeFile("/sys/devices/" + card + "/block/mmcblk0/dev", "179:0\n");
    int minor = 8;
    for (const std::string area : {"mmcblk0boot0", "mmcblk0boot1", "mmcblk0rpmb"}) {
      const std::string own = card + "/block/mmcblk0/" + area;
      tree.writeFile("/sys/devices/" + own + "/dev", "179:" + std::to_string(minor) + "\n");
      minor += 8;
      fs::create_directory_symlink("../devices/" + own, tree.root() / "sys/block" / area);
    }
    tree.addDisk("sda", usb + "/1-2:1.0/host0/target0:0:0/0:0:0:0", {{usb, "USB0042"}});
    c.spoilCardLink(tree);
    EXPECT_EQ(utf8(deviceinfo::GetHDSN()), c.hdsn);
    EXPECT_EQ(deviceinfo::getharddisksn(), c.list);
  }
}

// Writes the attributes that make `dir` (below /sys/devices) a USB device:
// its bus and device numbers, and its serial number unless it is null.
void addUsbDevice(const DeviceTree& tree, const std::string& dir, int number, const char* serial) {
  tree.writeFile("/sys/devices/" + dir + "/busnum", "1\n");
  tree.writeFile("/sys/devices/" + dir + "/devnum", std::to_string(number) + "\n");
  if (serial != nullptr) tree.writeFile("/sys/devices/" + dir + "/serial", std::string(serial) + "\n");
}

TEST_F(HardwareIdentifiers, DevicesWithoutAMediumAreNoDisks) {
  // A four-slot USB card reader with a card in its third slot, then a USB
  // disk, then an optical drive without a disc. The empty slots and the
  // drive have size 0: the card is disk0, the USB disk disk1.
  const std::string rootHub = "pci0000:00/0000:00:14.0/usb1";
  const std::string reader = rootHub + "/1-3";
  const std::string usbDisk = rootHub + "/1-4";
  addUsbDevice(device, rootHub, 1, "0000:00:14.0");
  addUsbDevice(device, reader, 3, "RDR1");
  addUsbDevice(device, usbDisk, 4, "USB0042");
  const char* slots[] = {"sda", "sdb", "sdc", "sdd"};
  for (int lun = 0; lun < 4; ++lun) {
    const std::string target = reader + "/1-3:1.0/host0/target0:0:0/0:0:0:" + std::to_string(lun);
    device.addDisk(slots[lun], target);
    device.writeFile("/sys/devices/" + target + "/block/" + slots[lun] + "/size", lun == 2 ? "31116288\n" : "0\n");
  }
  const std::string usbTarget = usbDisk + "/1-4:1.0/host1/target1:0:0/1:0:0:0";
  device.addDisk("sde", usbTarget);
  device.writeFile("/sys/devices/" + usbTarget + "/block/sde/size", "1953525168\n");
  const std::string optical = "pci0000:00/0000:00:1f.2/ata2/host2/target2:0:0/2:0:0:0";
  device.addDisk("sr0", optical, {{optical, "DVD1"}});
  device.writeFile("/sys/devices/" + optical + "/block/sr0/size", "0\n");
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "RDR1");
  EXPECT_EQ(deviceinfo::getharddisksn(), "RDR1,USB0042" + commas(18));
}

TEST_F(HardwareIdentifiers, AUsbDisksSerialIsItsOwnDevicesOnly) {
  // Two sticks without a serial number, one on the root port and one behind
  // an external hub, and a stick with one behind the same hub. The root hub
  // carries its controller's bus address as "serial", the hub a serial of
  // its own: neither is a disk's.
  const std::string rootHub = "pci0000:00/0000:00:14.0/usb1";
  const std::string hub = rootHub + "/1-1";
  addUsbDevice(device, rootHub, 1, "0000:00:14.0");
  addUsbDevice(device, hub, 2, "HUB7");
  const struct {
    const char* disk;
    std::string device;
    const char* serial;
  } sticks[] = {{"sda", rootHub + "/1-2", nullptr}, {"sdb", hub + "/1-1.1", nullptr}, {"sdc", hub + "/1-1.2", "STICK3"}};
  int number = 3;
  for (const auto& stick : sticks) {
    addUsbDevice(device, stick.device, number++, stick.serial);
    device.addDisk(stick.disk, stick.device + "/" + stick.device.substr(stick.device.rfind('/') + 1) +
                                   ":1.0/host0/target0:0:0/0:0:0:0");
  }
  EXPECT_EQ(utf8(deviceinfo::GetHDSN()), "");
  EXPECT_EQ(deviceinfo::getharddisksn(), "STICK3" + commas(17));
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

TEST_F(HardwareIdentifiers, AFifoInPlaceOfAFileReadsAsMissing) {
  // Each case puts a FIFO, which nothing writes to, where one of the files
  // read for the registry or the screens should be. The look-ups run in a
  // child that is killed when it has not ended well within the patience
  // given: a FIFO opened or read as a file would wait for a writer for good.
  const std::string blockDir = "/sys/devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda";
  // GetSystemSN|getmbsn|GetHDSN|getharddisksn|getscreenresolution
  auto facts = [](const std::string& platform, const std::string& disk, const std::string& screen) {
    return platform + "|" + platform + "|" + disk + "|" + (disk.empty() ? "" : disk + commas(19)) + "|" + screen;
  };
  struct Case {
    const char* what;
    std::vector<std::string> fifos;
    std::string facts;
  } cases[] = {
      {"none", {}, facts("C02", "A", "1920x1080")},
      {"the product serial: the product identity", {"/sys/class/dmi/id/product_serial"}, facts("UUID", "A", "1920x1080")},
      {"the disk's serial: udev's", {blockDir + "/serial"}, facts("C02", "U", "1920x1080")},
      {"the disk's serial and its dev attribute", {blockDir + "/serial", blockDir + "/dev"}, facts("C02", "", "1920x1080")},
      {"the disk's serial and its udev record", {blockDir + "/serial", "/run/udev/data/b8:0"},
       facts("C02", "", "1920x1080")},
      {"the disk's hidden and size attributes: still a disk", {blockDir + "/hidden", blockDir + "/size"},
       facts("C02", "A", "1920x1080")},
      {"the connector's modes", {"/sys/class/drm/card0-DP-1/modes"}, facts("C02", "A", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceTree tree;
    tree.writeFile("/sys/class/dmi/id/product_serial", "C02\n");
    tree.writeFile("/sys/class/dmi/id/product_uuid", "UUID\n");
    tree.addDisk("sda", "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0");
    tree.writeFile(blockDir + "/serial", "A\n");
    tree.writeFile(blockDir + "/dev", "8:0\n");
    tree.writeFile("/run/udev/data/b8:0", "E:ID_SERIAL_SHORT=U\n");
    tree.writeFile("/sys/class/drm/card0-DP-1/status", "connected\n");
    tree.writeFile("/sys/class/drm/card0-DP-1/modes", "1920x1080\n");
    for (const std::string& fifo : c.fifos) {
      const fs::path path = tree.root() / fs::path(fifo).relative_path();
      fs::create_directories(path.parent_path());
      fs::remove(path);
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    }
    screen_seam::reset();
    testing_support::IsolatedRun run = testing_support::runIsolated(
        0, [] { return true; },
        [] { return registryFacts() + "|" + deviceinfo::getscreenresolution(); },
        std::chrono::seconds(10));
    ASSERT_TRUE(run.isolated);
    ASSERT_TRUE(run.finished) << "a look-up waited on the FIFO";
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
