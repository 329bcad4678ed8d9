// Qt's own texts in Chinese: the buttons of message boxes and dialogs that
// Qt words itself.
#include "platform/qttranslations.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TstQtTranslations : public QObject {
  Q_OBJECT
private slots:
  void buttonsSpeakChinese_data();
  void buttonsSpeakChinese();
};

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
  static QString why;
  static const bool installed = qttranslations::install(*QCoreApplication::instance(), &why);
  QVERIFY2(installed, qPrintable(why));
  QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
  const QString text = box.button(QDialogButtonBox::StandardButton(button))->text();
  QFETCH(QString, chinese);
  QVERIFY2(text.contains(chinese), qPrintable(text));
}

QTEST_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
