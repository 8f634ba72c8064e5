// The AppKit field of the Core Animation mode: a text field in an off-screen
// panel, shown to the page through its layer under a root layer, with the
// host's Cocoa events translated into field-editor edits.
#pragma once

#include <cstdint>

#include "foundation/ns_geometry.h"
#include "npapi/npapi.h"
#include "plugin/instance_record.h"

namespace veilfield {

// The field editor's selection right after the last handled left click of any
// instance; every left drag of any instance selects from it.
extern NSRange oldrange;

// buildHostedField makes the instance's field from the object's settings: a
// plain or secure field with a vertically centred cell and the formatter bound
// to the object, the panel that hosts it, then binds the field to the object
// and styles it. Everything made is kept in the record at once, so a failure
// part-way leaves nothing that releaseInstance would miss.
void buildHostedField(InstanceRecord& record);

// setupLayerHierarchy builds the root layer the host shows: the panel made
// inactive and key only when needed, the field drawing into a layer of its
// own as the panel's content view, its layer under the root.
void setupLayerHierarchy(InstanceRecord& record);

// handlelayerevent handles one Cocoa event of a Core Animation-mode instance:
// 1 handled, 0 not (mouse up, mouse moved, modifier changes and every type
// without a rule).
int16_t handlelayerevent(NPP instance, NPCocoaEvent* event);

}  // namespace veilfield
