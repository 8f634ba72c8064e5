// The field's cells: a plain and a secure text-field cell whose text is
// centred vertically in the cell's height when the flag is set.
#pragma once

#include "appkit/ns_text_field_cell.h"

namespace veilfield {

// The centring flag lives in the cell's inherited flag word.
template <class Cell>
class VerticallyCenteredCell : public Cell {
 public:
  using Cell::Cell;
  void setVerticalCentering(bool centred) {
    this->_cFlags = centred ? (this->_cFlags | NSCellVerticalCenteringFlag)
                            : (this->_cFlags & ~NSCellVerticalCenteringFlag);
  }

 protected:
  ~VerticallyCenteredCell() override = default;
};

class QZVerticallyCenteredTextFieldCell : public VerticallyCenteredCell<NSTextFieldCell> {
 public:
  using VerticallyCenteredCell::VerticallyCenteredCell;
  const char* className() const override { return "QZVerticallyCenteredTextFieldCell"; }

 protected:
  ~QZVerticallyCenteredTextFieldCell() override = default;
};

class QZVerticallyCenteredSecTextFieldCell : public VerticallyCenteredCell<NSSecureTextFieldCell> {
 public:
  using VerticallyCenteredCell::VerticallyCenteredCell;
  const char* className() const override { return "QZVerticallyCenteredSecTextFieldCell"; }

 protected:
  ~QZVerticallyCenteredSecTextFieldCell() override = default;
};

}  // namespace veilfield
