// The page's output methods, each behind one signature so that the invoke
// operation can dispatch by table.
#pragma once

#include <cstdint>

#include "control/editorplugin.h"

namespace veilfield {

struct MethodCall {
  editorplugin& obj;
  const NPVariant* args;
  uint32_t argCount;
  NPVariant* result;
};

using OutputMethod = void (*)(MethodCall& call);

// The plain methods, which need no cipher.
void get_output3(MethodCall& call);
void get_output4(MethodCall& call);
void get_output5(MethodCall& call);
void get_output6(MethodCall& call);
void get_output8(MethodCall& call);
void get_output12(MethodCall& call);
void get_output16(MethodCall& call);
void ClearSeCtrl(MethodCall& call);

// The text outputs under the session key, and the digest.
void get_output1(MethodCall& call);
void get_output2(MethodCall& call);

// The text encrypted with an RSA public key.
void get_output10(MethodCall& call);
void get_output11(MethodCall& call);
void get_output13(MethodCall& call);
void get_output14(MethodCall& call);
void get_output15(MethodCall& call);

// The hardware identifiers and the device fingerprint under the session key.
void get_output7(MethodCall& call);
void get_output9(MethodCall& call);
void get_output20(MethodCall& call);

// The text under the national-standard algorithms SM2, SM3 and SM4.
void get_output17(MethodCall& call);
void get_output18(MethodCall& call);
void get_output19(MethodCall& call);
void get_output21(MethodCall& call);
void get_output22(MethodCall& call);

}  // namespace veilfield
