// What the benchmarks that run the program's windows on the Qt desktop (offscreen) share: the one
// QApplication, the process's CPU time (every thread of it: Qt draws on a worker of its own), a
// watch that says when chosen controls of a window have been painted, which is what a user waits
// for, and the runs on both engines. Figures in CPU time hold on a machine that runs other work;
// wall time does not.
#pragma once

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/forms/Control.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/WidgetView.h"
#include "support/TestLedger.h"

namespace kvbench {

// True, and the benchmark says why, when the engine's server is not there to measure.
inline bool SkippedWithout(benchmark::State& state, kv::Engine engine) {
  const std::string why = kvtest::SkipReason(engine);
  if (!why.empty()) state.SkipWithError(why.c_str());
  return !why.empty();
}

// A benchmark on SQLite and on MariaDB, three runs each, its figure the time each run reports
// (its CPU seconds), in milliseconds.
inline void OnBothEngines(benchmark::internal::Benchmark* b) {
  b->ArgName("engine")
      ->Arg(static_cast<int>(kv::Engine::SQLite))
      ->Arg(static_cast<int>(kv::Engine::MariaDB))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->UseManualTime();
}

// perf record started with its events off (-D -1) and a control FIFO and its acknowledgement FIFO
// named in KV_PERF_CONTROL and KV_PERF_ACK (--control=fifo:CONTROL,ACK) counts the measured
// stretches alone; a command waits for perf's acknowledgement, so none of it falls outside.
inline void PerfCommand(const char* command) {
  static const int control = std::getenv("KV_PERF_CONTROL") ? ::open(std::getenv("KV_PERF_CONTROL"), O_WRONLY) : -1;
  static const int ack = control >= 0 && std::getenv("KV_PERF_ACK") ? ::open(std::getenv("KV_PERF_ACK"), O_RDONLY) : -1;
  if (control < 0) return;
  if (::write(control, command, std::strlen(command)) < 0) return;
  char answer[8];
  if (ack >= 0 && ::read(ack, answer, sizeof answer) < 0) return;
}

// Under callgrind (--instr-atstart=no) or perf (PerfCommand) the measured stretches alone are counted.
inline void CountFromHere() {
  CALLGRIND_START_INSTRUMENTATION;
  PerfCommand("enable\n");
}
inline void CountNoMore() {
  CALLGRIND_STOP_INSTRUMENTATION;
  PerfCommand("disable\n");
}

inline double ProcessCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline QApplication& App() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Made first among a bench's members: the desktop then exists before its backend.
struct AppReady {
  AppReady() { App(); }
};

// The widget a control is drawn in (a scroll area's viewport), null while its window has none.
inline QWidget* PaintedWidgetOf(kv::qt::QtBackend& ui, const kv::Control& c) {
  kv::qt::FormWindow* w = ui.windowOf(c.form());
  kv::qt::WidgetView* v = w ? w->viewFor(c) : nullptr;
  QWidget* widget = v ? v->widget() : nullptr;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}

// Runs `then` once from the event loop, after each of the controls has been painted at least once
// since the watch began (the paint itself done). A control is named by a function, as its window
// may not exist yet when the watch begins (null while it does not).
class PaintWatch : public QObject {
 public:
  using ControlOf = std::function<const kv::Control*()>;
  PaintWatch(kv::qt::QtBackend& ui, std::vector<ControlOf> controls, std::function<void()> then)
      : ui_(ui), waiting_(std::move(controls)), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || waiting_.empty()) return false;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      const kv::Control* c = (*it)();
      if (!c || PaintedWidgetOf(ui_, *c) != watched) continue;
      waiting_.erase(it);
      if (waiting_.empty()) QTimer::singleShot(0, this, [this] { then_(); });
      break;
    }
    return false;
  }

 private:
  kv::qt::QtBackend& ui_;
  std::vector<ControlOf> waiting_;
  std::function<void()> then_;
};

// Serves every pending event, the paints they ask for and the deletions of closed windows
// included (so a window closed after one run is not destroyed during the next one's figure).
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace kvbench
