// Qt's own texts in Chinese: the buttons of message boxes and dialogs that
// Qt words itself.
#include "platform/qttranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TstQtTranslations : public QObject {
  Q_OBJECT
private slots:
  void buttonsSpeakChinese_data();
  void buttonsSpeakChinese();
  void calendarSpeaksChinese();
};

namespace {
bool installOnce(QString *why) {
  static QString error;
  static const bool installed = qttranslations::install(*QCoreApplication::instance(), &error);
  *why = error;
  return installed;
}
} // namespace

void TstQtTranslations::buttonsSpeakChinese_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("chinese"); // a part of the translated text
  QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "确定";
  QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "是";
  QTest::newRow("No") << int(QDialogButtonBox::No) << "否";
  QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "取消";
}

void TstQtTranslations::buttonsSpeakChinese() {
  QFETCH(int, button);
  QString why;
  QVERIFY2(installOnce(&why), qPrintable(why));
  QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
  const QString text = box.button(QDialogButtonBox::StandardButton(button))->text();
  QFETCH(QString, chinese);
  QVERIFY2(text.contains(chinese), qPrintable(text));
}

// The test runs under an English system locale (main below): the date
// field's calendar still names months and days in Chinese.
void TstQtTranslations::calendarSpeaksChinese() {
  QString why;
  installOnce(&why);
  QDateEdit edit(QDate(2026, 12, 13));
  edit.setCalendarPopup(true);
  QCOMPARE(edit.locale().name(), QStringLiteral("zh_CN"));
  QCalendarWidget calendar;
  QCOMPARE(calendar.locale().monthName(12), QStringLiteral("十二月"));
  QCOMPARE(calendar.locale().dayName(7, QLocale::ShortFormat), QStringLiteral("周日"));
}

// An English system locale, set before Qt reads it.
int main(int argc, char *argv[]) {
  qputenv("LC_ALL", "en_US.UTF-8");
  qputenv("LANG", "en_US.UTF-8");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QApplication app(argc, argv);
  TstQtTranslations t;
  return QTest::qExec(&t, argc, argv);
}
#include "tst_qttranslations.moc"
