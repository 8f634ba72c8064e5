// The JSON lines veilhost prints, one object per line with fixed keys:
//   {"new":0,"drawingModel":1,"eventModel":1}
//   {"call":"get_output3","answered":true,"result":{"type":"int32","value":0}}
//   {"get":"input4","answered":true,"result":null}
//   {"set":"input4","answered":true}
//   {"evaluate":"..."}
//   {"snapshot":"field.png","answered":true}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/value.h"
#include "npapi/npapi.h"

namespace veilhost {

// A JSON string literal of `bytes`: quote and backslash escaped, control
// characters (below 0x20, and 0x7F) as \u00XX, valid UTF-8 sequences kept,
// and every byte that is not part of one written as \u00XX of its value.
std::string jsonString(std::string_view bytes);

// "null" when the call left its result slot untouched, else
// {"type":T,"value":V} with T one of void, null, bool, int32, double, string,
// object (void, null and object give a null value; a double that is not
// finite does too).
std::string jsonResult(const CallResult& result);

std::string jsonNewLine(NPError error, std::optional<intptr_t> drawingModel, std::optional<intptr_t> eventModel);
std::string jsonCallLine(std::string_view method, const CallResult& result);
std::string jsonGetLine(std::string_view property, const CallResult& result);
std::string jsonSetLine(std::string_view property, bool answered);
std::string jsonEvaluateLine(std::string_view script);
// `answered`: the plug-in handled the DrawRect event of the snapshot.
std::string jsonSnapshotLine(std::string_view file, bool answered);

}  // namespace veilhost
