// Headers nearly every source of the libraries over Qt Widgets reads, parsed once per library:
// the standard library, GLib and Qt. Only headers whose meaning no source's own macros change
// belong here.
#pragma once

// GLib before Qt: Qt's keyword macros (signals, slots) would rename GLib's members.
#include <gio/gio.h>

#include <QAction>
#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QToolBar>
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
