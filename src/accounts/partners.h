// Business partners (KhGHS): customers, suppliers and other parties of
// income and expenses. The list and search statements of the partner tab,
// and the rules every writer of KhGHS keeps: a name (Peocode) is required
// and unique within its kind (Peotype), texts are stored trimmed, and a
// value longer than its column is refused. Nothing here shows a message;
// the outcomes carry the texts the tab shows.
#pragma once

#include "documents/recordlists.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace partners {

// Peotype: 1 customer (客户), 2 supplier (供货商), 3 other party (往来单位).
QString kindWord(int peotype);
// The kind the tab works on for a kind word: "客户" or empty → 1,
// "供货商" → 2, "往来单位" → 3; any other word keeps `current`.
int kindOf(const QString &dwlxmc, int current);
// The column layout file of the kind's list (khcolumn.ini, ghscolumn.ini,
// wldwcolumn.ini).
QString layoutFile(int peotype);
// Widths of the list's columns 1 to 15 without a saved layout.
const QList<int> &defaultWidths();

// The list (and search) of the tab. search: text found in any contact
// field (empty: every partner of the kind); ownOnly: only partners whose
// 业务员 is dqyhm. Columns: peoid, <dwlxmc>简称, 主联系人, 公司名, 联系电话,
// 手机, 电子邮箱, 传真, 通讯地址, 邮编, 性别, 职务, QQMSN, 网址, 业务员, 备注,
// peotype; newest first.
struct ListFilter {
  int peotype = 1;
  QString dwlxmc; // names the first caption column
  bool ownOnly = false;
  QString dqyhm;
  QString search;
};
ListStatement listStatement(const ListFilter &f);

// The entry fields of one partner, as typed.
struct Partner {
  QString code; // Peocode, the name
  QString contact, company, tel, mobile, email, fax, addr, postcode, sex, job, qq, www, ywy, memo;
  // The same with leading and trailing blanks removed.
  Partner trimmed() const;
};

struct Outcome {
  bool ok = false;
  QString text;       // the message to show
  bool plain = false; // shown as a plain message (caption: the application title)
  qint64 id = 0;      // the row added
  bool gone = false;  // the row modified is no longer there: nothing changed
};

// The failure text of a save.
QString failedText();
// The in-use message: 该<word>简称已被使用,请重新输入另外一个<word>简称.
QString inUseText(const QString &dwlxmc);
// Whether another partner of the kind has the name (except the row exceptId).
bool nameUsed(const QString &name, int peotype, qint64 exceptId = 0);

// Adds a partner of the kind. Refused: an empty name, a name in use; a
// value too long for its column or a database failure gives failedText()
// with nothing stored.
Outcome add(const Partner &p, int peotype, const QString &dwlxmc);
// Stores the fields over row peoid. An unchanged name skips the uniqueness
// check; the row itself never counts as a clash.
Outcome modify(qint64 peoid, const Partner &p, int peotype, const QString &dwlxmc);
// Deletes the rows in one transaction; returns how many went. Throws Error.
int remove(const QVariantList &peoids);
// The delete question for a number of selected rows.
QString deleteQuestion(int count);

} // namespace partners
