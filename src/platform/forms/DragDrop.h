// Dragging one control onto another control or window, the runtime's drag and drop. A drag
// begins by Control::Drag(1), or when the user presses the left button on a control whose
// DragMode is automatic. While the pointer moves the backend reports where it is: the control
// under it (or its window, when no control is there) sees DragOver with State 0 as the pointer
// enters it, 2 while it moves over it and 1 as it leaves. Letting go drops the source on what is
// under the pointer (its DragDrop, or the window's Form_DragDrop); Drag(2) drops it where the
// pointer was last reported; Drag(0) ends the drag without a drop. One drag at a time.
//
// Life of a drag:   idle --begin--> dragging --pointer reports--> dragging --drop / cancel--> idle
// Coordinates are twips inside the control (or the window's client area) reported.
#pragma once

namespace kv {

class Control;
class Form;

namespace dragaction {
inline constexpr int Cancel = 0, BeginDrag = 1, EndDrag = 2;
}  // namespace dragaction
namespace dragstate {
inline constexpr int Enter = 0, Leave = 1, Over = 2;
}  // namespace dragstate

// The control being dragged; nullptr when no drag runs.
Control* DraggedControl();

// Begins dragging the control (ending any other drag without a drop) and tells the backend.
void beginDrag(Control& source);
// The backend: the pointer is over `target` (nullptr: the window's own area) of the window, at
// x, y twips inside it. Runs the DragOver events; nothing when no drag runs.
void dragPointerAt(Form& form, Control* target, float x, float y);
// The backend: the user let go over `target` at x, y. Runs DragDrop (or Form_DragDrop) and ends
// the drag; nothing when no drag runs.
void dragDroppedAt(Form& form, Control* target, float x, float y);
// Drops the dragged control where the pointer was last reported (nothing when it was never
// reported), then ends the drag.
void dropDraggedControl();
// Ends the drag without a drop.
void cancelDrag();
// A control or window is going away: a drag from or over it ends without events.
void forgetDragControl(const Control& control);
void forgetDragForm(const Form& form);

}  // namespace kv
