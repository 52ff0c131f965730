#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class QEvent;
class QWidget;
class QWindow;

namespace rt {

// Holds a window's next paint until the display server has taken its last frame.
//
// Under X11, Qt shares a window's pixels with the server and, before it paints over pixels the
// server may still be reading, waits for a round trip on the GUI thread. After a big frame on a
// slow server (a window's first frame, a remote display) that wait is the longest the GUI
// thread makes. The pacer instead asks the server to answer once it has read each frame, and
// checks for the answer without waiting: an update asked for meanwhile is held and painted as
// soon as the answer is in, so the GUI thread stays free for input and every change still
// shows. A server that does not answer within `kPatience` no longer holds paints back.
class FramePacer : public QObject {
 public:
  // The server's side: a question answered after every request sent before it.
  class DisplayServer {
   public:
    virtual ~DisplayServer() = default;
    virtual unsigned ask() = 0;
    virtual bool answered(unsigned question) = 0;  // true once, when the answer is in
    virtual void forget(unsigned question) = 0;    // its answer is no longer wanted
  };

  static constexpr int kPatience = 250;  // milliseconds

  // The X11 server the application shows its windows on; none on other platforms.
  static std::unique_ptr<DisplayServer> x11Server();

  // Watches `window`, a top-level widget, and its window-system window once it has one.
  explicit FramePacer(QWidget& window, std::unique_ptr<DisplayServer> server = x11Server());
  ~FramePacer() override;
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // Whether a frame is still waiting for the server's answer.
  bool waiting() const { return question_.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sentSoon();
  void sent();
  void check();
  void release();

  QWidget& window_;
  std::unique_ptr<DisplayServer> server_;
  QPointer<QWindow> systemWindow_;  // the window-system window watched, remade with some changes
  std::optional<unsigned> question_;
  bool held_ = false;
  QTimer poll_;
  QElapsedTimer asked_;
};

}  // namespace rt
