#include "env/AppEnv.h"
#include "services/printing/documents/AcquiringSlipDocument.h"
#include "services/printing/documents/EgaisReceiptDocument.h"
#include "support/PrintedLines.h"

#include <QTest>

// The card slip cuts the print service's escaped text into centred lines;
// the EGAIS receipt prints its link whole.
class TestSlipDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void slip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Texts as the print service hands them over: a line break is
        // backslash-n, a backslash is doubled.
        QTest::newRow("two lines") << "A\\nB" << QStringList{"C|A", "C|B"};
        QTest::newRow("a real break is no separator") << "A\nB" << QStringList{"C|A\nB"};
        QTest::newRow("control lines are dropped") << "A\\n~S bold\\nx~Qy\\nB" << QStringList{"C|A", "C|B"};
        QTest::newRow("two separators give a blank line") << "A\\n\\nB" << QStringList{"C|A", "C|", "C|B"};
        QTest::newRow("empty") << "" << QStringList{"C|"};
        QTest::newRow("blanks trimmed at the ends only") << "  A  B \\n\tC " << QStringList{"C|A  B", "C|C"};
        QTest::newRow("a doubled backslash is one") << "C:\\\\slip\\nB" << QStringList{"C|C:\\slip", "C|B"};
        QTest::newRow("an escaped backslash before n") << "x\\\\ny" << QStringList{"C|x\\ny"};
        QTest::newRow("a lone backslash stays") << "50\\%\\nB" << QStringList{"C|50\\%", "C|B"};
    }
    void slip()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        AppEnv env;
        Printing::AcquiringSlipDocument doc(text, &env);
        QCOMPARE(doc.type(), Printing::AcquiringSlip);
        QFuture<void> done = doc.init();
        QVERIFY(done.isFinished());
        QCOMPARE(PrintedLines::of(doc), lines);
    }

    void egaisReceipt()
    {
        const QString link = QStringLiteral("https://check.egais.example/?id=1&dt=2405011230\\n<b>");
        AppEnv env;
        Printing::EgaisReceiptDocument doc(link, &env);
        QCOMPARE(doc.type(), Printing::EgaisReceipt);
        QFuture<void> done = doc.init();
        QVERIFY(done.isFinished());
        QCOMPARE(PrintedLines::of(doc), QStringList{"C|" + link});
    }
};

QTEST_GUILESS_MAIN(TestSlipDocuments)
#include "tst_slipdocuments.moc"
