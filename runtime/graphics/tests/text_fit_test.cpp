// Outside names in the lines that show them: set apart so their direction marks stay inside
// them, and fitted so a long one neither runs off nor pushes the words around it away.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include "runtime/graphics/TextFit.h"
#include "support/PictureTesting.h"

namespace {

[[maybe_unused]] const auto* const gui =
    ::testing::AddGlobalTestEnvironment(new testing_support::GuiEnvironment);

const QString kOverride = QString(QChar(0x202E)) + "RTL.dst";

// Where each character sits on one laid-out line: the cursor's place before it. (At the edge of
// a run of the other direction the place is ambiguous: the tests look at the characters within.)
struct Line {
  explicit Line(const QString& text) : layout(text, QFont()) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
  }
  qreal x(qsizetype position) { return layout.lineAt(0).cursorToX(static_cast<int>(position)); }
  QTextLayout layout;
};

// A right-to-left override in a name reverses the name alone: the sentence's words after it stay
// to its right, in their order, as they do after a name without one.
TEST(TextFit, AnOverrideInAnIsolatedNameStaysInsideIt) {
  const QString sentence =
      "No application that opens \"" + rt::isolated(kOverride) + "\" could be started.";
  Line line(sentence);
  const qsizetype name = sentence.indexOf("RTL"), could = sentence.indexOf("could") + 1,
                  started = sentence.indexOf("started") + 1;
  for (qsizetype k = name + 1; k < name + 7; ++k) EXPECT_LT(line.x(k), line.x(could)) << k;
  EXPECT_LT(line.x(could), line.x(started));
  // Without the isolate the override carries on to the end of the line, reversing it.
  const QString bare = "No application that opens \"" + kOverride + "\" could be started.";
  Line garbled(bare);
  EXPECT_GT(garbled.x(bare.indexOf("RTL") + 1), garbled.x(bare.indexOf("could") + 1));
}

// A word too long for a line gets a break between its characters; the others stay whole.
TEST(TextFit, OnlyAWordTooLongForALineMayBreakAnywhere) {
  const QString name = QString(255, QChar('a')) + ".dst";
  const QString text = "These stay: " + name + "\nRose.dst";
  const QString shown = rt::wrappable(text);
  EXPECT_EQ(QString(shown).remove(QChar(0x200B)), text);
  EXPECT_EQ(shown.count(QChar(0x200B)), name.size() - 1);
  EXPECT_TRUE(shown.startsWith("These stay: a\u200Ba"));
  EXPECT_TRUE(shown.endsWith("d\u200Bs\u200Bt\nRose.dst"));
  EXPECT_EQ(rt::wrappable("Stickerei_2019_Rose.dst is here"), "Stickerei_2019_Rose.dst is here");
  // A character of several code points (a letter and its accent) is never split.
  const QString accented = QString(30, QChar('e')).replace(QChar('e'), QString("e\u0301"));
  EXPECT_EQ(rt::wrappable(accented).count(QChar(0x200B)), 29);
  EXPECT_FALSE(rt::wrappable(accented).contains(QString("e\u200B\u0301")));
}

// On one line, a long name gives up its middle, and the words around it show whole.
TEST(TextFit, ALongIsolatedNameIsElidedInTheMiddle) {
  const QFontMetricsF metrics{QFont()};
  const QString name = "Start" + QString(245, QChar('m')) + "End.dst";
  const QString text = "Design \"" + rt::isolated(name) + "\" contains 9 stitches.";
  const qreal width = 400;
  ASSERT_GT(metrics.horizontalAdvance(text), width);
  const QString fitted = rt::elideIsolated(text, metrics, width);
  EXPECT_LE(metrics.horizontalAdvance(fitted), width);
  EXPECT_TRUE(fitted.startsWith("Design \"\u2068Start")) << fitted.toStdString();
  EXPECT_TRUE(fitted.endsWith("End.dst\u2069\" contains 9 stitches.")) << fitted.toStdString();
  EXPECT_TRUE(fitted.contains(QChar(0x2026)));
  // What fits stays as it is; a line with no name, or no room for one, is left to the caller.
  EXPECT_EQ(rt::elideIsolated("Design \"\u2068Rose\u2069\"", metrics, width),
            "Design \"\u2068Rose\u2069\"");
  EXPECT_TRUE(rt::elideIsolated(QString(300, QChar('w')), metrics, width).isEmpty());
  EXPECT_TRUE(
      rt::elideIsolated(QString(300, QChar('w')) + rt::isolated(name), metrics, width).isEmpty());
  // An elided name whose own isolate lost its closing is closed again.
  const QString opened = "Design \"" + rt::isolated("\u2067" + name) + "\" contains";
  const QString cut = rt::elideIsolated(opened, metrics, width);
  EXPECT_TRUE(cut.endsWith("\u2069\u2069\" contains")) << cut.toStdString();
}

}  // namespace
