#include "platform/report/reportdesigner.h"

#include "platform/messages.h"
#include "platform/report/reportwindows.h"
#include "platform/widgets/teardown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
constexpr double captionHeight = 16; // pixels above each band for its name
constexpr double bandGap = 8;        // pixels between a band and the next caption
constexpr double grip = 6;           // pixels of the resize corner of a memo
constexpr double snapMm = 0.5;

double snap(double mm) { return std::round(mm / snapMm) * snapMm; }

const BandType allBandTypes[] = {BandType::ReportTitle,  BandType::PageHeader,   BandType::ColumnHeader,
                                 BandType::MasterData,   BandType::DetailHeader, BandType::DetailData,
                                 BandType::DetailFooter, BandType::MasterFooter, BandType::Summary,
                                 BandType::PageFooter};

const QStringList &variableNames() {
  static const QStringList names = {QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Line#"),
                                    QStringLiteral("Date"), QStringLiteral("Time")};
  return names;
}

const QString variablesCaption = QStringLiteral("系统变量");

} // namespace

// ------------------------------------------------------------ scene items

class DesignerBandItem : public QGraphicsRectItem {
public:
  DesignerBandItem(ReportDesigner *designer, ReportBand *band, const QRectF &rect)
      : QGraphicsRectItem(rect), m_designer(designer), m_band(band) {
    setZValue(0);
  }
  ReportBand *band() const { return m_band; }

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
  void mousePressEvent(QGraphicsSceneMouseEvent *event) override {
    m_designer->selectBand(m_band);
    event->accept();
  }

private:
  ReportDesigner *m_designer;
  ReportBand *m_band;
};

