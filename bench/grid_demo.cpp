// A window with 500 tiles, for looking at the grid on a real display: a few tiles selected,
// the label strip shown, the tiles in view rendered in the background as the user scrolls.
#include <QMouseEvent>
#include <QTimer>
#include <cstdlib>

#include "DrawnItem.h"
#include "grid/PreviewControl.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Window.h"

int main(int argc, char** argv) {
  rt::Application app(argc, argv);
  auto window = rt::New<rt::Window>(900, 600);
  auto grid = rt::New<PreviewControl>();
  grid->setBounds(-1, -1, 902, 602);
  grid->setLocks(true, true, true, true);
  window->addControl(grid);
  window->Show();
  for (int i = 0; i < 500; ++i) grid->AddObject(rt::New<DrawnItem>(i), false);
  grid->setGridSize(160);
  grid->Update(true);
  grid->setLabel("3 designs selected: 12,450 stitches, 6 colours, 98.4 x 121.0 mm");
  // Once the tiles are placed, Ctrl-click three of them as a user would.
  QTimer::singleShot(400, [&] {
    for (int i : {1, 6, 7}) {
      const auto& b = *grid->canvas().objects[i]->getBounds();
      const QPointF at(b.left + b.width / 2, b.top + b.height / 2);
      QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                        Qt::ControlModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                          Qt::ControlModifier);
      grid->canvas().mousePress(press);
      grid->canvas().mouseRelease(release);
    }
  });
  // Quit after the given seconds (argument 1), so the program can be screenshotted unattended.
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  if (seconds > 0) QTimer::singleShot(seconds * 1000, [&] { app.Quit(); });
  return app.exec();
}
