/*
 * Reference counting for CFObjects: CFRetain adds one, CFRelease takes one and deletes at zero
 * unless the object is constant, and CFGetTypeID answers 0 for null.
 */
#include "corefoundation/cf_base.h"

#include "corefoundation/cf_object.h"

CFTypeRef CFRetain(CFTypeRef object) {
  if (object != nullptr) ++cf_internal::objectOf(object)->references;
  return object;
}

void CFRelease(CFTypeRef object) {
  const CFObject* o = cf_internal::objectOf(object);
  if (o == nullptr || o->constant) return;
  if (--o->references == 0) delete o;
}

CFTypeID CFGetTypeID(CFTypeRef object) { return object ? cf_internal::objectOf(object)->typeID : 0; }