class DesignerMemoItem : public QGraphicsRectItem {
public:
  DesignerMemoItem(ReportDesigner *designer, ReportMemo *memo) : m_designer(designer), m_memo(memo) {
    setFlags(ItemIsMovable | ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(1);
    sync(0);
  }
  ReportMemo *memo() const { return m_memo; }

  // Places the item where its memo is, the band's top at bandTop.
  void sync(double bandTop) {
    const double s = ReportDesigner::scale();
    setPos(m_memo->rect.left() * s, bandTop + m_memo->rect.top() * s);
    setRect(0, 0, std::max(1.0, m_memo->rect.width() * s), std::max(1.0, m_memo->rect.height() * s));
    setToolTip(m_memo->name);
    update();
  }

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    const QRectF r = rect();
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
    painter->save();
    painter->setClipRect(r);
    QString text = m_memo->text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter->drawText(r.adjusted(2, 1, -2, -1), flags, text);
    painter->restore();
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
  bool inGrip(const QPointF &p) const { return p.x() >= rect().right() - grip && p.y() >= rect().bottom() - grip; }

  void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override {
    setCursor(inGrip(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
  }

  void mousePressEvent(QGraphicsSceneMouseEvent *event) override {
    m_resizing = inGrip(event->pos());
    m_designer->selectMemo(m_memo);
    QGraphicsRectItem::mousePressEvent(event);
  }

  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override {
    if (m_resizing) {
      const double s = ReportDesigner::scale();
      setRect(0, 0, std::max(s, event->pos().x()), std::max(s, event->pos().y()));
      return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override {
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_resizing = false;
    // The scene is rebuilt after the change: leave this item's handler first.
    const QRectF r(pos(), rect().size());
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

double ReportDesigner::scale() { return 96.0 / mmPerInch; }

ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_original(report.templateText()) {
  setObjectName(QStringLiteral("ReportDesigner"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  buildUi();
  fillFieldList();
  if (!m_report.bands().empty())
    m_band = m_report.bands().front().get();
  rebuildScene();
  fillPanels();
  updateTitle();
  resize(1200, 800);
}

// The scene clears its items and selection while the dialog's children go.
ReportDesigner::~ReportDesigner() { disconnectChildren(this); }

void ReportDesigner::updateTitle() {
  const QString file = m_report.fileName().isEmpty() ? QStringLiteral("未命名") : QFileInfo(m_report.fileName()).fileName();
  setWindowTitle(QStringLiteral("报表设计 - ") + file + (m_modified ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::buildUi() {
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("designerToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto action = [&](const QString &name, const QString &text, const QKeySequence &key, auto fn) {
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
      a->setShortcut(key);
    connect(a, &QAction::triggered, this, fn);
    bar->addAction(a);
    return a;
  };
  action(QStringLiteral("actSave"), QStringLiteral("保存"), QKeySequence::Save, [this] { save(); });
  action(QStringLiteral("actPreview"), QStringLiteral("预览"), QKeySequence(), [this] { preview(); });
  action(QStringLiteral("actPageSetup"), QStringLiteral("页面设置"), QKeySequence(), [this] { pageSetup(); });
  bar->addSeparator();
  m_newBandType = new QComboBox(bar);
  m_newBandType->setObjectName(QStringLiteral("newBandType"));
  m_newBandType->setAccessibleName(QStringLiteral("数据带类型"));
  for (BandType t : allBandTypes)
    m_newBandType->addItem(bandTypeCaption(t), int(t));
  m_newBandType->setCurrentIndex(3);
  bar->addWidget(m_newBandType);
  action(QStringLiteral("actAddBand"), QStringLiteral("添加数据带"), QKeySequence(),
         [this] { selectBand(addBand(BandType(m_newBandType->currentData().toInt()))); });
  action(QStringLiteral("actDeleteBand"), QStringLiteral("删除数据带"), QKeySequence(), [this] { deleteBand(m_band); });
  action(QStringLiteral("actBandUp"), QStringLiteral("上移"), QKeySequence(), [this] { moveBand(m_band, -1); });
  action(QStringLiteral("actBandDown"), QStringLiteral("下移"), QKeySequence(), [this] { moveBand(m_band, 1); });
  bar->addSeparator();
  action(QStringLiteral("actAddMemo"), QStringLiteral("添加文本框"), QKeySequence(), [this] {
    if (m_band)
      selectMemo(addMemo(m_band));
  });
  action(QStringLiteral("actDeleteMemo"), QStringLiteral("删除文本框"), QKeySequence::Delete, [this] {
    if (m_memo)
      deleteMemo(m_memo);
  });
  bar->addSeparator();
  action(QStringLiteral("actClose"), QStringLiteral("关闭"), QKeySequence(), [this] { reject(); });

  // Left: the fields of the data links.
  m_fields = new QTreeWidget(this);
  m_fields->setObjectName(QStringLiteral("fieldList"));
  m_fields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
  connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (!item->parent())
      return;
    const QString parent = item->parent()->text(0);
    insertField(parent == variablesCaption ? QString() : parent, item->text(0));
  });

  // Middle: the design sheet.
  m_scene = new QGraphicsScene(this);
  m_view = new QGraphicsView(m_scene, this);
  m_view->setObjectName(QStringLiteral("designSheet"));
  m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_view->setBackgroundBrush(QColor(200, 200, 200));
  connect(m_scene, &QGraphicsScene::selectionChanged, this, &ReportDesigner::sceneSelectionChanged);

  // Right: the band and memo panels.
  auto *panel = new QWidget;
  auto *panelLayout = new QVBoxLayout(panel);
  auto labelled = [](QFormLayout *form, const QString &caption, QWidget *field) {
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
  };

  m_bandBox = new QGroupBox(QStringLiteral("数据带"), panel);
  auto *bandForm = new QFormLayout(m_bandBox);
  m_bandName = new QLineEdit(m_bandBox);
  m_bandName->setObjectName(QStringLiteral("bandName"));
  m_bandType = new QComboBox(m_bandBox);
  m_bandType->setObjectName(QStringLiteral("bandType"));
  for (BandType t : allBandTypes)
    m_bandType->addItem(bandTypeCaption(t), int(t));
  m_bandHeight = new QDoubleSpinBox(m_bandBox);
  m_bandHeight->setObjectName(QStringLiteral("bandHeight"));
  m_bandHeight->setRange(1, 1000);
  m_bandHeight->setDecimals(1);
  m_bandHeight->setSuffix(QStringLiteral(" mm"));
  m_bandLink = new QComboBox(m_bandBox);
  m_bandLink->setObjectName(QStringLiteral("bandLink"));
  labelled(bandForm, QStringLiteral("名称"), m_bandName);
  labelled(bandForm, QStringLiteral("类型"), m_bandType);
  labelled(bandForm, QStringLiteral("高度"), m_bandHeight);
  labelled(bandForm, QStringLiteral("数据连接"), m_bandLink);
  panelLayout->addWidget(m_bandBox);

  m_memoBox = new QGroupBox(QStringLiteral("文本框"), panel);
  auto *memoForm = new QFormLayout(m_memoBox);
  m_memoName = new QLineEdit(m_memoBox);
  m_memoName->setObjectName(QStringLiteral("memoName"));
  m_memoText = new QPlainTextEdit(m_memoBox);
  m_memoText->setObjectName(QStringLiteral("memoText"));
  m_memoText->setMinimumHeight(70);
  auto mm = [&](const QString &name, double min) {
    auto *s = new QDoubleSpinBox(m_memoBox);
    s->setObjectName(name);
    s->setRange(min, 2000);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    return s;
  };
  m_left = mm(QStringLiteral("memoLeft"), 0);
  m_top = mm(QStringLiteral("memoTop"), 0);
  m_width = mm(QStringLiteral("memoWidth"), 1);
  m_height = mm(QStringLiteral("memoHeight"), 1);
  m_fontFamily = new QFontComboBox(m_memoBox);
  m_fontFamily->setObjectName(QStringLiteral("memoFont"));
  m_fontSize = new QDoubleSpinBox(m_memoBox);
  m_fontSize->setObjectName(QStringLiteral("memoFontSize"));
  m_fontSize->setRange(4, 96);
  m_fontSize->setDecimals(1);
  m_bold = new QCheckBox(QStringLiteral("粗体"), m_memoBox);
  m_bold->setObjectName(QStringLiteral("memoBold"));
  m_italic = new QCheckBox(QStringLiteral("斜体"), m_memoBox);
  m_italic->setObjectName(QStringLiteral("memoItalic"));
  m_underline = new QCheckBox(QStringLiteral("下划线"), m_memoBox);
  m_underline->setObjectName(QStringLiteral("memoUnderline"));
  m_frameLeft = new QCheckBox(QStringLiteral("左"), m_memoBox);
  m_frameLeft->setObjectName(QStringLiteral("frameLeft"));
  m_frameTop = new QCheckBox(QStringLiteral("上"), m_memoBox);
  m_frameTop->setObjectName(QStringLiteral("frameTop"));
  m_frameRight = new QCheckBox(QStringLiteral("右"), m_memoBox);
  m_frameRight->setObjectName(QStringLiteral("frameRight"));
  m_frameBottom = new QCheckBox(QStringLiteral("下"), m_memoBox);
  m_frameBottom->setObjectName(QStringLiteral("frameBottom"));
  m_frameWidth = new QDoubleSpinBox(m_memoBox);
  m_frameWidth->setObjectName(QStringLiteral("frameWidth"));
  m_frameWidth->setRange(0.1, 10);
  m_frameWidth->setDecimals(1);
  m_frameWidth->setSingleStep(0.5);
  m_hAlign = new QComboBox(m_memoBox);
  m_hAlign->setObjectName(QStringLiteral("memoHAlign"));
  m_hAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
  m_hAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
  m_hAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
  m_vAlign = new QComboBox(m_memoBox);
  m_vAlign->setObjectName(QStringLiteral("memoVAlign"));
  m_vAlign->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
  m_vAlign->addItem(QStringLiteral("居中"), int(Qt::AlignVCenter));
  m_vAlign->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
  m_wrap = new QCheckBox(QStringLiteral("自动换行"), m_memoBox);
  m_wrap->setObjectName(QStringLiteral("memoWrap"));
  m_visible = new QCheckBox(QStringLiteral("可见"), m_memoBox);
  m_visible->setObjectName(QStringLiteral("memoVisible"));
  m_format = new QLineEdit(m_memoBox);
  m_format->setObjectName(QStringLiteral("memoFormat"));
  m_format->setPlaceholderText(QStringLiteral("#0.##"));

  labelled(memoForm, QStringLiteral("名称"), m_memoName);
  labelled(memoForm, QStringLiteral("内容"), m_memoText);
  labelled(memoForm, QStringLiteral("左"), m_left);
  labelled(memoForm, QStringLiteral("上"), m_top);
  labelled(memoForm, QStringLiteral("宽"), m_width);
  labelled(memoForm, QStringLiteral("高"), m_height);
  labelled(memoForm, QStringLiteral("字体"), m_fontFamily);
  labelled(memoForm, QStringLiteral("字号"), m_fontSize);
  auto *styles = new QWidget(m_memoBox);
  auto *stylesLayout = new QHBoxLayout(styles);
  stylesLayout->setContentsMargins(0, 0, 0, 0);
  stylesLayout->addWidget(m_bold);
  stylesLayout->addWidget(m_italic);
  stylesLayout->addWidget(m_underline);
  memoForm->addRow(QString(), styles);
  auto *frames = new QWidget(m_memoBox);
  auto *framesLayout = new QHBoxLayout(frames);
  framesLayout->setContentsMargins(0, 0, 0, 0);
  auto *frameLabel = new QLabel(QStringLiteral("边框"));
  frameLabel->setBuddy(m_frameLeft);
  for (QCheckBox *c : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom})
    framesLayout->addWidget(c);
  memoForm->addRow(frameLabel, frames);
  labelled(memoForm, QStringLiteral("边框线宽"), m_frameWidth);
  labelled(memoForm, QStringLiteral("水平对齐"), m_hAlign);
  labelled(memoForm, QStringLiteral("垂直对齐"), m_vAlign);
  auto *flags = new QWidget(m_memoBox);
  auto *flagsLayout = new QHBoxLayout(flags);
  flagsLayout->setContentsMargins(0, 0, 0, 0);
  flagsLayout->addWidget(m_wrap);
  flagsLayout->addWidget(m_visible);
  memoForm->addRow(QString(), flags);
  labelled(memoForm, QStringLiteral("数字格式"), m_format);
  panelLayout->addWidget(m_memoBox);
  panelLayout->addStretch(1);

  auto *panelScroll = new QScrollArea(this);
  panelScroll->setWidget(panel);
  panelScroll->setWidgetResizable(true);
  panelScroll->setMinimumWidth(300);

  auto *split = new QSplitter(this);
  split->addWidget(m_fields);
  split->addWidget(m_view);
  split->addWidget(panelScroll);
  split->setStretchFactor(1, 1);
  split->setSizes({220, 680, 300});

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(split, 1);

  // Band panel edits.
  connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
    if (m_filling || !m_band)
      return;
    const QString name = m_bandName->text().trimmed();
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
  connect(m_bandType, &QComboBox::activated, this, [this] {
    if (!m_filling && m_band)
      setBandType(m_band, BandType(m_bandType->currentData().toInt()));
  });
  connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!m_filling && m_band)
      setBandHeight(m_band, v);
  });
  connect(m_bandLink, &QComboBox::activated, this, [this] {
    if (!m_filling && m_band)
      setBandDataLink(m_band, m_bandLink->currentData().toString());
  });

  // Memo panel edits.
  connect(m_memoName, &QLineEdit::editingFinished, this, [this] {
    if (m_filling || !m_memo)
      return;
    const QString name = m_memoName->text().trimmed();
    if (name != m_memo->name && !renameMemo(m_memo, name)) {
      msg::info(this, name.isEmpty() ? QStringLiteral("名称不能为空。") : QStringLiteral("已有名为“%1”的对象。").arg(name));
      fillPanels();
    }
  });
  connect(m_memoText, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_filling && m_memo)
      setMemoText(m_memo, m_memoText->toPlainText());
  });
  for (QDoubleSpinBox *s : {m_left, m_top, m_width, m_height, m_fontSize, m_frameWidth})
    connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyMemoPanel);
  for (QCheckBox *c : {m_bold, m_italic, m_underline, m_frameLeft, m_frameTop, m_frameRight, m_frameBottom, m_wrap, m_visible})
    connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyMemoPanel);
  connect(m_fontFamily, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
    if (!m_filling && m_memo)
      setMemoFont(m_memo, font.family(), m_memo->fontSize, m_memo->bold, m_memo->italic, m_memo->underline);
  });
  connect(m_hAlign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyMemoPanel);
  connect(m_vAlign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyMemoPanel);
  connect(m_format, &QLineEdit::editingFinished, this, &ReportDesigner::applyMemoPanel);
}

void ReportDesigner::fillFieldList() {
  m_fields->clear();
  for (const QString &link : fieldListLinks()) {
    auto *top = new QTreeWidgetItem(m_fields, {link});
    for (const QString &f : fieldListFields(link))
      new QTreeWidgetItem(top, {f});
  }
  auto *vars = new QTreeWidgetItem(m_fields, {variablesCaption});
  for (const QString &v : variableNames())
    new QTreeWidgetItem(vars, {v});
  m_fields->expandAll();

  m_bandLink->clear();
  m_bandLink->addItem(QStringLiteral("（无）"), QString());
  for (const QString &link : fieldListLinks())
    m_bandLink->addItem(link, link);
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
  const bool wasFilling = m_filling;
  m_filling = true;
  m_scene->clear();
  m_bandTops.clear();
  const double s = scale();
  const double width = m_report.pageSetup().printableRect().width() * s;
  double y = 0;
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
      if (m.get() == m_memo) {
        item->setSelected(true);
        item->setZValue(2);
      }
    }
    y += h + bandGap;
  }
  m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-10, -10, 40, 40).united(QRectF(-10, -10, width + 50, y + 20)));
  m_filling = wasFilling;
}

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
  const bool wasFilling = m_filling;
  m_filling = true;
  m_bandBox->setEnabled(m_band != nullptr);
  if (m_band) {
    m_bandName->setText(m_band->name());
    m_bandType->setCurrentIndex(m_bandType->findData(int(m_band->type())));
    m_bandHeight->setValue(m_band->height());
    int link = m_bandLink->findData(m_band->dataLink());
    if (link < 0) {
      // A link the template names that this report does not have (yet).
      m_bandLink->addItem(m_band->dataLink(), m_band->dataLink());
      link = m_bandLink->count() - 1;
    }
    m_bandLink->setCurrentIndex(link);
  }
  m_memoBox->setEnabled(m_memo != nullptr);
  if (m_memo) {
    const ReportMemo &m = *m_memo;
    m_memoName->setText(m.name);
    if (m_memoText->toPlainText() != m.text) {
      m_memoText->setPlainText(m.text);
      m_memoText->moveCursor(QTextCursor::End); // fields double-clicked in go after the text
    }
    m_left->setValue(m.rect.left());
    m_top->setValue(m.rect.top());
    m_width->setValue(m.rect.width());
    m_height->setValue(m.rect.height());
    m_fontFamily->setCurrentFont(QFont(m.fontFamily));
    m_fontSize->setValue(m.fontSize);
    m_bold->setChecked(m.bold);
    m_italic->setChecked(m.italic);
    m_underline->setChecked(m.underline);
    m_frameLeft->setChecked(m.frame & FrameLeft);
    m_frameTop->setChecked(m.frame & FrameTop);
    m_frameRight->setChecked(m.frame & FrameRight);
    m_frameBottom->setChecked(m.frame & FrameBottom);
    m_frameWidth->setValue(m.frameWidth);
    m_hAlign->setCurrentIndex(m.alignment & Qt::AlignHCenter ? 1 : m.alignment & Qt::AlignRight ? 2 : 0);
    m_vAlign->setCurrentIndex(m.alignment & Qt::AlignVCenter ? 1 : m.alignment & Qt::AlignBottom ? 2 : 0);
    m_wrap->setChecked(m.wordWrap);
    m_visible->setChecked(m.visible);
    m_format->setText(m.displayFormat);
  } else {
    m_memoName->clear();
    m_memoText->clear();
  }
  m_filling = wasFilling;
}

