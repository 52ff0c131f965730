#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace rt {

template <class Signature>
class Event;

// An event that an object raises: one handler, attached by the container that embeds the
// object. Raising an event that has no handler does nothing and answers the result type's
// empty value (False, nil, 0).
//
// A class that wants its subclasses to be able to handle an event raises it from a protected
// virtual `Event_X()` whose base version raises the attached `X`; a subclass that overrides it
// consumes the event, so the container never sees it.
template <class R, class... Args>
class Event<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  void attach(Handler handler) {
    handler_ = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
  }
  void detach() noexcept { handler_.reset(); }
  bool isAttached() const noexcept { return handler_ != nullptr; }

  R operator()(Args... args) const {
    // Holding the handler keeps it alive should it replace or detach itself while it runs.
    std::shared_ptr<const Handler> handler = handler_;
    if (!handler) return R();
    return (*handler)(std::forward<Args>(args)...);
  }

 private:
  std::shared_ptr<const Handler> handler_;
};

}  // namespace rt
