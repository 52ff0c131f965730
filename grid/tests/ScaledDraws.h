#pragma once
// A paint target that keeps no pixels and counts the pictures a paint draws, and how many of them
// it draws at another size than their own: a paint that only copies pictures at their size
// hands nothing to scale to other threads and does no scaling of its own.
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPixmap>
#include <QTransform>
#include <QWidget>
#include <cmath>

namespace gridtest {

class ScaledDraws : public QPaintDevice {
 public:
  explicit ScaledDraws(QSize size) : size_(size) {}

  // Paints `widget` into this target, as the window system would have it painted.
  void paint(QWidget& widget) { widget.render(this); }

  int pictures() const { return engine_.pictures; }
  int scaled() const { return engine_.scaled; }

  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
      if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
      count(r, sr.isNull() ? QRectF(pm.rect()) : sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
      count(r, sr.isNull() ? QRectF(image.rect()) : sr);
    }
    Type type() const override { return User; }

    int pictures = 0;
    int scaled = 0;

   private:
    // Whether the destination, as the painter's transformation places it, is the source's size.
    void count(const QRectF& target, const QRectF& source) {
      ++pictures;
      const QSizeF shown = transform_.mapRect(target).size();
      if (std::abs(shown.width() - source.width()) > 1e-6 ||
          std::abs(shown.height() - source.height()) > 1e-6)
        ++scaled;
    }
    QTransform transform_;
  };

  QSize size_;
  mutable Engine engine_;
};

}  // namespace gridtest
