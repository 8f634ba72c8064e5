// Core Animation instances driven through the host, with the AppKit and
// Carbon stand-ins recording their calls and checked for leaks at the end of
// every test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "appkit/appkit_seam.h"
#include "appkit/ns_text_field.h"
#include "appkit/ns_text_view.h"
#include "carbon/carbon_seam.h"
#include "plugin/hosted_field.h"
#include "plugin/views/editor_panel.h"
#include "support/plugin_harness.h"
#include "support/recording_scope.h"

namespace hosted_testing {

class HostedField : public testing_support::PluginHarness {
 protected:
  void SetUp() override {
    PluginHarness::SetUp();
    gestalt_seam::setSystemVersion(10, 12, 6);  // Core Animation mode
    appkit_seam::reset();
    carbon_seam::reset();
    liveObjectsBefore_ = appkit_seam::liveObjectCount();
  }

  void TearDown() override {
    PluginHarness::TearDown();
    EXPECT_EQ(appkit_seam::liveObjectCount(), liveObjectsBefore_) << "AppKit or layer objects leaked";
    EXPECT_EQ(carbon_seam::liveInputSources(), 0u) << "input sources not released";
  }

  // A Core Animation instance whose host has asked for the layer, as a
  // browser does before it sends events.
  veilhost::Instance& hostedInstance(const std::vector<testing_support::Param>& params = {}) {
    veilhost::Instance& instance = newInstance(params);
    EXPECT_EQ(instance.drawingModel(), NPDrawingModelCoreAnimation);
    void* layer = nullptr;
    EXPECT_EQ(instance.getValue(NPPVpluginCoreAnimationLayer, &layer), NPERR_NO_ERROR);
    EXPECT_NE(layer, nullptr);
    return instance;
  }

  // A hosted instance with the focus and `typed` typed into it.
  veilhost::Instance& focusedWithText(const std::string& typed,
                                      const std::vector<testing_support::Param>& params = {}) {
    veilhost::Instance& instance = hostedInstance(params);
    instance.focus(true);
    instance.typeText(typed);
    EXPECT_EQ(text(instance), typed);
    return instance;
  }

  static veilfield::EditorPanel* panel(veilhost::Instance& instance) { return record(instance)->panel; }
  static NSTextField* field(veilhost::Instance& instance) { return record(instance)->textField; }
  // The panel's field editor; null until the field first had the focus.
  static NSTextView* editor(veilhost::Instance& instance) {
    veilfield::EditorPanel* p = panel(instance);
    return p != nullptr ? p->fieldEditor(false, p->contentView()) : nullptr;
  }
  static std::string text(veilhost::Instance& instance) {
    std::string utf8;
    field(instance)->stringValue().text().toUTF8String(utf8);
    return utf8;
  }
  static NSRange selection(veilhost::Instance& instance) { return field(instance)->selectedRange(); }

 private:
  testing_support::RecordingScope recording_;
  std::size_t liveObjectsBefore_ = 0;
};

}  // namespace hosted_testing

inline void PrintTo(const NSRange& r, std::ostream* os) { *os << "{" << r.location << ", " << r.length << "}"; }
