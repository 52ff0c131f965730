#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "runtime/graphics/Picture.h"

namespace testing_support {

// Text and pictures need a QGuiApplication for the whole test program.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[8] = "runtime";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

// The pixel as 0xAARRGGBB, not premultiplied.
inline QRgb pixel(const QImage& image, int x, int y) {
  return qUnpremultiply(image.pixel(x, y));
}

// The pixel as the picture shows it, its mask applied.
inline QRgb shown(const rt::Ref<rt::Picture>& p, int x, int y) {
  return pixel(p->toImage(), x, y);
}

}  // namespace testing_support
