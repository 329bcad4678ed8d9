// Rules of the bulk SMS form and the stored texts: the ticked recipients and
// their number lists, the send checks and batches, the gateway account row
// (dxzc) and the stored texts (cydx). No widgets here.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class SmsGateway;

namespace bulksms {

// The recipients of a partner kind ('1' customers, '2' suppliers, '3' other
// parties); binds the kind.
QString recipientsSql();

// Unticks every partner of every kind (clearsmsselection's database part).
void clearTicks();
void setAllTicked(bool ticked);
// False when the partner is no longer there.
bool setTicked(const QVariant &peoId, bool ticked);

// The number memo and the duplicates EDCF: a number ticked while already in
// the list goes to the duplicates, so unticking one of the two rows keeps it.
struct Numbers {
  QString list;
  QString duplicates;
};
// Only numbers of exactly 11 characters (blanks trimmed) take part.
void tickNumber(Numbers &n, const QString &mobile);
void untickNumber(Numbers &n, const QString &mobile);
// Ticks every not yet ticked row of a kind into the lists (collectmobiles).
void collectmobiles(Numbers &n, const QString &kind);

// Bytes of a text in the gateway's double-byte counting: ASCII 1, others 2.
int byteLength(const QString &text);
// The first refusal of a send, or empty when it may go.
QString checkSend(const QString &content, const QString &signature, const QString &numbers);
// The numbers of the memo split into batches of at most 200, each joined
// with ",": full-width commas and blanks separate numbers too.
QStringList batches(const QString &memoText, int batchSize = 200);
// "【" + trimmed signature + "】" + content.
QString messageText(const QString &content, const QString &signature);
// The scheduled time: yyyyMMdd followed by hhmmss from "hh:mm:ss".
QString scheduleTime(const QDate &date, const QString &timeText);

struct SendOptions {
  QString serial;
  QString content; // already with the signature
  bool scheduled = false;
  QDate date;
  QString timeText; // "hh:mm:ss"
};
// Sends every batch, calling log with one line per batch and wait between
// calls; returns the last batch's result code.
int sendAll(SmsGateway &gateway, const QStringList &batches, const SendOptions &o,
            const std::function<void(const QString &)> &log, const std::function<void()> &wait = {});

// The gateway account row of dxzc (empty texts when there is none).
struct Account {
  QString serial;
  QString password;
  QString signature;
};
Account loadAccount();
// Replaces the account row by one with serial and password.
void saveAccount(const QString &serial, const QString &password);
// Stores the last signature used (a new row when the table is empty).
void saveSignature(const QString &signature);

// Stored texts. A text over the column's size is refused with Error
// storedTextRefusal() ("短信内容最多只能输入255个字，请重新输入").
QString storedTextRefusal(const QString &text);
void addStoredText(const QString &text);
// False when the row is no longer there (nothing changed).
bool updateStoredText(const QVariant &id, const QString &text);
// Returns how many of the rows were still there.
int deleteStoredTexts(const QVariantList &ids);

} // namespace bulksms
