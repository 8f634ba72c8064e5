/*
 * Answers the screens from seeded facts or from the connected DRM connectors, and caches NSScreen
 * objects in one state shared by the whole process. Each read through screens or mainScreen runs
 * refresh first. refresh calls the optional hook, gathers the facts, and rebuilds the objects only
 * when the count, the main index or any frame or visible frame differs from the last facts.
 * screen_seam lets callers put in their own facts and a hook that runs before each read; its reset
 * returns to reading the displays.
 */
#include "appkit/ns_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "appkit/screen_seam.h"
#include "sysfiles/system_files.h"

namespace {

// The screens one read finds, and the index of the main one; -1 means there is none.
struct ScreenFacts {
  std::vector<screen_seam::Screen> screens;
  int mainIndex = -1;
};

// Compared bit for bit, so that even rectangles holding NaN keep their objects.
bool sameRect(const NSRect& a, const NSRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal only when the main index, the count and every frame and visible frame match position by
// position, so a change of order counts as a change.
bool sameFacts(const ScreenFacts& a, const ScreenFacts& b) {
  if (a.mainIndex != b.mainIndex || a.screens.size() != b.screens.size()) return false;
  for (std::size_t i = 0; i < a.screens.size(); ++i)
    if (!sameRect(a.screens[i].frame, b.screens[i].frame) ||
        !sameRect(a.screens[i].visibleFrame, b.screens[i].visibleFrame))
      return false;
  return true;
}

// Seeded facts, when present, take the place of the displays. objects[i] is made from
// current.screens[i], and the two are replaced together.
struct ScreenState {
  std::optional<ScreenFacts> seeded;
  ScreenFacts current;
  std::vector<std::shared_ptr<NSScreen>> objects;
  std::function<void()> beforeEachRead;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

// "1920x1080" (the first line of a connector's modes file).
std::optional<NSSize> modeSize(const std::string& line) {
  char* end = nullptr;
  long width = std::strtol(line.c_str(), &end, 10);
  // The width must be digits followed directly by 'x'; for "1920x1080", end stops at 'x' and the
  // height is parsed from "1080".
  if (end == line.c_str() || *end != 'x') return std::nullopt;
  const char* heightText = end + 1;
  long height = std::strtol(heightText, &end, 10);
  // Rejects a missing height and any size outside 1 to 100000. Text after the height, as in
  // "1920x1080i", is accepted.
  if (end == heightText || width <= 0 || height <= 0 || width > 100000 || height > 100000) return std::nullopt;
  return CGSizeMake(static_cast<CGFloat>(width), static_cast<CGFloat>(height));
}

ScreenFacts displayFacts() {
  namespace fs = std::filesystem;
  std::vector<std::string> connectors;
  std::error_code ec;
  // An error ends the listing quietly, so a missing directory gives no connectors and therefore no
  // screens.
  for (fs::directory_iterator it(system_files::pathOf("/sys/class/drm"), ec), end; !ec && it != end;
       it.increment(ec))
    connectors.push_back(it->path().filename().string());
  // Sorting makes the order, and so the main screen, independent of directory order.
  std::sort(connectors.begin(), connectors.end());
  ScreenFacts facts;
  for (const std::string& name : connectors) {
    fs::path dir = system_files::pathOf("/sys/class/drm") / name;
    // A status that cannot be read, or that is not exactly "connected", skips the connector.
    if (system_files::readValue(dir / "status") != "connected") continue;
    std::optional<std::string> modes = system_files::readValue(dir / "modes");
    // A modes value that cannot be read or parsed also skips the connector.
    std::optional<NSSize> size = modes ? modeSize(*modes) : std::nullopt;
    if (!size) continue;
    NSRect frame = NSMakeRect(0, 0, size->width, size->height);
    // Every frame sits at origin 0,0, so several screens overlap rather than lie side by side. The
    // visible frame equals the frame.
    facts.screens.push_back({frame, frame});
  }
  facts.mainIndex = facts.screens.empty() ? -1 : 0;
  return facts;
}

// Brings the kept objects up to date with the facts; they stay the same
// objects while the facts do not change. Objects a caller still holds outlive
// their replacement.
void refresh() {
  ScreenState& s = state();
  // The hook runs before the facts are taken, so it can change the seeded facts that this read
  // uses.
  if (s.beforeEachRead) s.beforeEachRead();
  ScreenFacts facts = s.seeded ? *s.seeded : displayFacts();
  // With no objects kept, the rebuild runs even when the facts are equal.
  if (!s.objects.empty() && sameFacts(facts, s.current)) return;
  // Clearing drops only the state's shares; a caller's shared_ptr keeps its old screen alive.
  s.objects.clear();
  for (const auto& screen : facts.screens)
    s.objects.push_back(std::make_shared<NSScreen>(screen.frame, screen.visibleFrame));
  s.current = std::move(facts);
}

}  // namespace

std::vector<std::shared_ptr<NSScreen>> NSScreen::screens() {
  refresh();
  return state().objects;
}

std::shared_ptr<NSScreen> NSScreen::mainScreen() {
  refresh();
  const ScreenState& s = state();
  // A seeded index may be out of range; it then yields null instead of indexing past the end.
  if (s.current.mainIndex < 0 || static_cast<std::size_t>(s.current.mainIndex) >= s.objects.size()) return nullptr;
  return s.objects[static_cast<std::size_t>(s.current.mainIndex)];
}

namespace screen_seam {

void setScreens(std::vector<Screen> screens, int mainIndex) {
  // Seeded facts are used from the next read on, and the objects are rebuilt only if the facts
  // differ.
  state().seeded = ScreenFacts{std::move(screens), mainIndex};
}
void setBeforeEachRead(std::function<void()> hook) { state().beforeEachRead = std::move(hook); }
// Clears only the seed and the hook. current and objects stay until the next read compares them
// against the displays.
void reset() {
  state().seeded.reset();
  state().beforeEachRead = nullptr;
}

}  // namespace screen_seam
