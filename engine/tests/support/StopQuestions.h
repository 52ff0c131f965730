#pragma once

// Answers to a read's or a drawing's question whether to stop, counting how often it was asked.
namespace stop {

inline int asked = 0;

inline bool countAndStop() {
  ++asked;
  return true;
}

inline bool countAndGoOn() {
  ++asked;
  return false;
}

}  // namespace stop
