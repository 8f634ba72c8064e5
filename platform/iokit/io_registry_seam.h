// Test control over the I/O registry. The facts themselves come from the
// system files (system_files_seam.h moves their root).
#pragma once

namespace io_registry_seam {

// Every lookup finds nothing (true), or reads the files again (false).
void setFailing(bool failing);
void reset();

}  // namespace io_registry_seam
