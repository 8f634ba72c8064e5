#include <string>

#include "control/edit_np_object.h"
#include "coregraphics/cg_context.h"
#include "foundation/ns_string.h"
#include "foundation/text_wipe.h"
#include "plugin/instance_record.h"
#include "plugin/self_drawn_field.h"

namespace veilfield {

namespace {

constexpr CGFloat kTextStartX = 5;
constexpr float kBaselineFromBottom = 18;
constexpr float kCaretTopFromBottom = 2;
constexpr float kCaretBottomFromBottom = 22;
constexpr CGFloat kFontSize = 16;
constexpr CGFloat kCharacterSpacing = 3;
constexpr CGFloat kOutlineWidth = 0.5;
constexpr double kCaretTolerance = 8;

// Draws a piece of text at the pen and answers the pen x after it.
CGFloat showText(CGContextRef cg, std::string_view text) {
  if (!text.empty()) CGContextShowText(cg, text.data(), text.size());
  return CGContextGetTextPosition(cg).x;
}

}  // namespace

void cgdrawfield(NPP instance, const NPCocoaEvent* event) {
  InstanceRecord* record = recordOf(instance);
  CGContextRef cg = event->data.draw.context;
  if (record == nullptr || cg == nullptr) return;

  const float w = static_cast<float>(record->npwindow.width);
  const float h = static_cast<float>(record->npwindow.height);
  CGContextSaveGState(cg);
  CGContextTranslateCTM(cg, 0, h);
  CGContextScaleCTM(cg, 1, -1);
  CGContextSetRGBFillColor(cg, 1, 1, 1, 1);
  CGContextFillRect(cg, CGRectMake(0, 0, w, h));

  // Every character of the text is printable ASCII, so its bytes are its
  // characters and Mac OS Roman draws them as they are.
  const ns_string::WipedString text = ns_string::utf8UpToFirstZero(record->typedText);
  const ns_string::WipedString shown = isplaintext(record->scriptObject) != 0 ? text : ns_string::WipedString(text.size(), '*');
  const auto shownLength = static_cast<int32_t>(shown.size());
  CGFloat caretX = kTextStartX;

  if (shown.empty()) {
    // Nothing to place the caret in: a pending click is spent here, so it
    // cannot move the caret once text is typed.
    record->caretFromMouse = false;
  } else {
    CGContextSetLineWidth(cg, kOutlineWidth);
    CGContextSelectFont(cg, "Arial", kFontSize, kCGEncodingMacRoman);
    CGContextSetCharacterSpacing(cg, kCharacterSpacing);
    CGContextSetRGBFillColor(cg, 0, 0, 0, 1);
    CGContextSetRGBStrokeColor(cg, 0, 0, 0, 1);
    CGContextSetTextMatrix(cg, CGAffineTransformIdentity);
    CGContextSetTextDrawingMode(cg, kCGTextFillStroke);
    CGContextSetTextPosition(cg, kTextStartX, h - kBaselineFromBottom);

    int32_t next = 0;  // first character not drawn yet
    if (record->caretFromMouse) {
      CGFloat penX = kTextStartX;
      for (;;) {
        if (next >= shownLength) {
          record->caretIndex = shownLength;
          caretX = penX;
          break;
        }
        const CGFloat previousX = penX;
        penX = showText(cg, shown.view().substr(next, 1));
        ++next;
        if (penX > record->mouseX) {
          if (penX <= record->mouseX + kCaretTolerance) {
            record->caretIndex = next;
            caretX = penX;
          } else {
            record->caretIndex = next - 1;
            caretX = previousX;
          }
          break;
        }
      }
      record->caretFromMouse = false;
    } else {
      int32_t caret = record->caretIndex;
      if (caret < 0 || caret > shownLength) caret = shownLength;
      caretX = showText(cg, shown.view().substr(0, caret));
      next = caret;
    }
    if (next < shownLength) showText(cg, shown.view().substr(next));
  }

  const CGFloat shade = (record->hasFocus && record->caretOn) ? 0 : 1;
  CGContextSetRGBStrokeColor(cg, shade, shade, shade, 1);
  CGContextSetLineWidth(cg, 1);
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, caretX, h - kCaretTopFromBottom);
  CGContextAddLineToPoint(cg, caretX, h - kCaretBottomFromBottom);
  CGContextStrokePath(cg);
  CGContextRestoreGState(cg);
}

}  // namespace veilfield
