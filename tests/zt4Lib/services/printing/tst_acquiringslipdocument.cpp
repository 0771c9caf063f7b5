#include "services/printing/Text.h"
#include "services/printing/documents/AcquiringSlipDocument.h"

#include <QTest>

// The card slip: the terminal's text cut into trimmed lines.
class TestAcquiringSlipDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("backslash n") << "  ПАО СБЕРБАНК \\nОПЛАТА\\n  Сумма: 150.00 руб. "
                                     << QStringList{"ПАО СБЕРБАНК", "ОПЛАТА", "Сумма: 150.00 руб."};
        // A real line feed is not a cut; trimming takes it off the ends only.
        QTest::newRow("line feed stays") << "A\nB\\nC" << QStringList{"A\nB", "C"};
        QTest::newRow("empty lines kept") << "A\\n\\n  \\nB" << QStringList{"A", "", "", "B"};
        QTest::newRow("empty slip") << "" << QStringList{""};
    }
    void lines()
    {
        QFETCH(QString, slip);
        QFETCH(QStringList, lines);

        Printing::AcquiringSlipDocument doc(slip, nullptr);
        QCOMPARE(doc.type(), Printing::AcquiringSlip);
        auto ready = doc.init();
        QVERIFY(ready.isFinished());
        // Asked twice, the lines are laid out once.
        doc.init();
        QStringList got;
        for (const Printing::Primitive *p : doc.primitives()) {
            QCOMPARE(p->type, int(Printing::Primitive::TextKind));
            got << static_cast<const Printing::Text *>(p)->text;
        }
        QCOMPARE(got, lines);
    }
};

QTEST_MAIN(TestAcquiringSlipDocument)
#include "tst_acquiringslipdocument.moc"
