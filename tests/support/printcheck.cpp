/*
 * Checks that painted prepared pages show each text whole. Each page is painted through
 * paintPreparedPage onto a RecordingDevice sized from the page's millimetres at the given dpi. Its
 * RecordingEngine keeps only drawTextItem calls, as glyph runs with device-pixel boxes and point
 * sizes. cutTexts then walks page.texts in order and takes runs until their squeezed text reaches
 * each text's length. It reports runs outside the text's cell, runs much smaller than laid out,
 * and texts whose runs do not spell them. Texts and runs must come in the same order, so the first
 * mismatch ends the check.
 */
#include "support/printcheck.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <cmath>

namespace printcheck {

namespace {

constexpr double mmPerInch = 25.4;

struct GlyphRun {
  QString text;
  QRectF box;       // device pixels
  double pointSize; // of the font drawn
};

// Records the runs of glyphs a painter draws; everything else is dropped.
class RecordingEngine : public QPaintEngine {
public:
  RecordingEngine() : QPaintEngine(AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
  void drawLines(const QLineF *, int) override {}
  void drawRects(const QRectF *, int) override {}
  void drawTextItem(const QPointF &p, const QTextItem &item) override {
    // The run's box is built from its baseline point, top at y minus ascent and height ascent plus
    // descent, then mapped through the painter's combined transform so any scaling the page
    // painter sets shows up in device pixels.
    const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    runs.append({item.text(), painter()->combinedTransform().mapRect(box), item.font().pointSizeF()});
  }
  Type type() const override { return User; }

  QList<GlyphRun> runs;
};

class RecordingDevice : public QPaintDevice {
public:
  RecordingDevice(const QSizeF &mm, double dpi) : m_mm(mm), m_dpi(dpi) {}
  QPaintEngine *paintEngine() const override { return &m_engine; }
  QList<GlyphRun> &runs() { return m_engine.runs; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth:
      // Millimetres become pixels through inches, e.g. a 210 mm wide page at 96 dpi is 210 / 25.4
      // * 96 = 793.7, rounded to 794 pixels.
      return int(std::lround(m_mm.width() / mmPerInch * m_dpi));
    case PdmHeight:
      return int(std::lround(m_mm.height() / mmPerInch * m_dpi));
    case PdmWidthMM:
      return int(std::lround(m_mm.width()));
    case PdmHeightMM:
      return int(std::lround(m_mm.height()));
    case PdmNumColors:
      return 1 << 24;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return int(std::lround(m_dpi));
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    default:
      return 0;
    }
  }

private:
  QSizeF m_mm;
  double m_dpi;
  // Mutable because paintEngine() is const yet must hand out a writable engine that collects the
  // runs.
  mutable RecordingEngine m_engine;
};

QString squeezed(QString s) {
  // Newlines, spaces and U+2028 line separators are dropped, so a text wrapped into several runs,
  // or with spaces lost at a break, still compares equal to its laid-out form.
  s.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).remove(QChar(0x2028));
  return s;
}

QString shortText(const QString &s) {
  QString t = s;
  t.replace(QLatin1Char('\n'), QLatin1Char('/'));
  // Newlines show as '/', and anything over 40 characters is cut to 40 plus an ellipsis to keep
  // messages short.
  return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

QString rectText(const QRectF &r) {
  return QStringLiteral("(%1,%2 %3x%4)")
      .arg(r.left(), 0, 'f', 1)
      .arg(r.top(), 0, 'f', 1)
      .arg(r.width(), 0, 'f', 1)
      .arg(r.height(), 0, 'f', 1);
}

} // namespace

QStringList cutTexts(const QList<PreparedPage> &pages, double dotsPerInch) {
  QStringList out;
  // Dots per millimetre turn the layout's millimetre rects into device pixels, e.g. 96 dpi gives
  // about 3.78, so a 50 mm cell is about 189 pixels wide.
  const double dpm = dotsPerInch / mmPerInch;
  // Rounding of the device's pixels.
  constexpr double slack = 1.0;
  // Painting shrinks a text only by what a device's own glyph metrics add;
  // a text the layout gave too small a box shows much smaller than laid out.
  constexpr double leastScale = 0.9;
  for (const PreparedPage &page : pages) {
    RecordingDevice device(page.size, dotsPerInch);
    {
      QPainter painter(&device);
      paintPreparedPage(painter, page);
    }
    const QList<GlyphRun> &runs = device.runs();
    // next is shared by all texts of the page, so each text takes the runs that follow the
    // previous text's runs.
    qsizetype next = 0;
    const QString where = QStringLiteral("page %1 at %2 dpi: ").arg(page.number).arg(dotsPerInch);
    for (const PlacedText &t : page.texts) {
      const QString want = squeezed(t.text);
      // A text that squeezes to nothing draws no matched runs and takes none.
      if (want.isEmpty())
        continue;
      const QRectF cell(t.rect.left() * dpm, t.rect.top() * dpm, t.rect.width() * dpm, t.rect.height() * dpm);
      const QRectF allowed = cell.adjusted(-slack, -slack, slack, slack);
      QString drawn;
      // Runs are taken until their text is as long as the wanted text; a run that overshoots makes
      // drawn differ from want and ends the check below.
      while (next < runs.size() && drawn.size() < want.size()) {
        const GlyphRun &run = runs[next++];
        drawn += squeezed(run.text);
        if (!allowed.contains(run.box))
          out << where + QStringLiteral("\"%1\" of \"%2\" drawn at %3, outside its box %4")
                             .arg(shortText(run.text), shortText(t.text), rectText(run.box), rectText(cell));
        // With a text laid out in 10 points the limit is 9, so a run drawn in 8.5 points is
        // reported.
        if (run.pointSize < t.font.pointSizeF() * leastScale)
          out << where + QStringLiteral("\"%1\" of \"%2\" drawn in %3 points, laid out in %4: its box is too small")
                             .arg(shortText(run.text), shortText(t.text))
                             .arg(run.pointSize, 0, 'f', 1)
                             .arg(t.font.pointSizeF(), 0, 'f', 1);
      }
      if (drawn != want) {
        out << where + QStringLiteral("\"%1\" drawn as \"%2\"").arg(shortText(t.text), shortText(drawn));
        // Messages already gathered for earlier texts and pages are returned with this one.
        return out; // the runs no longer line up with the texts
      }
    }
  }
  return out;
}

QStringList cutTexts(const QList<PreparedPage> &pages) {
  QStringList out;
  // Each resolution is checked on its own, so one stopping at a mismatch does not keep the others
  // from reporting.
  for (double dpi : {96.0, 100.0, 1200.0})
    out << cutTexts(pages, dpi);
  return out;
}

} // namespace printcheck