void ReportDesigner::applyMemoPanel() {
  if (m_filling || !m_memo)
    return;
  ReportMemo *m = m_memo;
  m_filling = true; // the setters below must not refill the panel being read
  setMemoGeometry(m, QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
  // The family changes only when picked in the font box (which lists only
  // the families this machine has).
  setMemoFont(m, m->fontFamily, m_fontSize->value(), m_bold->isChecked(), m_italic->isChecked(),
              m_underline->isChecked());
  int frame = FrameNone;
  if (m_frameLeft->isChecked())
    frame |= FrameLeft;
  if (m_frameTop->isChecked())
    frame |= FrameTop;
  if (m_frameRight->isChecked())
    frame |= FrameRight;
  if (m_frameBottom->isChecked())
    frame |= FrameBottom;
  setMemoFrame(m, frame, m_frameWidth->value());
  setMemoAlignment(m, Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt()));
  setMemoWordWrap(m, m_wrap->isChecked());
  setMemoVisible(m, m_visible->isChecked());
  setMemoFormat(m, m_format->text().trimmed());
  m_filling = false;
}

void ReportDesigner::changed() {
  m_modified = true;
  updateTitle();
}

void ReportDesigner::memoItemReleased(ReportMemo *memo, const QRectF &sceneRect) {
  ReportBand *from = m_report.bandOf(memo);
  if (!from)
    return; // deleted meanwhile
  const double s = scale();
  double bandTop = 0;
  ReportBand *to = bandAtSceneY(sceneRect.center().y(), &bandTop);
  const QRectF mm(snap(sceneRect.left() / s), snap((sceneRect.top() - bandTop) / s), snap(sceneRect.width() / s),
                  snap(sceneRect.height() / s));
  if (to && to != from) {
    moveMemoToBand(memo, to, mm.topLeft());
    setMemoGeometry(memo, QRectF(memo->rect.topLeft(), mm.size()));
  } else {
    setMemoGeometry(memo, mm);
    updateMemoItem(memo); // snapped, and kept inside the band at its top and left
  }
  selectMemo(memo);
}

