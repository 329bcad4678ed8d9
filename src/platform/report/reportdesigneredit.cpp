// The designer's editing of the report: bands and memos added, removed,
// moved and changed. Every change marks the report modified and redraws
// the scene; the scene items and the panels live in reportdesigner.cpp.
#include "platform/report/reportdesigner.h"
#include "ui_ReportDesigner.h"

// ------------------------------------------------------------------ bands

ReportBand *ReportDesigner::addBand(BandType type) {
  ReportBand *band = m_report.addBand(type);
  // Data bands start 6 mm high and every other type 10 mm. A new master band takes the first data
  // link of the field list and a detail band takes the second, when there are that many; otherwise
  // the link stays empty.
  band->setHeight(type == BandType::MasterData || type == BandType::DetailData ? 6 : 10);
  const QStringList links = fieldListLinks();
  if (type == BandType::MasterData && !links.isEmpty())
    band->setDataLink(links.value(0));
  else if (type == BandType::DetailData && links.size() > 1)
    band->setDataLink(links.value(1));
  // Keep the bands in the order the page shows them.
  const auto &bands = m_report.bands();
  // The new band is already in the list, so it is skipped. index ends one past the last other band
  // whose type value is at or below the new type's. Example: the other bands have types 0, 2, 2
  // and 5 and the new band has type 2. Then index is 3, after the two type-2 bands and ahead of
  // the type-5 band.
  int index = 0;
  for (int i = 0; i < int(bands.size()); ++i)
    if (bands[i].get() != band && int(bands[i]->type()) <= int(type))
      index = i + 1;
  m_report.moveBand(band, index);
  changed();
  rebuildScene();
  fillPanels();
  return band;
}

void ReportDesigner::deleteBand(ReportBand *band) {
  if (!band)
    return;
  // The selection is cleared before removeBand so that no pointer is left to the band or its
  // memos. The second test covers a current memo in this band when another band is current.
  if (m_band == band) {
    m_band = nullptr;
    m_memo = nullptr;
  }
  if (m_memo && m_report.bandOf(m_memo) == band)
    m_memo = nullptr;
  m_report.removeBand(band);
  changed();
  rebuildScene();
  fillPanels();
}

void ReportDesigner::moveBand(ReportBand *band, int delta) {
  if (!band)
    return;
  const auto &bands = m_report.bands();
  int index = 0;
  for (int i = 0; i < int(bands.size()); ++i)
    if (bands[i].get() == band)
      index = i;
  // The clamp turns moving the first band up, or the last band down, into a no-op. Example: index
  // 0 with delta -1 gives to 0, which returns without marking the template modified.
  const int to = std::clamp(index + delta, 0, int(bands.size()) - 1);
  if (to == index)
    return;
  m_report.moveBand(band, to);
  changed();
  rebuildScene();
}

void ReportDesigner::bandChanged(ReportBand *band) {
  changed();
  // The whole scene is rebuilt rather than one item, because a band's height shifts the top of
  // every band after it (m_bandTops).
  rebuildScene();
  if (band == m_band && !m_filling)
    fillPanels();
}

void ReportDesigner::setBandHeight(ReportBand *band, double mm) {
  // A change under 1e-9 mm counts as none, so writing back the same value does not mark the
  // template modified. Heights below 1 mm are raised to 1 mm; for example, 0.2 becomes 1.
  if (!band || std::fabs(band->height() - mm) < 1e-9)
    return;
  band->setHeight(std::max(1.0, mm));
  bandChanged(band);
}

void ReportDesigner::setBandDataLink(ReportBand *band, const QString &link) {
  if (!band || band->dataLink() == link)
    return;
  band->setDataLink(link);
  bandChanged(band);
}

void ReportDesigner::setBandType(ReportBand *band, BandType type) {
  if (!band || band->type() == type)
    return;
  band->setType(type);
  bandChanged(band);
}

// ------------------------------------------------------------------ memos

QString ReportDesigner::freeMemoName() const {
  // Counts up from Memo1 and returns the first name that neither a memo nor a band has. With Memo1
  // and Memo3 taken it returns Memo2.
  for (int i = 1;; ++i) {
    const QString n = QStringLiteral("Memo%1").arg(i);
    if (!m_report.findMemo(n) && !m_report.findBand(n))
      return n;
  }
}

ReportMemo *ReportDesigner::addMemo(ReportBand *band, const QRectF &rect, const QString &text) {
  if (!band)
    return nullptr;
  QRectF r = rect;
  // An empty rect gets a box 30 mm wide and 6 mm high, or the band's height when that is less. A 4
  // mm band gets a 30 x 4 box.
  if (r.isEmpty())
    r = QRectF(0, 0, 30, std::min(6.0, band->height()));
  ReportMemo *memo = band->addMemo(freeMemoName(), r, text);
  changed();
  rebuildScene();
  return memo;
}

void ReportDesigner::deleteMemo(ReportMemo *memo) {
  // A memo that bandOf finds in no band is left alone.
  ReportBand *band = m_report.bandOf(memo);
  if (!band)
    return;
  if (m_memo == memo)
    m_memo = nullptr;
  band->removeMemo(memo);
  changed();
  rebuildScene();
  fillPanels();
}

