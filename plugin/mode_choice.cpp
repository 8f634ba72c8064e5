/*
 * Picks an instance's mode from the system version and the host's answers, and names the event
 * model each mode needs.
 */
#include "plugin/mode_choice.h"

namespace veilfield {

InstanceMode chooseInstanceMode(int32_t major, int32_t minor, const CapabilityQuestion& supports) {
  // Example: 10.12 counts as a Core Animation system; 10.13, or any major above 10, does not, and
  // then the Core Animation question is never asked.
  bool coreAnimationSystem = !(major > 10 || minor >= 13);
  if (coreAnimationSystem && supports(NPNVsupportsCoreAnimationBool)) return ModeCoreAnimation;
  if (supports(NPNVsupportsCoreGraphicsBool)) return ModeCoreGraphics;
  return ModeCarbon;
}

NPNVariable requiredEventCapability(InstanceMode mode) {
  return mode == ModeCarbon ? NPNVsupportsCarbonBool : NPNVsupportsCocoaBool;
}

}  // namespace veilfield
