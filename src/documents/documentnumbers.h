// Document numbers: the lines of one purchase or sales document share a
// number in 单据号, made of the day as "yyyymmdd", a daily counter of four
// digits and one random capital letter, e.g. 202403050007K. Purchases
// (yprk, ypRktemp) and sales (ypck, ypcktemp) are counted apart.
//
//   QString n = newdjh("ypck", "ypcktemp");   // batch form: staged numbers count
//   QString m = newdjh("ypck");               // document print: the table alone
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

class TFrm_shopmanage;

// The next number of the day over table and, when given, its staging table:
// the day's highest number (by text) without its last character, cut before
// a capital letter found among the last six characters of the rest, read as
// a whole number, plus one; the day's first number is the date + "0001".
// Then one random letter. A day's number that does not read as a whole
// number after the cut is passed over for the next lower one. Only the four
// trading tables are accepted. Throws Error on a database error, an unknown
// table, and when the day's counter is used up (9999).
QString newdjh(const QString &table, const QString &stagingTable = QString(),
               const QDate &date = QDate::currentDate());

// The main window's generator: kind 1 purchase (yprk and ypRktemp), 2 sale
// (ypck and ypcktemp); the number goes to the trading state's curdjh and is
// returned.
QString newdjh(TFrm_shopmanage *w, int kind);

namespace docnumbers {

// The letter appended to a new number; nullptr restores the random one
// (tests fix it to see numbers repeat).
void setLetterSource(std::function<QChar()> source);

} // namespace docnumbers
