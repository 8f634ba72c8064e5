// The panel that hosts the field, its frame following the plug-in area, the
// layer tree handed to the host, and what destroying an instance lets go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/ns_color.h"
#include "hosted/hosted_field_fixture.h"
#include "quartzcore/ca_layer.h"

namespace {

using hosted_testing::HostedField;
using Strings = std::vector<std::string>;

using HostedLayer = HostedField;

// Asks for NPPVpluginCoreAnimationLayer as a browser using the Core Animation model does, checks
// the answer is NPERR_NO_ERROR, and returns the layer pointer. The first such request builds the
// layer tree.
CALayer* askLayer(veilhost::Instance& instance) {
  void* layer = nullptr;
  EXPECT_EQ(instance.getValue(NPPVpluginCoreAnimationLayer, &layer), NPERR_NO_ERROR);
  return static_cast<CALayer*>(layer);
}

// After newInstance's 300x30 window the panel has been built, given its background, framed to the
// window and made key. It stays inactive and has no content view until the layer is asked for.
TEST_F(HostedLayer, PanelIsBuiltWithTheFieldAndFollowsTheWindow) {
  veilhost::Instance& instance = newInstance();  // sets a 300x30 window
  veilfield::EditorPanel* p = panel(instance);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(appkit_seam::callsOn(p), (Strings{"initWithContentRect:styleMask:backing:defer: 8 8 500 480 0 2 NO",
                                              "setBackgroundColor: 1 1 0 1", "setFrame:display: 0 0 300 30 YES",
                                              "makeKeyWindow"}));
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->contentView(), nullptr) << "the field moves in when the layer is built";

  NPWindow window{};
  window.x = -10;
  window.y = 20;
  window.width = 640;
  window.height = 48;
  appkit_seam::clearCalls();
  instance.setWindow(window);
  // Each setWindow copies the NPWindow's x, y, width and height into the panel frame unchanged,
  // even a negative x, and then calls makeKeyWindow again.
  EXPECT_EQ(appkit_seam::callsOn(p), (Strings{"setFrame:display: -10 20 640 48 YES", "makeKeyWindow"}));
  // Asking for the layer moves the field into the panel, so the field's frame fills the 640x48
  // content from origin 0, 0.
  askLayer(instance);
  const NSRect content = field(instance)->frame();
  EXPECT_EQ(std::vector<double>({content.origin.x, content.origin.y, content.size.width, content.size.height}),
            std::vector<double>({0, 0, 640, 48}));
}

// The first request builds a root layer whose only sublayer is the field's layer. It also puts the
// field into the panel as its content view and makes the panel key only when needed. A second
// request returns the same root without adding another sublayer.
TEST_F(HostedLayer, LayerTreeIsBuiltOnceOnFirstRequest) {
  veilhost::Instance& instance = newInstance();
  EXPECT_EQ(record(instance)->layer, nullptr);
  CALayer* root = askLayer(instance);
  ASSERT_NE(root, nullptr);
  NSTextField* f = field(instance);
  ASSERT_TRUE(f->wantsLayer());
  EXPECT_EQ(root->sublayers(), std::vector<CALayer*>{f->layer()});
  EXPECT_EQ(f->layer()->superlayer(), root);
  veilfield::EditorPanel* p = panel(instance);
  EXPECT_EQ(p->contentView(), f);
  EXPECT_EQ(f->window(), p);
  EXPECT_TRUE(p->becomesKeyOnlyIfNeeded());
  EXPECT_FALSE(p->isActive());

  EXPECT_EQ(askLayer(instance), root);
  EXPECT_EQ(root->sublayers().size(), 1u);
}

// On 10.15.7 the instance uses the Core Graphics drawing model. The layer request still succeeds,
// but the layer is empty and no panel is built.
TEST_F(HostedLayer, CoreGraphicsInstanceGetsABareLayer) {
  gestalt_seam::setSystemVersion(10, 15, 7);
  veilhost::Instance& instance = newInstance();
  ASSERT_EQ(instance.drawingModel(), NPDrawingModelCoreGraphics);
  CALayer* root = askLayer(instance);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->sublayers().empty());
  EXPECT_EQ(panel(instance), nullptr);
}

// The fixture checks again at tear-down that every object is gone.
TEST_F(HostedLayer, DestroyLetsGoOfLayerPanelAndField) {
  // Records the live AppKit object count before building a focused instance and selecting text in
  // it. After destroy the count must fall back exactly, with every object the instance made
  // released.
  const std::size_t before = appkit_seam::liveObjectCount();
  veilhost::Instance& instance = focusedWithText("abc", {{"input0", "1"}});
  veilhost::ScriptObject& obj = page(instance);
  instance.mouseDown(17, 10);
  instance.mouseDragged(35, 10);
  EXPECT_GT(appkit_seam::liveObjectCount(), before);
  instance.destroy();
  EXPECT_EQ(appkit_seam::liveObjectCount(), before);
  // The page's object outlives the instance and reads no text.
  EXPECT_EQ(obj.invoke("get_output3").result.intValue(), 0);
}

}  // namespace
