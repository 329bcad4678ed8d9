/*
 * A dialog that edits a Report's template on a graphics scene. Bands are stacked down the sheet at
 * 96 dpi, each as a captioned rectangle, with its memos drawn as boxes that can be moved and
 * resized. Clicking a scene item selects a band or memo and fills the side panels, and panel edits
 * are written back to the template through the designer's setters. A finished drag is queued to
 * memoItemReleased, which snaps the box to half millimetres and may move the memo into another
 * band. The m_filling flag stops signals raised while code fills panels or selection from counting
 * as edits. The template text and refused reason captured at construction let the dialog restore
 * the report when it closes without saving.
 */
#include "platform/report/reportdesigner.h"

#include "platform/keptaside.h"
#include "platform/messages.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/screenfit.h"
#include "platform/widgets/teardown.h"
#include "ui_ReportDesigner.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
constexpr double captionHeight = 16; // pixels above each band for its name
constexpr double bandGap = 8;        // pixels between a band and the next caption
constexpr double grip = 6;           // pixels of the resize corner of a memo
// After a drag, memo places and sizes land on multiples of this many millimetres.
constexpr double snapMm = 0.5;

// Rounds to the nearest multiple of snapMm. For example, 12.3 mm / 0.5 = 24.6, which rounds to 25
// and gives 12.5 mm; std::round takes halves away from zero, so 12.25 also becomes 12.5.
double snap(double mm) { return std::round(mm / snapMm) * snapMm; }

// The combo boxes list the types in this order, so a combo index is an index into this array:
// index 3 is MasterData.
const BandType allBandTypes[] = {BandType::ReportTitle,  BandType::PageHeader,   BandType::ColumnHeader,
                                 BandType::MasterData,   BandType::DetailHeader, BandType::DetailData,
                                 BandType::DetailFooter, BandType::MasterFooter, BandType::Summary,
                                 BandType::PageFooter};

// The entries of the field list's variables group; double-clicking one inserts it with an empty
// link name.
const QStringList &variableNames() {
  static const QStringList names = {QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Line#"),
                                    QStringLiteral("Date"), QStringLiteral("Time")};
  return names;
}

// The double-click handler compares a parent item's text with this caption to tell a variable from
// a link's field.
const QString variablesCaption = QStringLiteral("系统变量");

} // namespace

// ------------------------------------------------------------ scene items

class DesignerBandItem : public QGraphicsRectItem {
public:
  // Z 0 keeps bands under memo items, which sit at 1, or 2 when selected.
  DesignerBandItem(ReportDesigner *designer, ReportBand *band, const QRectF &rect)
      : QGraphicsRectItem(rect), m_designer(designer), m_band(band) {
    setZValue(0);
  }
  ReportBand *band() const { return m_band; }

  // The current band is read on each paint, so a selection change shows after m_scene->update()
  // without rebuilding items; the cosmetic pen stays one pixel wide at any view zoom.
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    const bool current = m_designer->currentBand() == m_band;
    painter->fillRect(rect(), current ? QColor(232, 240, 255) : QColor(250, 250, 250));
    QPen pen(current ? QColor(60, 110, 200) : QColor(160, 160, 160));
    pen.setStyle(Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawRect(rect());
  }

protected:
  // A press on a band's empty area makes it the current band and drops the memo selection;
  // accepting the event keeps it from reaching items below.
  void mousePressEvent(QGraphicsSceneMouseEvent *event) override {
    m_designer->selectBand(m_band);
    event->accept();
  }

private:
  ReportDesigner *m_designer;
  ReportBand *m_band;
};

