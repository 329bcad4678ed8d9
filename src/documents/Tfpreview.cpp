/*
 * Implements the print holder: of() finds an owner's one holder by its object name among its
 * direct children, or makes it. The constructor builds the report with its two data links and
 * wires the report's page-start and before-print signals to the two handlers. preview() runs the
 * caller's setup and the layout under one long-work box, then shows the prepared report. At each
 * page start the number and date memos are filled and the partner link is filtered; before
 * printing, storePrintedNumber() writes djhtext into the printed rows that lack a number.
 */
#include "documents/Tfpreview.h"

#include "documents/side.h"
#include "platform/dbconn.h"
#include "platform/longwork.h"
#include "platform/messages.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/report/reporttemplates.h"

#include <QStringList>
#include <QWidget>

namespace {

// of() finds an existing holder only by this name, so the constructor must keep setting it.
const QString kObjectName = QStringLiteral("fpreview");
const QString kNumber = QStringLiteral("单据号");

// Lowercases the path before matching, so "XSDJ.chm" matches "xsdj.chm"; the names listed must
// therefore be lowercase.
bool fileNameContainsAny(const QString &path, const QStringList &names) {
  const QString t = path.toLower();
  for (const QString &n : names)
    if (t.contains(n))
      return true;
  return false;
}

const QStringList &documentTemplates() {
  static const QStringList names = {QStringLiteral("cgdj.chm"), QStringLiteral("cgthdj.chm"), QStringLiteral("xsdj.chm"),
                                    QStringLiteral("xsthdj.chm")};
  return names;
}

const QStringList &listTemplates() {
  static const QStringList names = {QStringLiteral("cgbb.chm"), QStringLiteral("cgthbb.chm"), QStringLiteral("xsbb.chm"),
                                    QStringLiteral("xsthbb.chm")};
  return names;
}

// 1 and 2 are the two document kinds of cgkind and xskind; 0 or any other value means no document.
bool isKind(int kind) { return kind == 1 || kind == 2; }

} // namespace

Tfpreview *Tfpreview::of(QObject *owner) {
  if (!owner)
    return nullptr;
  if (auto *p = owner->findChild<Tfpreview *>(kObjectName, Qt::FindDirectChildrenOnly))
    return p;
  return new Tfpreview(owner);
}

Tfpreview::Tfpreview(QObject *parent) : QObject(parent), m_report(new Report(this)) {
  setObjectName(kObjectName);
  m_rows = m_report->addDataLink(QStringLiteral("RMDBDataSet1"));
  m_partners = m_report->addDataLink(QStringLiteral("RMDBDataSet2"));
  connect(m_report, &Report::beginPage, this, &Tfpreview::RMReport1BeginPage);
  connect(m_report, &Report::beforePrint, this, &Tfpreview::RMReport1PrintReportEvent);
}

Tfpreview::~Tfpreview() = default;

bool Tfpreview::loadTemplate(const QString &fileName) { return reporttemplates::loadTemplate(*m_report, fileName); }

void Tfpreview::preview(QWidget *parent, const std::function<void()> &ready, bool isLong) {
  m_report->setLongWork(isLong);
  // The guard's destructor clears the long-work flag on every way out, including a cancel, a
  // failed prepare or an exception.
  struct Short {
    Report *r;
    ~Short() { r->setLongWork(false); }
  } shortAgain{m_report};
  {
    // The inner scope ends the work, closing its wait box, before the preview is shown.
    const LongWork::Run work(parent, isLong, QString(), true);
    if (ready)
      ready();
    if (work.cancelled() || !m_report->prepareLong(parent))
      return;
  }
  m_report->showPrepared(parent);
}

void Tfpreview::design(QWidget *parent) { m_report->design(parent); }

bool Tfpreview::isDocumentTemplate() const { return fileNameContainsAny(m_report->fileName(), documentTemplates()); }

