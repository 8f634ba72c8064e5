// The AppKit field of the Core Animation mode.
#pragma once

#include <cstdint>

#include "npapi/npapi.h"
#include "plugin/instance_record.h"

namespace veilfield {

// buildHostedField makes the instance's field from the object's settings: a
// plain or secure field with a vertically centred cell and the formatter bound
// to the object, then binds the field to the object and styles it.
void buildHostedField(InstanceRecord& record);

// handlelayerevent handles one Cocoa event of a Core Animation-mode instance.
int16_t handlelayerevent(NPP instance, NPCocoaEvent* event);

}  // namespace veilfield