// A memo's box on the sheet. The item's position is the memo's top-left in scene pixels and its
// rect starts at 0,0, so rect().size() is the memo's size. Moving and resizing change only the
// item; the memo changes on release.
class DesignerMemoItem : public QGraphicsRectItem {
public:
  DesignerMemoItem(ReportDesigner *designer, ReportMemo *memo) : m_designer(designer), m_memo(memo) {
    setFlags(ItemIsMovable | ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(1);
    // This position is relative to the scene's top; rebuildScene calls sync with the band's top
    // right after.
    sync(0);
  }
  ReportMemo *memo() const { return m_memo; }

  // Places the item where its memo is, the band's top at bandTop.
  void sync(double bandTop) {
    // s converts millimetres to pixels, about 3.78, so a 20 mm wide memo is about 75.6 px. Sizes
    // of at least one pixel keep a memo of zero size visible and clickable.
    const double s = ReportDesigner::scale();
    setPos(m_memo->rect.left() * s, bandTop + m_memo->rect.top() * s);
    setRect(0, 0, std::max(1.0, m_memo->rect.width() * s), std::max(1.0, m_memo->rect.height() * s));
    setToolTip(m_memo->name);
    update();
  }

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    const QRectF r = rect();
    // Hidden memos are greyed; both fills are partly transparent so the band shows through.
    painter->fillRect(r, m_memo->visible ? QColor(255, 255, 255, 220) : QColor(235, 235, 235, 220));
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    painter->setPen(pen);
    const int f = m_memo->frame;
    if (f & FrameLeft)
      painter->drawLine(r.topLeft(), r.bottomLeft());
    if (f & FrameTop)
      painter->drawLine(r.topLeft(), r.topRight());
    if (f & FrameRight)
      painter->drawLine(r.topRight(), r.bottomRight());
    if (f & FrameBottom)
      painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Unframed sides still get a dotted outline so the box stays visible; only a memo framed on
    // all four sides skips it.
    if (f != FrameAll) {
      QPen dotted(QColor(170, 170, 170));
      dotted.setStyle(Qt::DotLine);
      dotted.setCosmetic(true);
      painter->setPen(dotted);
      painter->drawRect(r);
    }
    QFont font = m_memo->font();
    // Points to pixels on the design sheet's 96 dpi.
    font.setPixelSize(std::max(1, int(std::lround(m_memo->fontSize * ReportDesigner::scale() * mmPerInch / 72))));
    painter->setFont(font);
    painter->setPen(Qt::black);
    int flags = int(m_memo->alignment);
    if (m_memo->wordWrap)
      flags |= Qt::TextWordWrap;
    // The clip is set inside save/restore, so the selection outline drawn afterwards is not
    // clipped.
    painter->save();
    painter->setClipRect(r);
    QString text = m_memo->text;
    // Both carriage-return forms become "\n", so the three line-break forms all break lines in the
    // drawing.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The text is inset 2 pixels left and right and 1 pixel top and bottom from the box edge.
    painter->drawText(r.adjusted(2, 1, -2, -1), flags, text);
    painter->restore();
    // The grip square drawn here is grip pixels on a side, the same area inGrip tests.
    if (isSelected()) {
      QPen sel(QColor(30, 90, 220));
      sel.setCosmetic(true);
      sel.setWidth(2);
      painter->setPen(sel);
      painter->drawRect(r);
      painter->fillRect(QRectF(r.right() - grip, r.bottom() - grip, grip, grip), QColor(30, 90, 220));
    }
  }

protected:
  // The point is in item coordinates; the grip is the last 6 pixels at the right and at the bottom
  // of the box.
  bool inGrip(const QPointF &p) const { return p.x() >= rect().right() - grip && p.y() >= rect().bottom() - grip; }

