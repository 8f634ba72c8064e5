// Core Animation layers: a tree of reference-counted layers, each with a
// frame in its superlayer's coordinates. A layer retains its sublayers; the
// link up to the superlayer is not a reference.
#pragma once

#include <vector>

#include "appkit/ns_object.h"
#include "coregraphics/cg_geometry.h"

class CALayer : public NSObject {
 public:
  // A layer with an empty frame and no sublayers (new / init).
  CALayer() = default;

  CGRect frame() const { return frame_; }
  void setFrame(CGRect frame) { frame_ = frame; }

  // The layer this one is a sublayer of; null for a root.
  CALayer* superlayer() const { return superlayer_; }
  // The sublayers, back to front.
  const std::vector<CALayer*>& sublayers() const { return sublayers_; }

  // Appends `layer` as the frontmost sublayer and retains it; it first leaves
  // the superlayer it had. Null, this layer itself and its ancestors (which
  // would make a cycle) are ignored.
  void addSublayer(CALayer* layer);
  // Leaves the superlayer, which releases this layer. Nothing for a root.
  void removeFromSuperlayer();

  const char* className() const override { return "CALayer"; }

 protected:
  // Releases the sublayers, which become roots.
  ~CALayer() override;

 private:
  CGRect frame_{};
  CALayer* superlayer_ = nullptr;
  std::vector<CALayer*> sublayers_;
};
