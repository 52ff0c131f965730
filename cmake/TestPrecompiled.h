// Headers nearly every test reads, parsed once for all of them: the standard library, GLib,
// Qt and GoogleTest. Only headers whose meaning no test's own macros change belong here.
#pragma once

#include <gtest/gtest.h>

// GLib before Qt: Qt's keyword macros (signals, slots) would rename GLib's members.
#include <gio/gio.h>

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>
