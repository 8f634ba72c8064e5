// Test control over the form of the SM3 compression. Runs of whole blocks go
// through the AVX2 form where the processor has AVX2 and the run is long
// enough, the rest through the plain form; a test can make every compression
// take one form. Off unless a test turns it on; it never sees a message.
#pragma once

namespace sm3_form_seam {

enum class Form {
  kChosen,  // as shipped
  kPlain,   // every compression in the plain form
  kAvx2,    // every compression in the AVX2 form, where the processor has it
};

// Whether this processor runs the AVX2 form.
bool avx2Available();

// From now on compressions take `form`; kChosen goes back to the shipped choice.
void use(Form form);

}  // namespace sm3_form_seam