  void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override {
    setCursor(inGrip(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
  }

  void mousePressEvent(QGraphicsSceneMouseEvent *event) override {
    // Whether the press resizes is decided once, at the press; otherwise the base handler lets
    // ItemIsMovable drag the item.
    m_resizing = inGrip(event->pos());
    m_designer->selectMemo(m_memo);
    QGraphicsRectItem::mousePressEvent(event);
  }

  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override {
    if (m_resizing) {
      const double s = ReportDesigner::scale();
      // The bottom-right corner follows the pointer, down to one millimetre (s pixels) each way;
      // returning without the base handler keeps the item in place meanwhile.
      setRect(0, 0, std::max(s, event->pos().x()), std::max(s, event->pos().y()));
      return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override {
    // The base handler runs first so the move and selection of this press are finished.
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_resizing = false;
    // The scene is rebuilt after the change: leave this item's handler first.
    const QRectF r(pos(), rect().size());
    // r is the box in scene pixels. The QPointer drops the queued call if the designer is gone,
    // and memoItemReleased checks through bandOf that the memo still belongs to a band.
    QPointer<ReportDesigner> d = m_designer;
    ReportMemo *memo = m_memo;
    QMetaObject::invokeMethod(
        m_designer, [d, memo, r] { if (d) d->memoItemReleased(memo, r); }, Qt::QueuedConnection);
  }

private:
  ReportDesigner *m_designer;
  ReportMemo *m_memo;
  bool m_resizing = false;
};

// --------------------------------------------------------------- designer

QString ReportDesigner::bandTypeCaption(BandType type) {
  // These captions label the type combos and the band captions on the sheet.
  switch (type) {
  case BandType::ReportTitle: return QStringLiteral("报表标题");
  case BandType::PageHeader: return QStringLiteral("页头");
  case BandType::ColumnHeader: return QStringLiteral("栏头");
  case BandType::MasterData: return QStringLiteral("主项数据");
  case BandType::DetailHeader: return QStringLiteral("明细头");
  case BandType::DetailData: return QStringLiteral("明细数据");
  case BandType::DetailFooter: return QStringLiteral("明细尾");
  case BandType::MasterFooter: return QStringLiteral("主项尾");
  case BandType::Summary: return QStringLiteral("报表合计");
  case BandType::PageFooter: return QStringLiteral("页脚");
  }
  return QString();
}

// Pixels per millimetre at 96 dpi: 96 / 25.4 ≈ 3.78.
double ReportDesigner::scale() { return 96.0 / mmPerInch; }

ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReportDesigner>()), m_report(report), m_original(report.templateText()),
      m_originalRefused(report.refusedReason()) {
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  buildUi();
  // The link combo is filled before fillPanels so the current band's link can be found in it.
  fillFieldList();
  if (!m_report.bands().empty())
    m_band = m_report.bands().front().get();
  rebuildScene();
  fillPanels();
  updateTitle();
  updateNote();
  resizeWithinScreen(this, QSize(1200, 800));
}

// The scene clears its items and selection while the dialog's children go.
ReportDesigner::~ReportDesigner() { disconnectChildren(this); }

void ReportDesigner::updateTitle() {
  // The title shows only the file's name, a marker when the default template stands in for a
  // refused file, and a star while there are unsaved changes.
  const QString file = m_report.fileName().isEmpty() ? QStringLiteral("未命名") : QFileInfo(m_report.fileName()).fileName();
  const QString shown = m_report.refusedReason().isEmpty() ? QString() : QStringLiteral("（程序自带的默认模板）");
  setWindowTitle(QStringLiteral("报表设计 - ") + file + shown + (m_modified ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::updateNote() {
  const QString file = QDir::toNativeSeparators(m_report.fileName());
  QString note;
  bool canOpen = false;
  // With a refused file, the note explains why it could not be read and shows the button that
  // opens it. With the user's own file opened for editing, the note shows the print fault until
  // the fault is gone. With neither, the note is empty and the bar is hidden.
  if (!m_report.refusedReason().isEmpty()) {
    note = QStringLiteral("这里显示的是程序自带的默认模板，不是您的文件“%1”，因为它无法读取：%2。"
                          "打印也使用默认模板，您的文件保留原样。要改正您的文件，请点“打开我的文件”；"
                          "保存默认模板时，您的文件会先改名保留。")
               .arg(file, m_report.refusedReason());
    canOpen = true;
  } else if (m_ownFile) {
    const QString fault = m_report.printFault();
    if (!fault.isEmpty())
      note = QStringLiteral("正在编辑您的文件“%1”。打印仍使用程序自带的默认模板，直到它改正并保存：%2。")
                 .arg(file, fault);
  }
  ui->refusedNote->setText(note);
  ui->openOwnFile->setVisible(canOpen);
  ui->refusedBar->setVisible(!note.isEmpty());
}

// isVisibleTo(this) judges the bar relative to the dialog, so the note is given even before the
// dialog is shown.
QString ReportDesigner::note() const { return ui->refusedBar->isVisibleTo(this) ? ui->refusedNote->text() : QString(); }

void ReportDesigner::buildUi() {
  ui->setupUi(this);
  // A combo box cannot be placed in a toolbar in the form: it goes in here.
  ui->designerToolBar->insertWidget(ui->actAddBand, ui->newBandTypeLabel);
  ui->designerToolBar->insertWidget(ui->actAddBand, ui->newBandType);
  // The item data hold the type as an int, which findData and currentData turn back into a
  // BandType.
  for (BandType t : allBandTypes) {
    ui->newBandType->addItem(bandTypeCaption(t), int(t));
    ui->bandType->addItem(bandTypeCaption(t), int(t));
  }
  ui->newBandType->setCurrentIndex(3);
  // The item data are Qt alignment flags; applyMemoPanel ORs one horizontal flag with one vertical
  // flag.
  ui->memoHAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
  ui->memoHAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
  ui->memoHAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
  ui->memoVAlign->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
  ui->memoVAlign->addItem(QStringLiteral("居中"), int(Qt::AlignVCenter));
  ui->memoVAlign->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
  ui->designerSplitter->setSizes({220, 680, 300});

  m_scene = new QGraphicsScene(this);
  ui->designSheet->setScene(m_scene);
  connect(m_scene, &QGraphicsScene::selectionChanged, this, &ReportDesigner::sceneSelectionChanged);
  connect(ui->fieldList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    // Top-level items are link or variable groups and insert nothing; a child of the variables
    // group inserts with an empty link name.
    if (!item->parent())
      return;
    const QString parent = item->parent()->text(0);
    insertField(parent == variablesCaption ? QString() : parent, item->text(0));
  });
  connectActions();
  connectBandPanel();
  connectMemoPanel();
}

void ReportDesigner::connectActions() {
  ui->actSave->setShortcut(QKeySequence::Save);
  ui->actDeleteMemo->setShortcut(QKeySequence::Delete);
  connect(ui->actSave, &QAction::triggered, this, [this] { save(); });
  connect(ui->actPreview, &QAction::triggered, this, [this] { preview(); });
  connect(ui->actPageSetup, &QAction::triggered, this, [this] { pageSetup(); });
  // The new band becomes the current band.
  connect(ui->actAddBand, &QAction::triggered, this,
          [this] { selectBand(addBand(BandType(ui->newBandType->currentData().toInt()))); });
  connect(ui->actDeleteBand, &QAction::triggered, this, [this] { deleteBand(m_band); });
  // The band moves one position up or down in bands().
  connect(ui->actBandUp, &QAction::triggered, this, [this] { moveBand(m_band, -1); });
  connect(ui->actBandDown, &QAction::triggered, this, [this] { moveBand(m_band, 1); });
  connect(ui->actAddMemo, &QAction::triggered, this, [this] {
    if (m_band)
      selectMemo(addMemo(m_band));
  });
  connect(ui->actDeleteMemo, &QAction::triggered, this, [this] {
    if (m_memo)
      deleteMemo(m_memo);
  });
  // Closing goes through reject(), which asks about unsaved changes.
  connect(ui->actClose, &QAction::triggered, this, [this] { reject(); });
  connect(ui->openOwnFile, &QPushButton::clicked, this, [this] { openOwnFile(); });
}

void ReportDesigner::connectBandPanel() {
  // editingFinished also fires when focus leaves the box. An empty or unchanged name just refills
  // the panel. Names must differ from every band and memo name, compared without regard to case,
  // so "Band1" clashes with a memo named "band1".
  connect(ui->bandName, &QLineEdit::editingFinished, this, [this] {
    if (m_filling || !m_band)
      return;
    const QString name = ui->bandName->text().trimmed();
    if (name.isEmpty() || name == m_band->name())
      return fillPanels();
    if (m_report.findBand(name) || m_report.findMemo(name)) {
      msg::info(this, QStringLiteral("已有名为“%1”的对象。").arg(name));
      return fillPanels();
    }
    m_band->setName(name);
    changed();
    rebuildScene();
  });
  connect(ui->bandType, &QComboBox::activated, this, [this] {
    if (!m_filling && m_band)
      setBandType(m_band, BandType(ui->bandType->currentData().toInt()));
  });
  // valueChanged also fires when fillPanels sets the value; the m_filling test keeps that from
  // counting as an edit.
  connect(ui->bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!m_filling && m_band)
      setBandHeight(m_band, v);
  });
  connect(ui->bandLink, &QComboBox::activated, this, [this] {
    if (!m_filling && m_band)
      setBandDataLink(m_band, ui->bandLink->currentData().toString());
  });
}

void ReportDesigner::connectMemoPanel() {
  connect(ui->memoName, &QLineEdit::editingFinished, this, [this] {
    if (m_filling || !m_memo)
      return;
    const QString name = ui->memoName->text().trimmed();
    // When renameMemo refuses an empty or taken name, the panel is refilled with the memo's real
    // name.
    if (name != m_memo->name && !renameMemo(m_memo, name)) {
      msg::info(this, name.isEmpty() ? QStringLiteral("名称不能为空。") : QStringLiteral("已有名为“%1”的对象。").arg(name));
      fillPanels();
    }
  });
  // Each change in the text box is written to the memo at once.
  connect(ui->memoText, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_filling && m_memo)
      setMemoText(m_memo, ui->memoText->toPlainText());
  });
  // Each of these controls rereads the whole memo panel through applyMemoPanel.
  for (QDoubleSpinBox *s : {ui->memoLeft, ui->memoTop, ui->memoWidth, ui->memoHeight, ui->memoFontSize, ui->frameWidth})
    connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyMemoPanel);
  for (QCheckBox *c : {ui->memoBold, ui->memoItalic, ui->memoUnderline, ui->frameLeft, ui->frameTop, ui->frameRight,
                       ui->frameBottom, ui->memoWrap, ui->memoVisible})
    connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyMemoPanel);
  // The font family changes only here; the size and style come from the memo as it is.
  connect(ui->memoFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
    if (!m_filling && m_memo)
      setMemoFont(m_memo, font.family(), m_memo->fontSize, m_memo->bold, m_memo->italic, m_memo->underline);
  });
  connect(ui->memoHAlign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyMemoPanel);
  connect(ui->memoVAlign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyMemoPanel);
  connect(ui->memoFormat, &QLineEdit::editingFinished, this, &ReportDesigner::applyMemoPanel);
}

