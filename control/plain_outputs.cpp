/*
 * The plain methods, which answer with the typed text's length or with a stored flag or score as
 * an int32. ClearSeCtrl clears the object.
 */
#include "control/output_methods.h"
#include "control/output_steps.h"
#include "control/variant_convert.h"

namespace veilfield {

void get_output3(MethodCall& call) { setInt32Result(call.result, typedTextLength(call.obj)); }

void get_output4(MethodCall& call) { setInt32Result(call.result, call.obj.m_passlevel.value.intValue); }

void get_output5(MethodCall& call) {
  const ns_string::WipedText text = readTypedText(call.obj);
  // Running the check here refreshes m_mismatch before it is read; empty text keeps the previous
  // flag.
  if (!text.isEmpty()) passesOutputCheck(call.obj, text.text());
  setInt32Result(call.result, call.obj.m_mismatch.value.intValue);
}

// Sets no result.
void get_output6(MethodCall&) {}

void get_output8(MethodCall& call) {
  int32_t length = typedTextLength(call.obj);
  int32_t answer = 0;
  // With m_minlength 6, a length of 0 answers 1, a length of 4 answers 2 and a length of 6 answers
  // 0.
  if (length == 0) {
    answer = 1;
  } else if (length < call.obj.m_minlength) {
    answer = 2;
  }
  setInt32Result(call.result, answer);
}

void get_output12(MethodCall& call) { setInt32Result(call.result, call.obj.m_simplepass.value.intValue); }

void get_output16(MethodCall& call) { setInt32Result(call.result, call.obj.m_passlevelex.value.intValue); }

void ClearSeCtrl(MethodCall& call) { call.obj.clear(); }

}  // namespace veilfield
