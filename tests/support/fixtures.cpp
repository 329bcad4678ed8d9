#include "fixtures.h"

#include "platform/dbconn.h"
#include "platform/programfolder.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <stdexcept>

TempProgramFolder::TempProgramFolder() {
  programfolder::setPath(m_dir.path());
  TFrmdataconn::destroy();
  // The name core's dbfile::dbPath() gives; seed::freshDatabase sets it again.
  TFrmdataconn::create()->setDatabasePath(programfolder::file(QStringLiteral("dbOffice.db")));
}

TempProgramFolder::~TempProgramFolder() { TFrmdataconn::destroy(); }

QString TempProgramFolder::path() const { return programfolder::path(); }

MessageRecorder::MessageRecorder() { msg::setSink(this); }
MessageRecorder::~MessageRecorder() { msg::setSink(nullptr); }

msg::Answer MessageRecorder::show(msg::Kind kind, QWidget *, const QString &caption, const QString &text) {
  m_messages.append({kind, caption, text});
  if (kind == msg::Kind::Question || kind == msg::Kind::QuestionCancel) {
    if (m_answers.empty())
      return msg::Answer::No;
    const msg::Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
  }
  return msg::Answer::Ok;
}

QStringList MessageRecorder::texts() const {
  QStringList t;
  for (const Message &m : m_messages)
    t << m.text;
  return t;
}

void failSetup(const QString &cause, const char *file, int line) {
  QTest::qFail(qPrintable(cause), file, line);
  throw std::runtime_error(cause.toStdString());
}

namespace seed {

qint64 insertRow(const QString &table, const QVariantMap &values) {
  QStringList cols, marks;
  QVariantList binds;
  for (auto it = values.begin(); it != values.end(); ++it) {
    cols << it.key();
    marks << QStringLiteral("?");
    binds << it.value();
  }
  QSqlQuery q = db::exec(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')), binds);
  return q.lastInsertId().toLongLong();
}

int count(const QString &table) { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

QString dump(const QString &table) {
  QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
  QStringList rows;
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i)
      cells << q.value(i).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char('\n'));
}

} // namespace seed
