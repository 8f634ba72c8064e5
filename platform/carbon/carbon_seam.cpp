/*
 * Puts the input-source state and the event time back together.
 */
#include "carbon/carbon_seam.h"

#include "carbon/seam_state.h"

namespace carbon_seam {

void reset() {
  carbon_state::resetInputSources();
  carbon_state::resetEventTime();
}

}  // namespace carbon_seam
