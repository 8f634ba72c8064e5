// The mouse cursors the field shows: the I-beam over text, the arrow
// elsewhere. The shared cursor objects live as long as the process.
#pragma once

class NSCursor {
 public:
  static NSCursor* IBeamCursor();
  static NSCursor* arrowCursor();

  // Makes this the current cursor.
  void set();
  // "IBeam" or "arrow".
  const char* name() const { return name_; }

  NSCursor(const NSCursor&) = delete;
  NSCursor& operator=(const NSCursor&) = delete;

 private:
  explicit NSCursor(const char* name) : name_(name) {}
  const char* name_;
};