bool Tfpreview::hasNumberMemo() const {
  return m_report->findMemo(QStringLiteral("MMDJH")) || m_report->findMemo(QStringLiteral("MDJH")) ||
         m_report->findMemo(QStringLiteral("mcaption1"));
}

void Tfpreview::RMReport1BeginPage(int pageNumber) {
  Q_UNUSED(pageNumber);
  const bool document = isDocumentTemplate();
  QString n;
  if (document && (isKind(xskind) || isKind(cgkind)) && m_rows->hasField(kNumber) && hasNumberMemo()) {
    n = m_rows->value(kNumber).toString();
    // A row still without a number, such as a new document, shows the number this print would
    // store.
    if (n.isEmpty())
      n = djhtext;
    // The number is data of the rows; captiontext is memo text already.
    const bool mmdjh = m_report->setMemoData(QStringLiteral("MMDJH"), QStringLiteral("单据号:") + n);
    const bool mdjh = m_report->setMemoData(QStringLiteral("MDJH"), QStringLiteral("单据号:") + n);
    // mcaption1 is rewritten only when the template has neither MMDJH nor MDJH.
    if (!mmdjh && !mdjh)
      m_report->setMemoText(QStringLiteral("mcaption1"), captiontext + report::literalText(QStringLiteral(" 单据号:") + n));
  }
  // The date is cut from the number's characters: n = "XS240315001" gives "开单日期:24年03月15日". With n
  // empty, for a template that is not a document kind, only the bare words remain.
  if (document)
    m_report->setMemoData(QStringLiteral("KDRQ"), QStringLiteral("开单日期:") + n.mid(2, 2) + QStringLiteral("年") +
                                                       n.mid(4, 2) + QStringLiteral("月") + n.mid(6, 2) +
                                                       QStringLiteral("日"));

  // The partner block of a document or list print shows the printed
  // partner; the filter stays until the next print sets another.
  if (document || fileNameContainsAny(m_report->fileName(), listTemplates())) {
    QString field;
    if (isKind(xskind) && m_rows->hasField(QStringLiteral("客户")))
      field = QStringLiteral("客户");
    else if (isKind(cgkind) && m_rows->hasField(QStringLiteral("供货商")))
      field = QStringLiteral("供货商");
    // With no matching column, the filter from the previous print stays as it was.
    if (!field.isEmpty())
      m_partners->setValueFilter(QStringLiteral("peocode"), m_rows->value(field).toString());
  }
}

void Tfpreview::RMReport1PrintReportEvent() {
  // A failure is shown as a message box with no parent, since the signal cannot return it.
  msg::guarded(nullptr, [this] { storePrintedNumber(); });
}

void Tfpreview::storePrintedNumber() {
  if (!m_rows->hasField(kNumber) || !hasNumberMemo())
    return;
  // Only document rows come from a table the number belongs in; list and
  // statistics prints never store one.
  QString table;
  if (isKind(xskind))
    table = sideColumns(Side::Sales).table;
  else if (isKind(cgkind))
    table = sideColumns(Side::Purchase).table;
  if (table.isEmpty() || !isDocumentTemplate() || djhtext.isEmpty() || !m_rows->hasField(QStringLiteral("id")))
    return;

  // The condition keeps any number a row already has in the table, even one stored after the rows
  // were read.
  const QString sql =
      QStringLiteral("UPDATE %1 SET 单据号 = ? WHERE ID = ? AND (单据号 IS NULL OR 单据号 = '')").arg(table);
  db::Transaction tx;
  const int rows = m_rows->rowCount();
  for (int r = 0; r < rows; ++r) {
    if (!m_rows->value(r, kNumber).toString().isEmpty())
      continue;
    db::exec(sql, {djhtext, m_rows->value(r, QStringLiteral("id"))});
  }
  // An exception from exec leaves this commit unreached.
  tx.commit();
  if (rows > 0)
    m_rows->setCurrentRow(rows - 1);
}