void ReportDesigner::fillFieldList() {
  ui->fieldList->clear();
  // There is one top item per data link, with its fields as children, followed by the variables
  // group.
  for (const QString &link : fieldListLinks()) {
    auto *top = new QTreeWidgetItem(ui->fieldList, {link});
    for (const QString &f : fieldListFields(link))
      new QTreeWidgetItem(top, {f});
  }
  auto *vars = new QTreeWidgetItem(ui->fieldList, {variablesCaption});
  for (const QString &v : variableNames())
    new QTreeWidgetItem(vars, {v});
  ui->fieldList->expandAll();

  ui->bandLink->clear();
  // The first entry has empty data, which matches a band whose dataLink() is empty.
  ui->bandLink->addItem(QStringLiteral("（无）"), QString());
  for (const QString &link : fieldListLinks())
    ui->bandLink->addItem(link, link);
}

QStringList ReportDesigner::fieldListLinks() const {
  QStringList out;
  for (const ReportDataLink *l : m_report.dataLinks())
    out << l->name();
  return out;
}

QStringList ReportDesigner::fieldListFields(const QString &link) const {
  const ReportDataLink *l = m_report.dataLink(link);
  return l ? l->fieldNames() : QStringList();
}

// ---------------------------------------------------------------- drawing

void ReportDesigner::rebuildScene() {
  // Clearing and reselecting items raise selectionChanged; m_filling keeps sceneSelectionChanged
  // from dropping m_memo meanwhile.
  const bool wasFilling = m_filling;
  m_filling = true;
  m_scene->clear();
  m_bandTops.clear();
  const double s = scale();
  const double width = m_report.pageSetup().printableRect().width() * s;
  double y = 0;
  // Bands stack as caption, band, gap. For bands of 10 and 20 mm, the first caption is at 0 and
  // the first band top at 16, 37.8 px high. The next caption is then at 61.8 and its band top at
  // 77.8. m_bandTops records each band's top for sync and bandAtSceneY.
  for (const auto &b : m_report.bands()) {
    QString caption = QStringLiteral("%1：%2").arg(b->name(), bandTypeCaption(b->type()));
    if (!b->dataLink().isEmpty())
      caption += QStringLiteral("（%1）").arg(b->dataLink());
    auto *text = m_scene->addSimpleText(caption);
    text->setPos(0, y);
    y += captionHeight;
    const double h = b->height() * s;
    m_scene->addItem(new DesignerBandItem(this, b.get(), QRectF(0, y, width, h)));
    m_bandTops.insert(b.get(), y);
    for (const auto &m : b->memos()) {
      auto *item = new DesignerMemoItem(this, m.get());
      item->sync(y);
      m_scene->addItem(item);
      // The current memo is selected again and raised, so its grip stays in reach after a rebuild.
      if (m.get() == m_memo) {
        item->setSelected(true);
        item->setZValue(2);
      }
    }
    y += h + bandGap;
  }
  // The scene spans at least the printable width plus margins and the full stacked height, so a
  // template without bands still shows a sheet.
  m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-10, -10, 40, 40).united(QRectF(-10, -10, width + 50, y + 20)));
  m_filling = wasFilling;
}

