/*
 * Keeps the layer tree's two links in step: each sublayers_ entry holds one reference, and the
 * child's superlayer_ always names the layer listing it.
 */
#include "quartzcore/ca_layer.h"

#include <algorithm>

CALayer::~CALayer() {
  for (CALayer* layer : sublayers_) {
    // Cleared first so a sublayer outliving this layer cannot reach back into it.
    layer->superlayer_ = nullptr;
    layer->release();
  }
}

void CALayer::addSublayer(CALayer* layer) {
  if (layer == nullptr) return;
  for (const CALayer* l = this; l != nullptr; l = l->superlayer_) {
    if (l == layer) return;
  }
  layer->retain();  // kept alive while it leaves its old superlayer
  // A layer already under this one is removed first, so re-adding moves it to the front instead of
  // listing it twice.
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.push_back(layer);
}

void CALayer::removeFromSuperlayer() {
  CALayer* parent = superlayer_;
  if (parent == nullptr) return;
  auto& siblings = parent->sublayers_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  superlayer_ = nullptr;
  release();
}
