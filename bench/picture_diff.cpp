// How far one PNG picture is from another of the same size, not a test: the largest difference
// of any channel value, and how many of the channel values differ by more than 2.
// usage: picture_diff a.png b.png  -> "largest share_over_2_percent"
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s a.png b.png\n", argv[0]);
    return 2;
  }
  const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGBA8888);
  const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGBA8888);
  if (a.isNull() || b.isNull() || a.size() != b.size()) {
    std::fprintf(stderr, "pictures missing or of different sizes\n");
    return 1;
  }
  int largest = 0;
  long long over = 0, values = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    for (int i = 0; i < a.width() * 4; ++i) {
      const int d = std::abs(p[i] - q[i]);
      if (d > largest) largest = d;
      over += d > 2;
      ++values;
    }
  }
  std::printf("%d %.4f\n", largest,
              100.0 * static_cast<double>(over) / static_cast<double>(values));
  return 0;
}