// Re-places only this memo's items at its band's recorded top; a memo in no band is ignored.
void ReportDesigner::updateMemoItem(ReportMemo *memo) {
  ReportBand *band = m_report.bandOf(memo);
  if (!band)
    return;
  for (QGraphicsItem *i : m_scene->items())
    if (auto *item = dynamic_cast<DesignerMemoItem *>(i); item && item->memo() == memo)
      item->sync(m_bandTops.value(band));
}

ReportBand *ReportDesigner::bandAtSceneY(double y, double *bandTop) const {
  ReportBand *found = nullptr;
  double best = 0;
  for (const auto &b : m_report.bands()) {
    const double top = m_bandTops.value(b.get());
    // A band owns the space from its caption down to the next caption.
    if (y >= top - captionHeight && (!found || top > best)) {
      found = b.get();
      best = top;
    }
  }
  // A point above every caption falls back to the first band; with no bands, bandTop gets 0 and
  // the result is nullptr.
  if (!found && !m_report.bands().empty()) {
    found = m_report.bands().front().get();
    best = m_bandTops.value(found);
  }
  if (bandTop)
    *bandTop = best;
  return found;
}

// --------------------------------------------------------------- selection

void ReportDesigner::selectBand(ReportBand *band) {
  // Selecting a band drops the memo selection; the scene update repaints the band highlight.
  m_band = band;
  m_memo = nullptr;
  const bool wasFilling = m_filling;
  m_filling = true;
  m_scene->clearSelection();
  m_filling = wasFilling;
  m_scene->update();
  fillPanels();
}

