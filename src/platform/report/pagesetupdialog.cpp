/*
 * Edits a PageSetup in a dialog: a paper list with a last 自定义 entry, width and height fields,
 * portrait or landscape, and four margins. setSetup fills the fields and setup() reads them back.
 * Choosing a paper writes its size into the fields, and typing a size picks the matching paper or
 * 自定义. The m_filling flag stops these two handlers from setting off each other, and stops both
 * during setSetup.
 */
#include "platform/report/pagesetupdialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Builds a millimetre field with one decimal, range 0 to max, and an object name so it can be
// found by name.
QDoubleSpinBox *millimetres(QWidget *parent, double max, const QString &name) {
  auto *s = new QDoubleSpinBox(parent);
  s->setObjectName(name);
  s->setDecimals(1);
  s->setRange(0, max);
  s->setSuffix(QStringLiteral(" mm"));
  return s;
}

// The tolerance is half of the one decimal shown. For example, 210.04 matches 210 but 210.1 does
// not, so a typed 215.9 matches Letter.
bool near(double a, double b) { return std::fabs(a - b) < 0.05; }

} // namespace

// Built once. Sizes are upright width and height in millimetres. List order is the combo's index
// order, so index papers().size() is 自定义.
const QList<PageSetupDialog::Paper> &PageSetupDialog::papers() {
  static const QList<Paper> list = {
      {QStringLiteral("A4"), 210, 297},
      {QStringLiteral("A5"), 148, 210},
      {QStringLiteral("A3"), 297, 420},
      {QStringLiteral("B5"), 176, 250},
      {QStringLiteral("Letter"), 215.9, 279.4},
      {QStringLiteral("241×280 (连续纸)"), 241, 280},
      {QStringLiteral("241×140 (二等分)"), 241, 140},
      {QStringLiteral("241×93 (三等分)"), 241, 93},
  };
  return list;
}

PageSetupDialog::PageSetupDialog(const PageSetup &setup, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PageSetupDialog"));
  setWindowTitle(QStringLiteral("页面设置"));

  auto *paperBox = new QGroupBox(QStringLiteral("纸张"), this);
  auto *paperForm = new QFormLayout(paperBox);
  m_paper = new QComboBox(paperBox);
  m_paper->setObjectName(QStringLiteral("paper"));
  for (const Paper &p : papers())
    m_paper->addItem(p.name);
  m_paper->addItem(QStringLiteral("自定义"));
  m_width = millimetres(paperBox, 2000, QStringLiteral("paperWidth"));
  m_height = millimetres(paperBox, 2000, QStringLiteral("paperHeight"));
  // Raises the helper's minimum of 0, so a paper is never narrower or shorter than 20 mm.
  m_width->setMinimum(20);
  m_height->setMinimum(20);
  paperForm->addRow(QStringLiteral("纸张大小"), m_paper);
  paperForm->addRow(QStringLiteral("宽度"), m_width);
  paperForm->addRow(QStringLiteral("高度"), m_height);

  auto *orientationBox = new QGroupBox(QStringLiteral("方向"), this);
  auto *orientationLayout = new QHBoxLayout(orientationBox);
  m_orientation = new QButtonGroup(this);
  auto *portrait = new QRadioButton(QStringLiteral("纵向"), orientationBox);
  portrait->setObjectName(QStringLiteral("portrait"));
  auto *landscape = new QRadioButton(QStringLiteral("横向"), orientationBox);
  landscape->setObjectName(QStringLiteral("landscape"));
  // Id 0 is portrait and id 1 is landscape. Both setSetup and setup() rely on these ids.
  m_orientation->addButton(portrait, 0);
  m_orientation->addButton(landscape, 1);
  orientationLayout->addWidget(portrait);
  orientationLayout->addWidget(landscape);

  auto *marginBox = new QGroupBox(QStringLiteral("页边距"), this);
  auto *marginForm = new QFormLayout(marginBox);
  m_top = millimetres(marginBox, 200, QStringLiteral("marginTop"));
  m_bottom = millimetres(marginBox, 200, QStringLiteral("marginBottom"));
  m_left = millimetres(marginBox, 200, QStringLiteral("marginLeft"));
  m_right = millimetres(marginBox, 200, QStringLiteral("marginRight"));
  marginForm->addRow(QStringLiteral("上"), m_top);
  marginForm->addRow(QStringLiteral("下"), m_bottom);
  marginForm->addRow(QStringLiteral("左"), m_left);
  marginForm->addRow(QStringLiteral("右"), m_right);

  // Form rows label their fields; make those labels the fields' buddies.
  for (QFormLayout *form : {paperForm, marginForm})
    for (int r = 0; r < form->rowCount(); ++r)
      if (auto *label = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)->widget()))
        label->setBuddy(form->itemAt(r, QFormLayout::FieldRole)->widget());

  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(paperBox);
  layout->addWidget(orientationBox);
  layout->addWidget(marginBox);
  layout->addWidget(buttons);

  // Connected before setSetup fills the fields; m_filling keeps them from reacting to that fill.
  connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
  connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
  connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
  setSetup(setup);
}

void PageSetupDialog::setSetup(const PageSetup &s) {
  m_filling = true;
  m_width->setValue(s.paperWidth);
  m_height->setValue(s.paperHeight);
  // Starts at 自定义; any paper whose upright size matches replaces it. The size is stored upright,
  // so a landscape A4 still shows as A4.
  int index = int(papers().size()); // 自定义
  for (int i = 0; i < papers().size(); ++i)
    if (near(papers()[i].width, s.paperWidth) && near(papers()[i].height, s.paperHeight))
      index = i;
  m_paper->setCurrentIndex(index);
  m_orientation->button(s.landscape ? 1 : 0)->setChecked(true);
  m_top->setValue(s.margins.top());
  m_bottom->setValue(s.margins.bottom());
  m_left->setValue(s.margins.left());
  m_right->setValue(s.margins.right());
  m_filling = false;
}

PageSetup PageSetupDialog::setup() const {
  PageSetup s;
  s.paperWidth = m_width->value();
  s.paperHeight = m_height->value();
  s.landscape = m_orientation->checkedId() == 1;
  // QMarginsF takes left, top, right, bottom, not the order of the fields.
  s.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
  return s;
}

void PageSetupDialog::paperChosen(int index) {
  // Also skips -1, which the combo sends when it has no current item.
  if (m_filling || index < 0 || index >= papers().size())
    return; // 自定义 keeps the size typed
  // Without the flag, setting the width first would run sizeEdited with the old height, see a size
  // that matches no paper and switch the combo to 自定义 midway.
  m_filling = true;
  m_width->setValue(papers()[index].width);
  m_height->setValue(papers()[index].height);
  m_filling = false;
}

void PageSetupDialog::sizeEdited() {
  if (m_filling)
    return;
  // A size typed by hand is a paper of its own unless it is a known one.
  int index = int(papers().size());
  // For example, 148×210 picks A5 (index 1), while 148×211 picks 自定义.
  for (int i = 0; i < papers().size(); ++i)
    if (near(papers()[i].width, m_width->value()) && near(papers()[i].height, m_height->value()))
      index = i;
  // Keeps paperChosen from writing the chosen paper's size back over the typed fields.
  m_filling = true;
  m_paper->setCurrentIndex(index);
  m_filling = false;
}
