#include "control/invoke.h"

#include "control/edit_np_object.h"
#include "control/output_methods.h"
#include "cpu/vector_registers.h"

namespace veilfield {

namespace {

// Methods by their index in the method table: get_outputN at N - 1, then
// ClearSeCtrl.
constexpr OutputMethod kMethods[kMethodCount] = {
    get_output1,  //
    get_output2,  //
    get_output3,  //
    get_output4,  //
    get_output5,  //
    get_output6,  //
    get_output7,  //
    get_output8,  //
    get_output9,  //
    get_output10,  //
    get_output11,  //
    get_output12,  //
    get_output13,  //
    get_output14,  //
    get_output15,  //
    get_output16,  //
    get_output17,  //
    get_output18,  //
    get_output19,  //
    get_output20,  //
    get_output21,  //
    get_output22,  //
    ClearSeCtrl,  //
};

}  // namespace

bool editorNPObjectInvoke(NPObject* obj, NPIdentifier name, const NPVariant* args, uint32_t argCount,
                          NPVariant* result) {
  cpu::VectorRegistersClearedOnReturn registersCleared;
  int index = methodIndexOf(name);
  if (index < 0) return false;
  editorplugin* self = asEditorPlugin(obj);
  if (self == nullptr) return true;
  try {
    MethodCall call{*self, args, argCount, result};
    kMethods[index](call);
  } catch (...) {
    // A method that fails part-way still answers the call, without a result.
  }
  return true;
}

}  // namespace veilfield