void ReportDesigner::selectMemo(ReportMemo *memo) {
  m_memo = memo;
  // The memo's band becomes current; a null memo keeps the current band.
  if (memo)
    m_band = m_report.bandOf(memo);
  const bool wasFilling = m_filling;
  m_filling = true;
  for (QGraphicsItem *i : m_scene->items())
    if (auto *item = dynamic_cast<DesignerMemoItem *>(i)) {
      item->setSelected(item->memo() == memo);
      item->setZValue(item->memo() == memo ? 2 : 1); // the selected memo's corner stays in reach
    }
  m_filling = wasFilling;
  m_scene->update();
  fillPanels();
}

void ReportDesigner::sceneSelectionChanged() {
  // Selection changes made by the code itself are ignored. The first selected memo item wins; a
  // selection with no memo item drops the memo but keeps the band.
  if (m_filling)
    return;
  const QList<QGraphicsItem *> selected = m_scene->selectedItems();
  for (QGraphicsItem *i : selected)
    if (auto *item = dynamic_cast<DesignerMemoItem *>(i)) {
      if (item->memo() != m_memo)
        selectMemo(item->memo());
      return;
    }
  if (m_memo) {
    m_memo = nullptr;
    fillPanels();
  }
}

void ReportDesigner::fillPanels() {
  // Restoring the earlier flag, rather than clearing it, keeps a nested call from ending an outer
  // caller's guard early.
  const bool wasFilling = m_filling;
  m_filling = true;
  ui->bandBox->setEnabled(m_band != nullptr);
  if (m_band) {
    ui->bandName->setText(m_band->name());
    ui->bandType->setCurrentIndex(ui->bandType->findData(int(m_band->type())));
    ui->bandHeight->setValue(m_band->height());
    int link = ui->bandLink->findData(m_band->dataLink());
    if (link < 0) {
      // A link the template names that this report does not have (yet).
      ui->bandLink->addItem(m_band->dataLink(), m_band->dataLink());
      link = ui->bandLink->count() - 1;
    }
    ui->bandLink->setCurrentIndex(link);
  }
  ui->memoBox->setEnabled(m_memo != nullptr);
  if (m_memo) {
    const ReportMemo &m = *m_memo;
    ui->memoName->setText(m.name);
    // The box is rewritten only when its text differs, so refilling while it already holds the
    // memo's text keeps its cursor and undo history.
    if (ui->memoText->toPlainText() != m.text) {
      ui->memoText->setPlainText(m.text);
      ui->memoText->moveCursor(QTextCursor::End); // fields double-clicked in go after the text
    }
    ui->memoLeft->setValue(m.rect.left());
    ui->memoTop->setValue(m.rect.top());
    ui->memoWidth->setValue(m.rect.width());
    ui->memoHeight->setValue(m.rect.height());
    ui->memoFont->setCurrentFont(QFont(m.fontFamily));
    ui->memoFontSize->setValue(m.fontSize);
    ui->memoBold->setChecked(m.bold);
    ui->memoItalic->setChecked(m.italic);
    ui->memoUnderline->setChecked(m.underline);
    ui->frameLeft->setChecked(m.frame & FrameLeft);
    ui->frameTop->setChecked(m.frame & FrameTop);
    ui->frameRight->setChecked(m.frame & FrameRight);
    ui->frameBottom->setChecked(m.frame & FrameBottom);
    ui->frameWidth->setValue(m.frameWidth);
    // AlignHCenter maps to index 1, AlignRight to 2 and anything else to 0 (left), the order the
    // items were added in; the vertical combo follows the same pattern.
    ui->memoHAlign->setCurrentIndex(m.alignment & Qt::AlignHCenter ? 1 : m.alignment & Qt::AlignRight ? 2 : 0);
    ui->memoVAlign->setCurrentIndex(m.alignment & Qt::AlignVCenter ? 1 : m.alignment & Qt::AlignBottom ? 2 : 0);
    ui->memoWrap->setChecked(m.wordWrap);
    ui->memoVisible->setChecked(m.visible);
    ui->memoFormat->setText(m.displayFormat);
  } else {
    ui->memoName->clear();
    ui->memoText->clear();
  }
  m_filling = wasFilling;
}

