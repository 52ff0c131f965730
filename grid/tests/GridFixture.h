#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/PreviewControl.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Window.h"

namespace gridtest {

using namespace std::chrono_literals;

inline int argc = 1;
inline char name[] = "grid_test";
inline char* argv[] = {name, nullptr};

// Records what reaches the unhandled-exception route instead of ending the program.
class TestApp : public rt::Application {
 public:
  TestApp() : rt::Application(argc, argv) {}
  std::vector<std::string> reports;

 protected:
  bool UnhandledException(rt::RuntimeException& error) override {
    reports.push_back(error.Message());
    return true;
  }
};

// An item that renders a plain picture of the tile size, taking 10 ms of the virtual clock per
// step, or raises when told to.
class FakeItem : public PreviewableObject {
 public:
  explicit FakeItem(int steps = 0, bool throws = false) : steps(steps), throws(throws) {}

  void update(int w, int h) override {
    ++calls;
    for (int i = 0; i < steps; ++i) rt::Scheduler::current().currentThread()->Sleep(10);
    if (throws) throw std::runtime_error("cannot render");
    picture = rt::New<rt::Picture>(w, h, 32);
    picture->Graphics()->setForeColor(rt::Color(0x3060C0));
    picture->Graphics()->FillRect(0, 0, w, h);
    ++finished;
  }
  rt::Ref<rt::Picture> currentImage() override { return picture; }
  void dropPicture() override { picture = nullptr; }
  bool showShadow() override { return true; }

  int steps;
  bool throws;
  int calls = 0;
  int finished = 0;
  rt::Ref<rt::Picture> picture;
};

// A grid control in a shown window, its timers and threads on a virtual clock.
class GridFixture : public ::testing::Test {
 protected:
  GridFixture() : scheduler(clock), window(rt::New<rt::Window>(500, 400)) {
    grid = rt::New<PreviewControl>();
    window->addControl(grid);
    window->Show();
  }
  ~GridFixture() override {
    if (window) window->Close();
  }

  PreviewCanvas& canvas() { return grid->canvas(); }

  // Resizes the grid control (the canvas follows by its locks).
  void resize(int w, int h) { grid->setBounds(0, 0, w, h); }

  std::vector<rt::Ref<FakeItem>> addItems(int n, int steps = 0) {
    std::vector<rt::Ref<FakeItem>> items;
    for (int i = 0; i < n; ++i) {
      items.push_back(rt::New<FakeItem>(steps));
      grid->AddObject(items.back(), false);
    }
    return items;
  }

  // Paints the canvas as the screen would show it.
  QImage paint() { return canvas().widget()->grab().toImage(); }

  void press(int x, int y, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), b, b, mods);
    canvas().mousePress(e);
  }
  void move(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::LeftButton,
                  mods);
    canvas().mouseMove(e);
  }
  void release(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                  Qt::NoButton, mods);
    canvas().mouseRelease(e);
  }
  // The centre of tile i as the last paint placed it.
  QPoint centreOf(int i) {
    const auto& b = *canvas().objects[i]->getBounds();
    return {b.left + b.width / 2, b.top + b.height / 2};
  }

  TestApp app;
  rt::ManualClock clock;
  rt::Scheduler scheduler;
  rt::Ref<rt::Window> window;
  rt::Ref<PreviewControl> grid;
};

}  // namespace gridtest