// ------------------------------------------------------------------- file

bool ReportDesigner::save() {
  if (m_report.fileName().isEmpty()) {
    msg::info(this, QStringLiteral("报表模板没有文件名，无法保存。"));
    return false;
  }
  if (!m_report.save()) {
    msg::info(this, QStringLiteral("保存报表模板失败：%1").arg(m_report.errorString()));
    return false;
  }
  m_original = m_report.templateText();
  m_modified = false;
  updateTitle();
  return true;
}

void ReportDesigner::preview() {
  msg::guarded(this, [this] { m_report.showPreview(this); });
}

bool ReportDesigner::pageSetup() {
  PageSetup setup = m_report.pageSetup();
  if (!reportwindows::editPageSetup(setup, this) || setup == m_report.pageSetup())
    return false;
  m_report.setPageSetup(setup);
  changed();
  rebuildScene();
  return true;
}

void ReportDesigner::reject() {
  if (m_modified) {
    switch (msg::questionCancel(this, QStringLiteral("报表模板已修改，是否保存？"))) {
    case msg::Answer::Yes:
      if (!save())
        return;
      break;
    case msg::Answer::No:
      // Not saved: the report prints with the template as it was.
      m_report.setTemplateText(m_original);
      m_modified = false;
      break;
    default:
      return;
    }
  }
  m_band = nullptr;
  m_memo = nullptr;
  QDialog::reject();
}