void ReportDesigner::applyMemoPanel() {
  if (m_filling || !m_memo)
    return;
  ReportMemo *m = m_memo;
  // Every panel value is written through its setter in one pass.
  m_filling = true; // the setters below must not refill the panel being read
  // The spin boxes hold millimetres, relative to the left margin and the band's top.
  setMemoGeometry(m, QRectF(ui->memoLeft->value(), ui->memoTop->value(), ui->memoWidth->value(), ui->memoHeight->value()));
  // The family changes only when picked in the font box (which lists only
  // the families this machine has).
  setMemoFont(m, m->fontFamily, ui->memoFontSize->value(), ui->memoBold->isChecked(), ui->memoItalic->isChecked(),
              ui->memoUnderline->isChecked());
  int frame = FrameNone;
  if (ui->frameLeft->isChecked())
    frame |= FrameLeft;
  if (ui->frameTop->isChecked())
    frame |= FrameTop;
  if (ui->frameRight->isChecked())
    frame |= FrameRight;
  if (ui->frameBottom->isChecked())
    frame |= FrameBottom;
  setMemoFrame(m, frame, ui->frameWidth->value());
  setMemoAlignment(m, Qt::Alignment(ui->memoHAlign->currentData().toInt() | ui->memoVAlign->currentData().toInt()));
  setMemoWordWrap(m, ui->memoWrap->isChecked());
  setMemoVisible(m, ui->memoVisible->isChecked());
  setMemoFormat(m, ui->memoFormat->text().trimmed());
  m_filling = false;
}

// Each edit marks the template modified. When the user's own file is open, the note is redone to
// show whether the edit cleared the print fault.
void ReportDesigner::changed() {
  m_modified = true;
  updateTitle();
  if (m_ownFile)
    updateNote(); // what still keeps the file from printing
}

void ReportDesigner::memoItemReleased(ReportMemo *memo, const QRectF &sceneRect) {
  // The scene rect is turned back into snapped millimetres, measured from the top of the band that
  // holds the box's centre. For example, left 75 px gives 19.84 mm, snapped to 20.0. Top 100 px
  // with band top 77.8 gives 22.2 / 3.78 = 5.87 mm, snapped to 6.0.
  ReportBand *from = m_report.bandOf(memo);
  if (!from)
    return; // deleted meanwhile
  const double s = scale();
  double bandTop = 0;
  ReportBand *to = bandAtSceneY(sceneRect.center().y(), &bandTop);
  const QRectF mm(snap(sceneRect.left() / s), snap((sceneRect.top() - bandTop) / s), snap(sceneRect.width() / s),
                  snap(sceneRect.height() / s));
  if (to && to != from) {
    // The memo moves to the new band first, at the snapped top-left; its size is then applied,
    // keeping the position the memo has after the move.
    moveMemoToBand(memo, to, mm.topLeft());
    setMemoGeometry(memo, QRectF(memo->rect.topLeft(), mm.size()));
  } else {
    setMemoGeometry(memo, mm);
    updateMemoItem(memo); // snapped, and kept inside the band at its top and left
  }
  // Selecting the memo again reselects its item and refills the panel with the stored values.
  selectMemo(memo);
}

// ------------------------------------------------------------------- file

