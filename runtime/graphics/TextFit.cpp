/*
 * Prepares outside texts for display. wrappable inserts zero-width spaces between the graphemes of
 * over-long words, and elideIsolated shortens only the first isolated name in a line that is too
 * wide. The QString isolated bridges to the rt::String version through UTF-8, and elideIsolated
 * uses it to re-wrap the shortened name.
 */
#include "runtime/graphics/TextFit.h"

#include <QTextBoundaryFinder>
#include <string>

namespace rt {

namespace {

// A word of more characters than this may be wider than a line: it may break anywhere.
constexpr int kLongestWholeWord = 24;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kFirstStrongIsolate = 0x2068, kPopIsolate = 0x2069;

// True for the opening marks from U+2066 to kFirstStrongIsolate; each nests inside a name and must
// be closed before the name's own pop.
bool isIsolateOpening(QChar c) {
  return c.unicode() >= 0x2066 && c.unicode() <= kFirstStrongIsolate;
}

}  // namespace

QString isolated(const QString& name) {
  const std::string bytes = isolated(String(name.toUtf8().toStdString())).bytes();
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString wrappable(const QString& text) {
  QString result;
  result.reserve(text.size());
  qsizetype wordStart = 0;
  auto addWord = [&](qsizetype end) {
    const QString word = text.mid(wordStart, end - wordStart);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) ++count;
    // Graphemes are counted so that combined characters stay together. Example: a 30-grapheme word
    // gets 29 zero-width spaces, one before each grapheme after the first, while a 24-grapheme
    // word stays whole.
    if (count <= kLongestWholeWord) {
      result += word;
      return;
    }
    graphemes.toStart();
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to != -1; to = graphemes.toNextBoundary()) {
      if (from > 0) result += QChar(kZeroWidthSpace);
      result += word.mid(from, to - from);
      from = to;
    }
  };
  // Each whitespace character is kept as it is and ends the word before it, so two spaces in a row
  // add an empty word.
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (!text[k].isSpace()) continue;
    addWord(k);
    result += text[k];
    wordStart = k + 1;
  }
  addWord(text.size());
  return result;
}

QString elideIsolated(const QString& text, const QFontMetricsF& metrics, qreal width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype open = text.indexOf(QChar(kFirstStrongIsolate));
  if (open < 0) return {};
  // The isolate's end: the mark that closes it, its own inner isolates closed before.
  qsizetype close = -1;
  int depth = 0;
  // Depth rises on each opening mark and falls on each pop, and the pop met at depth 0 closes the
  // name. With no such pop, the name runs to the end of the text.
  for (qsizetype k = open + 1; k < text.size() && close < 0; ++k) {
    if (isIsolateOpening(text[k])) {
      ++depth;
    } else if (text[k].unicode() == kPopIsolate) {
      if (depth == 0) close = k;
      --depth;
    }
  }
  const QString name = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
  const QString before = text.left(open), after = close < 0 ? QString() : text.mid(close + 1);
  const qreal room =
      width - metrics.horizontalAdvance(before + after) -
      metrics.horizontalAdvance(QString(QChar(kFirstStrongIsolate)) + QChar(kPopIsolate));
  const qreal ellipsis = metrics.horizontalAdvance(QChar(0x2026));
  // With less room than two ellipses, too little of the name could show.
  if (room < 2 * ellipsis) return {};
  // Isolated anew: what the elision cut may have left a mark of the name's own unbalanced.
  return before + isolated(metrics.elidedText(name, Qt::ElideMiddle, room)) + after;
}

}  // namespace rt
