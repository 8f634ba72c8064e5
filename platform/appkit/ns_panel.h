// Panels: windows that may become key only when a view needs keyboard input.
#pragma once

#include "appkit/ns_window.h"

class NSPanel : public NSWindow {
 public:
  using NSWindow::NSWindow;

  bool becomesKeyOnlyIfNeeded() const { return becomesKeyOnlyIfNeeded_; }
  // Recorded.
  void setBecomesKeyOnlyIfNeeded(bool flag);

  const char* className() const override { return "NSPanel"; }

 protected:
  ~NSPanel() override = default;

 private:
  bool becomesKeyOnlyIfNeeded_ = false;
};