bool ReportDesigner::save() {
  const QString path = m_report.fileName();
  // A template without a file name cannot be saved; the user is told so.
  if (path.isEmpty()) {
    msg::info(this, QStringLiteral("报表模板没有文件名，无法保存。"));
    return false;
  }
  QString kept;
  // Only when the default template stands in for a user's file that still exists is that file
  // renamed aside. The kept name is chosen before asking so the user can be told it.
  if (!m_report.refusedReason().isEmpty() && QFileInfo::exists(path)) {
    // The user's file goes aside first, under a name they are given now.
    kept = keptaside::freeName(path);
    if (!msg::question(this, QStringLiteral("您的文件“%1”无法读取：%2。\n这里显示的是程序自带的默认模板。\n"
                                            "保存时，您的文件会先改名保留为“%3”，再把这个模板保存为“%4”。\n"
                                            "是否保存？")
                                 .arg(QDir::toNativeSeparators(path), m_report.refusedReason(),
                                      QDir::toNativeSeparators(kept), QFileInfo(path).fileName())))
      return false;
  }
  if (!(kept.isEmpty() ? m_report.save() : m_report.saveOverRefused(kept))) {
    msg::info(this, QStringLiteral("保存报表模板失败：%1").arg(m_report.errorString()));
    return false;
  }
  // The saved text becomes the new baseline, so a later revert returns to what was saved; the
  // refused reason is cleared because the file is now the template's own.
  m_original = m_report.templateText();
  m_originalRefused.clear();
  m_modified = false;
  updateTitle();
  updateNote();
  if (!kept.isEmpty())
    msg::info(this, QStringLiteral("报表模板已保存。您原来的文件已改名保留为“%1”。").arg(QDir::toNativeSeparators(kept)));
  return true;
}

bool ReportDesigner::openOwnFile() {
  // This applies only while a refused file is shown as the default template; it discards unsaved
  // edits after asking.
  if (m_report.refusedReason().isEmpty())
    return false;
  if (m_modified && !msg::question(this, QStringLiteral("打开您的文件会放弃对默认模板的修改。是否继续？")))
    return false;
  const QString path = m_report.fileName();
  // A failed load leaves the template in memory unchanged; m_original still holds the default, so
  // revert() can return to it.
  if (!m_report.loadForEditing(path)) {
    msg::info(this, QStringLiteral("无法打开您的文件“%1”：%2\n文件保留原样。")
                        .arg(QDir::toNativeSeparators(path), m_report.errorString()));
    return false;
  }
  // m_ownFile makes updateNote and reject() check printFault(), because this file may hold what a
  // print refuses.
  m_ownFile = true;
  m_modified = false;
  m_memo = nullptr;
  m_band = m_report.bands().empty() ? nullptr : m_report.bands().front().get();
  rebuildScene();
  fillPanels();
  updateTitle();
  updateNote();
  return true;
}

void ReportDesigner::revert() {
  // Restores the baseline text and refused reason; the result of setTemplateText is not checked.
  m_report.setTemplateText(m_original);
  m_report.setRefusedReason(m_originalRefused);
  m_modified = false;
}

void ReportDesigner::preview() {
  msg::guarded(this, [this] { m_report.showPreview(this); });
}

bool ReportDesigner::pageSetup() {
  PageSetup setup = m_report.pageSetup();
  // Cancelling or leaving the setup unchanged does not mark the template modified. A change
  // rebuilds the scene because band width follows the printable width.
  if (!reportwindows::editPageSetup(setup, this) || setup == m_report.pageSetup())
    return false;
  m_report.setPageSetup(setup);
  changed();
  rebuildScene();
  return true;
}

void ReportDesigner::reject() {
  if (m_modified) {
    // Yes saves and keeps the dialog open if the save fails. No restores the baseline. Any other
    // answer keeps the dialog open.
    switch (msg::questionCancel(this, QStringLiteral("报表模板已修改，是否保存？"))) {
    case msg::Answer::Yes:
      if (!save())
        return;
      break;
    case msg::Answer::No:
      // Not saved: the report prints with the template as it was.
      revert();
      break;
    default:
      return;
    }
  }
  // The user's file opened as it is, beyond what a print reads: the report
  // keeps the template that prints.
  if (m_ownFile && !m_report.printFault().isEmpty())
    revert();
  // Pointers into the template are cleared before the dialog closes.
  m_band = nullptr;
  m_memo = nullptr;
  QDialog::reject();
}