void ReportDesigner::memoChanged(ReportMemo *memo, bool redraw) {
  changed();
  // Only this memo's item is redrawn. Callers pass false after a rename or a display-format
  // change.
  if (redraw)
    updateMemoItem(memo);
  if (memo == m_memo && !m_filling)
    fillPanels();
}

void ReportDesigner::setMemoGeometry(ReportMemo *memo, const QRectF &rect) {
  if (!memo)
    return;
  // Example: (-3, 2, 0.5, 6) becomes (0, 2, 1, 6). The right and bottom edges are not limited
  // here.
  const QRectF r(std::max(0.0, rect.left()), std::max(0.0, rect.top()), std::max(1.0, rect.width()),
                 std::max(1.0, rect.height()));
  if (r == memo->rect)
    return;
  memo->rect = r;
  memoChanged(memo);
}

void ReportDesigner::moveMemoToBand(ReportMemo *memo, ReportBand *band, const QPointF &topLeft) {
  ReportBand *from = m_report.bandOf(memo);
  if (!from || !band)
    return;
  if (from != band) {
    // The memo leaves its old band and is inserted into the new one, which becomes the current
    // band.
    band->insertMemo(from->takeMemo(memo));
    m_band = band;
  }
  // Negative coordinates are clamped to 0; width and height are kept. The whole scene is rebuilt
  // because the memo now sits in another band.
  memo->rect.moveTopLeft(QPointF(std::max(0.0, topLeft.x()), std::max(0.0, topLeft.y())));
  changed();
  rebuildScene();
  if (!m_filling)
    fillPanels();
}

void ReportDesigner::setMemoText(ReportMemo *memo, const QString &text) {
  if (!memo || memo->text == text)
    return;
  memo->text = text;
  memoChanged(memo);
}

bool ReportDesigner::renameMemo(ReportMemo *memo, const QString &name) {
  const QString n = name.trimmed();
  if (!memo || n.isEmpty())
    return false;
  if (n == memo->name)
    return true;
  // findBand is checked too, because a memo may not take a band's name, just as freeMemoName
  // avoids band names. Renaming Memo1 to memo1 finds the memo itself, which is allowed.
  const ReportMemo *other = m_report.findMemo(n);
  if ((other && other != memo) || m_report.findBand(n))
    return false;
  memo->name = n;
  memoChanged(memo, false);
  return true;
}

void ReportDesigner::setMemoFont(ReportMemo *memo, const QString &family, double size, bool bold, bool italic,
                                 bool underline) {
  if (!memo)
    return;
  if (memo->fontFamily == family && memo->fontSize == size && memo->bold == bold && memo->italic == italic &&
      memo->underline == underline)
    return;
  memo->fontFamily = family;
  memo->fontSize = size;
  memo->bold = bold;
  memo->italic = italic;
  memo->underline = underline;
  memoChanged(memo);
}

void ReportDesigner::setMemoFrame(ReportMemo *memo, int frame, double width) {
  if (!memo || (memo->frame == frame && memo->frameWidth == width))
    return;
  // Bits outside FrameAll are dropped before the frame is stored.
  memo->frame = frame & FrameAll;
  memo->frameWidth = width;
  memoChanged(memo);
}

void ReportDesigner::setMemoAlignment(ReportMemo *memo, Qt::Alignment alignment) {
  if (!memo || memo->alignment == alignment)
    return;
  memo->alignment = alignment;
  memoChanged(memo);
}

void ReportDesigner::setMemoWordWrap(ReportMemo *memo, bool wrap) {
  if (!memo || memo->wordWrap == wrap)
    return;
  memo->wordWrap = wrap;
  memoChanged(memo);
}

void ReportDesigner::setMemoFormat(ReportMemo *memo, const QString &displayFormat) {
  if (!memo || memo->displayFormat == displayFormat)
    return;
  memo->displayFormat = displayFormat;
  memoChanged(memo, false);
}

void ReportDesigner::setMemoVisible(ReportMemo *memo, bool visible) {
  if (!memo || memo->visible == visible)
    return;
  memo->visible = visible;
  memoChanged(memo);
}

void ReportDesigner::insertField(const QString &link, const QString &field) {
  // Example: link RMDBDataSet1 and field 合计 give [RMDBDataSet1."合计"]; an empty link with field
  // Page# gives [Page#].
  const QString expr = link.isEmpty() ? QStringLiteral("[%1]").arg(field) : QStringLiteral("[%1.\"%2\"]").arg(link, field);
  if (m_memo) {
    ui->memoText->insertPlainText(expr); // the text box applies the change to the memo
    // setMemoText follows only when the text box's own handling has not already put its text into
    // the memo.
    if (m_memo->text != ui->memoText->toPlainText())
      setMemoText(m_memo, ui->memoText->toPlainText());
    return;
  }
  // With no memo selected, the expression becomes the text of a new default-sized memo in the
  // current band, and that memo is then selected. With no current band nothing happens.
  if (m_band)
    selectMemo(addMemo(m_band, QRectF(), expr));
}

