// The shared edit box in the broker edition: its question before closing on a change is titled
// with the edition's own name.
#include "dialogs/EditBoxDialog.h"

#include <gtest/gtest.h>

#include "dialogs/DialogFixture.h"
#include "testui/Drivers.h"

namespace {

class BrokerEditBox : public kvtest::DialogTest {};

TEST_F(BrokerEditBox, TheSaveQuestionIsTitledGaldrin) {
  EditBoxDialog w;
  w.Load();
  w.lblPrompt(0).Caption = "&From:";
  w.txtEditField(0).Text = "12";
  w.txtEditField(0).Visible = true;
  ui.onModal("frmEditBox", [](kv::Form& f) {
    auto& box = static_cast<EditBoxDialog&>(f);
    box.txtEditField(0).SetFocus();
    kv::test::type(box.txtEditField(0), "3");
    kv::test::click(box.cmdEditBox(2));
  });
  ui.expectMsgBox("Save changes before exiting?", kv::mb::No, kv::mb::YesNoCancel, "Galdrin");
  w.Show(kv::vbModal);
  EXPECT_EQ(w.cmdEditBox(1).Tag(), "Cancel");
  EXPECT_TRUE(ui.allAnswered());
  w.Unload();
}

}  // namespace
