/*
 * Checks the file error prompt. It turns off the busy pointer and shows the advice for an error
 * number, adding the line number when it is nonzero. Retry returns to the caller; Cancel asks
 * "Return to Windows?", where No or Cancel go back to the first question and Yes ends the program.
 */
#include "ledger/RecordErrorPrompt.h"

#include <gtest/gtest.h>

#include "base/FileErrorTexts.h"
#include "desktop/BusyPointer.h"
#include "platform/runtime/ProgramEnd.h"
#include "testui/TestBackend.h"

namespace {

using RecordErrorPrompt::FileErrorPrompt;

class FileErrors : public ::testing::Test {
 protected:
  // Ending the program throws ProgramEnded, so EXPECT_THROW can catch the end instead of the test
  // run stopping.
  void SetUp() override { kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); }); }
  void TearDown() override {
    kv::SetProgramEndHandler(nullptr);
    // Both handler and pointer are reset so that no state passes to the next test.
    BusyPointer::reset();
  }
  kv::test::TestBackend ui;
};

// These are the buttons and icon the prompt's box is expected to use.
constexpr int RetryCancel = kv::mb::RetryCancel + kv::mb::Exclamation;

TEST_F(FileErrors, RetryReturnsToTheCaller) {
  const std::string advice = FileErrorTexts::FileErrorAdvice(53);
  BusyPointer::PleaseWaitOn();
  ui.expectMsgBox(advice + "\r\nIn line  7", kv::mb::Retry, RetryCancel, "Korvane");
  FileErrorPrompt(53, 7);
  // A pointer of 0 shows the wait pointer set above was turned off before the box.
  EXPECT_EQ(ui.mousePointer(), 0) << "the user must be able to answer";
  ui.expectMsgBox(advice, kv::mb::Retry, RetryCancel, "Korvane");
  FileErrorPrompt(53, 0);
}

TEST_F(FileErrors, CancelAsksWhetherToEndTheProgram) {
  const std::string advice = FileErrorTexts::FileErrorAdvice(-2147467259);
  ui.expectMsgBox(advice, kv::mb::Cancel, RetryCancel);
  ui.expectMsgBox("Return to Windows?", kv::mb::No);
  ui.expectMsgBox(advice, kv::mb::Cancel, RetryCancel);
  ui.expectMsgBox("Return to Windows?", kv::mb::Cancel);
  ui.expectMsgBox(advice, kv::mb::Retry, RetryCancel);
  FileErrorPrompt(-2147467259, 0);
  ui.expectMsgBox(advice, kv::mb::Cancel, RetryCancel);
  ui.expectMsgBox("Return to Windows?", kv::mb::Yes);
  EXPECT_THROW(FileErrorPrompt(-2147467259, 0), kv::ProgramEnded);
}

}  // namespace
