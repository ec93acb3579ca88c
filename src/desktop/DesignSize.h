// The size a window is designed at. Designs give the inner (client) area the controls are laid
// out in; the outer size adds the window's own frame and caption, as the form reckons them until
// the desktop reports the real ones. Set the border style first: it decides the frame.
#pragma once

#include "platform/forms/Form.h"

namespace DesignSize {

inline void SetInnerSize(kv::Form& form, int widthTwips, int heightTwips) {
  form.Width = widthTwips + (form.Width() - form.ScaleWidth());
  form.Height = heightTwips + (form.Height() - form.ScaleHeight());
}

}  // namespace DesignSize
