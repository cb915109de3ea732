// Qt's own dialogs speak the user's language: the file dialog's buttons under a Japanese
// locale, English otherwise, while the program's own texts stay as they are. The program
// runs these once more under LANG=ja_JP.UTF-8, where the system locale is Japanese.
#include "app/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace quorix;

namespace {

// The accept button's text of a file dialog as the program makes it (Qt's own, not native).
QString OpenButtonText() {
    QFileDialog dlg(nullptr, QStringLiteral("QuorixWﾃﾞｰﾀの選択"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    auto* box = dlg.findChild<QDialogButtonBox*>();
    if (!box || !box->button(QDialogButtonBox::Open))
        return {};
    return box->button(QDialogButtonBox::Open)->text();
}

const QString kEnglishOpen = QStringLiteral("&Open");

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { InstallQtTranslations(QLocale::c()); }

    void fileDialogButtonsFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("ja_JP") << "ja_JP" << true;
        QTest::newRow("en_US") << "en_US" << false;
        QTest::newRow("C") << "C" << false;
    }
    void fileDialogButtonsFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, japanese);
        QCOMPARE(InstallQtTranslations(QLocale(locale)), japanese);
        const QString open = OpenButtonText();
        if (japanese)
            QVERIFY2(open.contains(QStringLiteral("開")), qPrintable(open));
        else
            QCOMPARE(open, kEnglishOpen);
        // A message box with the program's own buttons keeps them.
        QMessageBox box;
        QAbstractButton* cancel = box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
        QCOMPARE(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    }

    // What the program installs at start: the system locale's (Japanese under
    // LANG=ja_JP.UTF-8).
    void theSystemLocaleChooses() {
        const bool japanese = QLocale::system().language() == QLocale::Japanese;
        InstallQtTranslations();
        const QString open = OpenButtonText();
        QVERIFY2(open.contains(QStringLiteral("開")) == japanese, qPrintable(open));
        if (qgetenv("LANG").startsWith("ja_JP") && qgetenv("LC_ALL").isEmpty() &&
            qgetenv("LC_MESSAGES").isEmpty())
            QVERIFY(japanese);
    }
};

QObject* NewQtTranslationsTest() {
    return new QtTranslationsTest;
}

#include "QtTranslationsTest.moc"
