// Test control over the form of the SM3 compression. As shipped, long runs of
// whole blocks go through the AVX2 form on AMD's processors with AVX2, and
// everything else through the plain form; a test can make every compression
// take one form. Off unless a test turns it on; it never sees a message.
#pragma once

namespace sm3_form_seam {

enum class Form {
  kChosen,  // as shipped
  kPlain,   // every compression in the plain form
  kAvx2,    // every compression in the AVX2 form, on any processor that can run it
};

// Whether this processor can run the AVX2 form (AVX2 and BMI2).
bool avx2Available();

// From now on compressions take `form`; kChosen goes back to the shipped choice.
void use(Form form);

}  // namespace sm3_form_seam
