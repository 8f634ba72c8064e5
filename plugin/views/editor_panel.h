// The off-screen panel that hosts the Core Animation mode's field. It is
// never shown: it gives the field a window, a key-window state and a field
// editor. It counts as the key window, and may become it, exactly while the
// instance has the focus (isActive).
#pragma once

#include "appkit/ns_panel.h"

namespace veilfield {

class EditorPanel : public NSPanel {
 public:
  // init: the panel's own initialiser, nothing more; isActive starts NO.
  using NSPanel::NSPanel;

  bool isKeyWindow() const override { return isActive_; }
  bool canBecomeKeyWindow() const override { return isActive_; }
  bool worksWhenModal() const override { return true; }
  bool acceptsMouseMovedEvents() const override { return true; }
  bool ignoresMouseEvents() const override { return false; }

  bool isActive() const { return isActive_; }
  void setIsActive(bool active) { isActive_ = active; }

  const char* className() const override { return "EditorPanel"; }

 protected:
  ~EditorPanel() override = default;

 private:
  bool isActive_ = false;
};

}  // namespace veilfield
