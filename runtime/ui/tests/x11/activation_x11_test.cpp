// Under X11 a program started from a command gets a startup identifier that carries the window
// system's time of the user's input that gave the command, and never the token this start was
// launched with.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "runtime/ui/Activation.h"
#include "runtime/ui/Application.h"

namespace {

int argc = 1;
char name[] = "activation_x11_test";
char* argv[] = {name, nullptr};

TEST(ActivationX11, AProgramStartedCarriesTheTimeOfTheLastInput) {
  auto* app = new rt::Application(argc, argv);
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  QWidget widget;
  const struct {
    QEvent::Type type;
    quint64 time;
  } inputs[] = {{QEvent::MouseButtonPress, 4321}, {QEvent::MouseButtonRelease, 4400}};
  std::string last;
  for (const auto& input : inputs) {
    QMouseEvent event(input.type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      input.type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    event.setTimestamp(input.time);
    QCoreApplication::sendEvent(&widget, &event);
    const rt::Activation::Environment environment = rt::Activation::forLaunch();
    ASSERT_EQ(environment.set.size(), 1u);
    EXPECT_EQ(environment.set[0].first, "DESKTOP_STARTUP_ID");
    const std::string& id = environment.set[0].second;
    EXPECT_TRUE(id.starts_with("brodelle-" + std::to_string(::getpid()) + "-")) << id;
    EXPECT_TRUE(id.ends_with("_TIME" + std::to_string(input.time))) << id;
    // Each launch has an identifier of its own.
    EXPECT_NE(id, last);
    last = id;
    EXPECT_EQ(environment.unset, std::vector<std::string>{"XDG_ACTIVATION_TOKEN"});
  }
  delete app;
}

}  // namespace
