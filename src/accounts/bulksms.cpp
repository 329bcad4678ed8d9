/*
 * Database and text rules for the bulk SMS form. Ticks live in KhGHS.PeoDXTX, and ticked mobiles
 * gather into a Numbers pair of list and duplicates. A send is checked, split into comma-joined
 * batches, and handed batch by batch to SmsGateway. The gateway account lives in the first dxzc
 * row by ID, and stored texts in cydx.
 */
#include "accounts/bulksms.h"

#include "core/schema.h"
#include "platform/dbconn.h"
#include "platform/errors.h"
#include "platform/sms/smsgateway.h"

#include <QTime>

namespace bulksms {

QString recipientsSql() {
  // collectmobiles reads columns by position: 1 is the tick, 5 the mobile.
  return QStringLiteral("SELECT PeoId, PeoDXTX AS 选中, Peocode AS 供货商简称, PeoContPeoname AS 主联系人, "
                        "PeoTel AS 联系电话, Peomobil AS 手机, PeoCompanyname AS 公司名 FROM KhGHS "
                        "WHERE Peotype = ? ORDER BY PeoId DESC");
}

void clearTicks() { setAllTicked(false); }

// No WHERE: partners of every kind change.
void setAllTicked(bool ticked) { db::exec(QStringLiteral("UPDATE KhGHS SET PeoDXTX = ?"), {ticked ? 1 : 0}); }

bool setTicked(const QVariant &peoId, bool ticked) {
  // No affected row means no partner has that PeoId.
  return db::exec(QStringLiteral("UPDATE KhGHS SET PeoDXTX = ? WHERE PeoId = ?"), {ticked ? 1 : 0, peoId})
             .numRowsAffected() > 0;
}

namespace {

void append(QString &list, const QString &number) {
  // A comma goes only between numbers, so the first number has none.
  if (!list.isEmpty())
    list += QLatin1Char(',');
  list += number;
}

// Removes the number with one comma next to it; a list without the number
// is kept as it is (the user may have edited the memo by hand).
void remove(QString &list, const QString &number) {
  // Removing the first of "A,B" finds "A," at 0 and drops 12 characters for an 11-character
  // number, leaving "B"; the last is found as ",B".
  if (list == number) {
    list.clear();
    return;
  }
  int at = list.indexOf(number + QLatin1Char(','));
  if (at >= 0) {
    list.remove(at, number.size() + 1);
    return;
  }
  at = list.lastIndexOf(QLatin1Char(',') + number);
  if (at >= 0)
    list.remove(at, number.size() + 1);
}

} // namespace

void tickNumber(Numbers &n, const QString &mobile) {
  const QString number = mobile.trimmed();
  if (number.size() != 11)
    return;
  // A number already in the list goes to duplicates, so the list holds it once.
  append(n.list.contains(number) ? n.duplicates : n.list, number);
}

void untickNumber(Numbers &n, const QString &mobile) {
  const QString number = mobile.trimmed();
  if (number.size() != 11)
    return;
  // Duplicates are emptied first, so unticking one of two rows with the same number leaves it in
  // the list.
  remove(n.duplicates.contains(number) ? n.duplicates : n.list, number);
}

void collectmobiles(Numbers &n, const QString &kind) {
  QSqlQuery q = db::exec(recipientsSql(), {kind});
  while (db::next(q))
    if (q.value(1).toInt() == 0)
      tickNumber(n, q.value(5).toString());
}

int byteLength(const QString &text) {
  int bytes = 0;
  for (QChar c : text)
    bytes += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
  return bytes;
}

QString checkSend(const QString &content, const QString &signature, const QString &numbers) {
  if (content.isEmpty())
    return QStringLiteral("请输入要发送的短信内容!");
  if (signature.isEmpty())
    return QStringLiteral("请输入签名(公司名称)!");
  if (numbers.isEmpty())
    return QStringLiteral("请输入要发送短信的手机号!");
  // Content and signature together may take at most 998 bytes.
  if (byteLength(content) + byteLength(signature) > 998)
    return QStringLiteral("短信长度(内容+签名)不能超过500字!");
  return {};
}

QStringList batches(const QString &memoText, int batchSize) {
  QString text = memoText;
  // "1，2 3" becomes "1,2,3"; two blanks in a row leave an empty piece.
  text.replace(QStringLiteral("，"), QStringLiteral(",")).replace(QLatin1Char(' '), QLatin1Char(','));
  QStringList numbers = text.split(QLatin1Char(','));
  // Every piece is a number, empty ones included (the text counts as
  // ending with one more comma).
  QStringList out;
  // With 450 pieces and a batch size of 200, the batches hold 200, 200 and 50.
  for (int i = 0; i < numbers.size(); i += batchSize)
    out << numbers.mid(i, batchSize).join(QLatin1Char(','));
  return out;
}

QString messageText(const QString &content, const QString &signature) {
  return QStringLiteral("【") + signature.trimmed() + QStringLiteral("】") + content;
}

QString scheduleTime(const QDate &date, const QString &timeText) {
  // "08:30:00" becomes "083000" after the eight date digits.
  return date.toString(QStringLiteral("yyyyMMdd")) + QString(timeText).remove(QLatin1Char(':'));
}

int sendAll(SmsGateway &gateway, const QStringList &list, const SendOptions &o,
            const std::function<void(const QString &)> &log, const std::function<void()> &wait) {
  int rc = 0;
  const QString when = QStringLiteral(":定时发送时间") + o.date.toString(QStringLiteral("yyyy-MM-dd")) +
                       QLatin1Char(' ') + o.timeText;
  for (const QString &batch : list) {
    const QString numbers = batch.trimmed();
    // rc is overwritten for each batch, so only the last result is returned.
    rc = o.scheduled ? gateway.SendScheSMS(o.serial, numbers, o.content, scheduleTime(o.date, o.timeText))
                     : gateway.SendSMS(o.serial, numbers, o.content, QStringLiteral("5"));
    if (wait)
      wait();
    QString line;
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (o.scheduled)
      line = (rc == 1 ? QStringLiteral("发送成功 :  ") : QStringLiteral("发送失败 :  ")) + batch + QLatin1Char(' ') + when;
    else
      line = rc == 1 ? QStringLiteral("发送成功 :  ") + batch + QStringLiteral(" :  ") + now
                     : QStringLiteral("发送失败  : ") + batch + QStringLiteral(" : ") + now;
    if (log)
      log(line);
  }
  return rc;
}

Account loadAccount() {
  Account a;
  QSqlQuery q = db::exec(QStringLiteral("SELECT 序列号, 密码, 签名 FROM dxzc ORDER BY ID LIMIT 1"));
  if (db::next(q)) {
    a.serial = q.value(0).toString();
    a.password = q.value(1).toString();
    a.signature = q.value(2).toString();
  }
  return a;
}

void saveAccount(const QString &serial, const QString &password) {
  db::Transaction t;
  // The delete and insert commit together; the new row's signature starts empty.
  db::exec(QStringLiteral("DELETE FROM dxzc WHERE ID = (SELECT ID FROM dxzc ORDER BY ID LIMIT 1)"));
  db::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES (?, ?, '')"), {serial, password});
  t.commit();
}

void saveSignature(const QString &signature) {
  // An invalid result means dxzc has no row, so one is inserted that holds only the signature.
  const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM dxzc ORDER BY ID LIMIT 1"));
  if (id.isValid())
    db::exec(QStringLiteral("UPDATE dxzc SET 签名 = ? WHERE ID = ?"), {signature, id});
  else
    db::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('', '', ?)"), {signature});
}

QString storedTextRefusal(const QString &text) {
  return schema::lengthRefusal(QStringLiteral("cydx"), QStringLiteral("短信内容"), QStringLiteral("短信内容"), text);
}

namespace {
void checkSize(const QString &text) {
  // Throwing here keeps an oversized text from ever reaching the insert or update.
  if (const QString r = storedTextRefusal(text); !r.isEmpty())
    throw Error(r);
}
} // namespace

void addStoredText(const QString &text) {
  checkSize(text);
  db::exec(QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {text});
}

bool updateStoredText(const QVariant &id, const QString &text) {
  checkSize(text);
  return db::exec(QStringLiteral("UPDATE cydx SET 短信内容 = ? WHERE ID = ?"), {text, id}).numRowsAffected() > 0;
}

int deleteStoredTexts(const QVariantList &ids) {
  return db::execEach(QStringLiteral("DELETE FROM cydx WHERE ID = ?"), ids);
}

} // namespace bulksms
