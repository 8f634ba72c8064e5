// Builds the registry tree from the Linux system files.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "iokit/io_registry_internal.h"
#include "iokit/io_registry_seam.h"
#include "sysfiles/system_files.h"

namespace fs = std::filesystem;

namespace {

bool& failing() {
  static bool f = false;
  return f;
}

std::optional<std::string> platformSerialNumber() {
  for (const char* file : {"/sys/class/dmi/id/product_serial", "/sys/class/dmi/id/product_uuid"}) {
    std::optional<std::string> value = system_files::readValue(system_files::pathOf(file));
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

// The serial number udev recorded for the block device whose "dev" attribute
// is `dev` ("8:0").
std::optional<std::string> udevSerial(const std::string& dev) {
  std::optional<std::string> data = system_files::readFile(system_files::pathOf("/run/udev/data/b" + dev));
  if (!data) return std::nullopt;
  constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
  std::size_t start = 0;
  while (start < data->size()) {
    std::size_t end = data->find('\n', start);
    if (end == std::string::npos) end = data->size();
    std::string_view line(data->data() + start, end - start);
    if (line.starts_with(kKey)) return std::string(line.substr(kKey.size()));
    start = end + 1;
  }
  return std::nullopt;
}

// The device directories of the block devices, in the order of their names
// in /sys/block. One whose link cannot be followed (its tree cannot be
// searched, or loops) is left out, and all are when /sys/block itself cannot
// be read.
std::vector<fs::path> blockDeviceDirectories() {
  const fs::path blockDir = system_files::pathOf("/sys/block");
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(blockDir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<fs::path> directories;
  for (const std::string& name : names) {
    fs::path directory = fs::canonical(blockDir / name, ec);
    if (!ec) directories.push_back(std::move(directory));
  }
  return directories;
}

// Whether `dir` lies inside the directory of another block device: the
// kernel lists an eMMC card's boot areas and its replay-protected area
// (mmcblk0boot0, mmcblk0boot1, mmcblk0rpmb) as block devices of their own,
// inside the card's main device directory. They are part of that disk. A
// block device's directory has a "dev" attribute and sits in a "block"
// directory; that holds whether or not /sys/block lists the card itself.
bool insideAnotherBlockDevice(const fs::path& dir) {
  std::error_code ec;
  for (fs::path up = dir.parent_path(); up.has_relative_path(); up = up.parent_path())
    if (up.parent_path().filename() == "block" && fs::is_regular_file(up / "dev", ec)) return true;
  return false;
}

// Whether `dir` is a USB device's own directory (not one of its interfaces):
// it carries the device's bus and device numbers.
bool isUsbDevice(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "busnum", ec) && fs::is_regular_file(dir / "devnum", ec);
}

// Where `path` leads once its links are followed; when that cannot be found
// out (a directory that cannot be searched, a loop), the path as it stands.
fs::path resolvedWhereReadable(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : resolved;
}

class RegistryBuilder {
 public:
  RegistryBuilder() : devices_(resolvedWhereReadable(system_files::pathOf("/sys/devices"))) {
    RegistryNode root;
    root.className = "IOPlatformExpertDevice";
    if (std::optional<std::string> serial = platformSerialNumber()) root.properties["IOPlatformSerialNumber"] = *serial;
    snapshot_->nodes.push_back(std::move(root));
  }

  // Adds the block device whose directory is `real` as disk<next number>;
  // virtual devices (loop, ram, device-mapper, ...) are left out, and so is a
  // device without a medium (size 0: an empty card-reader slot, an optical
  // drive without a disc), as only a medium makes a disk. An NVMe
  // namespace under native multipath lies under its NVMe subsystem, a virtual
  // device that stands for the drive and carries its serial number: that is a
  // disk. The kernel also lists each path to such a drive (nvme0c0n1, under
  // its controller), marked hidden: a path is no disk of its own.
  void addDisk(const fs::path& real) {
    if (system_files::readValue(real / "hidden") == "1" || system_files::readValue(real / "size") == "0") return;
    fs::path relative = real.lexically_relative(devices_);
    std::vector<fs::path> chain;  // device directories, outermost first
    if (relative.empty() || *relative.begin() == "..") {
      chain.push_back(real);
    } else {
      if (*relative.begin() == "virtual" && !underNvmeSubsystem(relative)) return;
      fs::path dir = devices_;
      for (const fs::path& part : relative) chain.push_back(dir /= part);
    }
    // A USB disk's serial number is its own USB device's: the hubs above it
    // are no part of the disk, and a root hub's "serial" is its controller's
    // bus address. Directories above the device carry no serial number here.
    std::size_t firstOwn = 0;
    for (std::size_t i = chain.size(); i-- > 0;) {
      if (isUsbDevice(chain[i])) {
        firstOwn = i;
        break;
      }
    }
    std::ptrdiff_t parent = 0;
    for (std::size_t i = 0; i < chain.size(); ++i)
      parent = static_cast<std::ptrdiff_t>(nodeFor(chain[i], parent, i >= firstOwn));
    RegistryNode& block = snapshot_->nodes[static_cast<std::size_t>(parent)];
    if (!block.properties.contains("Serial Number")) {
      std::optional<std::string> dev = system_files::readValue(real / "dev");
      if (dev) {
        if (std::optional<std::string> serial = udevSerial(*dev)) block.properties["Serial Number"] = *serial;
      }
    }
    RegistryNode media;
    media.className = "IOMedia";
    media.properties["BSD Name"] = "disk" + std::to_string(disks_++);
    media.parent = parent;
    snapshot_->nodes.push_back(std::move(media));
  }

  std::shared_ptr<const RegistrySnapshot> finish() { return std::move(snapshot_); }

 private:
  // Whether a path below /sys/devices lies in virtual/nvme-subsystem/.
  static bool underNvmeSubsystem(const fs::path& relative) {
    auto part = relative.begin();
    return part != relative.end() && *part == "virtual" && ++part != relative.end() && *part == "nvme-subsystem";
  }

  // The node of a device directory, made on first sight, with its "serial"
  // attribute as "Serial Number" when `withSerial`.
  std::size_t nodeFor(const fs::path& dir, std::ptrdiff_t parent, bool withSerial) {
    auto known = nodeOfDir_.find(dir);
    if (known != nodeOfDir_.end()) return known->second;
    RegistryNode node;
    node.className = "IOService";
    node.parent = parent;
    std::optional<std::string> serial = withSerial ? system_files::readValue(dir / "serial") : std::nullopt;
    if (serial) node.properties["Serial Number"] = *serial;
    snapshot_->nodes.push_back(std::move(node));
    return nodeOfDir_[dir] = snapshot_->nodes.size() - 1;
  }

  fs::path devices_;
  std::shared_ptr<RegistrySnapshot> snapshot_ = std::make_shared<RegistrySnapshot>();
  std::map<fs::path, std::size_t> nodeOfDir_;
  int disks_ = 0;
};

}  // namespace

namespace io_registry_internal {

std::shared_ptr<const RegistrySnapshot> loadRegistry() {
  if (failing()) return nullptr;
  // Every file-system step below reports failure through an error code, never
  // by throwing: what cannot be read is simply not in the tree, and the rest
  // (the serial number, the other disks) still is.
  RegistryBuilder builder;
  std::vector<fs::path> directories = blockDeviceDirectories();
  for (const fs::path& directory : directories)
    if (!insideAnotherBlockDevice(directory)) builder.addDisk(directory);
  return builder.finish();
}

}  // namespace io_registry_internal

namespace io_registry_seam {

void setFailing(bool f) { failing() = f; }
void reset() { failing() = false; }

}  // namespace io_registry_seam
