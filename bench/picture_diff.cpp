// How far one PNG picture is from another of the same size, not a test: the largest difference
// of any channel value and the share of channel values (in percent) that differ by more than 2,
// both with colour premultiplied by alpha as the picture is drawn and shown over a background,
// and the largest difference of the straight values the files hold (where a nearly clear pixel
// turns a step of its drawn colour into many).
// usage: picture_diff a.png b.png  -> "largest share_over_2_percent largest_straight"
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

struct Difference {
  int largest = 0;
  long long over = 0, values = 0;
};

Difference compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    for (int i = 0; i < a.width() * 4; ++i) {
      const int v = std::abs(p[i] - q[i]);
      if (v > d.largest) d.largest = v;
      d.over += v > 2;
      ++d.values;
    }
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s a.png b.png\n", argv[0]);
    return 2;
  }
  const QImage a(QString::fromLocal8Bit(argv[1]));
  const QImage b(QString::fromLocal8Bit(argv[2]));
  if (a.isNull() || b.isNull() || a.size() != b.size()) {
    std::fprintf(stderr, "pictures missing or of different sizes\n");
    return 1;
  }
  const Difference premultiplied =
      compare(a.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
              b.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
  const Difference straight = compare(a.convertToFormat(QImage::Format_RGBA8888),
                                      b.convertToFormat(QImage::Format_RGBA8888));
  std::printf(
      "%d %.4f %d\n", premultiplied.largest,
      100.0 * static_cast<double>(premultiplied.over) / static_cast<double>(premultiplied.values),
      straight.largest);
  return 0;
}
