/*
 * Gives responders and views their recorded behaviour. The first-responder questions always agree,
 * and key events only reach the recorder. A view owns at most one layer, which follows the view's
 * frame while it exists.
 */
#include "appkit/ns_view.h"

#include "appkit/recorder.h"
#include "quartzcore/ca_layer.h"

bool NSResponder::becomeFirstResponder() {
  appkit_recorder::recordOn(this, "becomeFirstResponder", appkit_recorder::describe(true));
  return true;
}

bool NSResponder::resignFirstResponder() {
  appkit_recorder::recordOn(this, "resignFirstResponder", appkit_recorder::describe(true));
  return true;
}

void NSResponder::keyDown(NSEvent* event) { appkit_recorder::recordKeyEvent(this, "keyDown:", event); }

void NSResponder::keyUp(NSEvent* event) { appkit_recorder::recordKeyEvent(this, "keyUp:", event); }

// A superlayer keeps its own reference, so the layer may live on there.
NSView::~NSView() {
  if (layer_ != nullptr) layer_->release();
}

void NSView::setFrame(NSRect frame) {
  frame_ = frame;
  if (layer_ != nullptr) layer_->setFrame(frame);
}

void NSView::drawRect(NSRect dirtyRect) {
  appkit_recorder::recordOn(this, "drawRect:", appkit_recorder::describe(dirtyRect));
}

void NSView::setWantsLayer(bool wantsLayer) {
  appkit_recorder::recordOn(this, "setWantsLayer:", appkit_recorder::describe(wantsLayer));
  // Asking for the state the view is already in changes nothing but the record, so a second YES
  // keeps the same layer instead of making another.
  if (wantsLayer == (layer_ != nullptr)) return;
  if (wantsLayer) {
    layer_ = new CALayer;
    layer_->setFrame(frame_);
  } else {
    // The layer leaves its superlayer before the view drops its own reference, so no layer tree
    // still holds it through this view.
    layer_->removeFromSuperlayer();
    layer_->release();
    layer_ = nullptr;
  }
}
