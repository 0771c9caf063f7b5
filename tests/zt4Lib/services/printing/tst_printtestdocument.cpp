#include "env/AppEnv.h"
#include "services/printing/Text.h"
#include "services/printing/documents/PrintTestDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QTest>

// The test page: thirteen elements in a fixed order, values from the environment.
class TestPrintTestDocument : public QObject
{
    Q_OBJECT
private:
    // One element as "kind|alignment|text" ("line" for a rule).
    static QStringList render(const Printing::AbstractPrintableDocument &doc)
    {
        QStringList out;
        for (const Printing::Primitive *p : doc.primitives()) {
            if (p->type == Printing::Primitive::LineKind) {
                out << QStringLiteral("line");
                continue;
            }
            if (p->type != Printing::Primitive::TextKind) {
                out << QStringLiteral("kind %1").arg(p->type);
                continue;
            }
            const auto *text = static_cast<const Printing::Text *>(p);
            if (text->doubleWidth || text->doubleHeight)
                out << QStringLiteral("emphasised");
            out << QStringLiteral("%1|%2").arg(int(text->alignment)).arg(text->text);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("4.5.0"));
        qApp->setProperty("VERSION_CODE", QStringLiteral("1189"));
    }

    void page_data()
    {
        QTest::addColumn<QJsonObject>("point");
        QTest::addColumn<QJsonObject>("terminal");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("configured")
            << QJsonObject{{"name", "Кафе на Невском"}, {"address", "Невский пр., 1"}, {"timezone", "Europe/Moscow"}}
            << QJsonObject{{"name", "Бар 2"}} << "cafe"
            << QStringList{"1|Версия: 4.5.0", "1|Код версии: 1189", "1|Канал распространения: stable", "1|Домен: cafe",
                           "1|Точка: Кафе на Невском", "1|Невский пр., 1", "1|Часовой пояс: Europe/Moscow", "1|Терминал: Бар 2",
                           "1|Валюта: Р"};
        // Nothing configured: the labels print with empty values and the
        // address as an empty line; the page keeps all its elements.
        QTest::newRow("empty") << QJsonObject{} << QJsonObject{} << ""
                               << QStringList{"1|Версия: 4.5.0", "1|Код версии: 1189", "1|Канал распространения: stable",
                                              "1|Домен: ", "1|Точка: ", "1|", "1|Часовой пояс: ", "1|Терминал: ", "1|Валюта: Р"};
    }
    void page()
    {
        QFETCH(QJsonObject, point);
        QFETCH(QJsonObject, terminal);
        QFETCH(QString, domain);
        QFETCH(QStringList, lines);

        AppEnv env;
        env.pointConfig.set(PointConfig(point));
        env.terminalConfig.set(TermianlConfig(terminal));
        env.domain.set(domain);

        Printing::PrintTestDocument doc(&env);
        QCOMPARE(doc.type(), Printing::Test);
        QCOMPARE(doc.departmentId(), 0);
        QVERIFY(doc.primitives().isEmpty());

        const QDateTime before = QDateTime::currentDateTime();
        QFuture<void> done = doc.init();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(done.isFinished());

        const QStringList got = render(doc);
        QCOMPARE(got.size(), 13);
        QCOMPARE(got.first(), QStringLiteral("132|ТЕСТОВЫЙ ЧЕК"));
        QCOMPARE(got.at(1), QStringLiteral("line"));
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
        const QStringList moments{"1|Текущее время: " + before.toString(format), "1|Текущее время: " + after.toString(format)};
        QVERIFY2(moments.contains(got.at(2)), qPrintable(got.at(2)));
        QCOMPARE(got.mid(3, 9), lines);
        QCOMPARE(got.last(), QStringLiteral("line"));
    }

    void formatDate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso with seconds and zone") << "2026-03-05T14:07:59.123+03:00" << "05.03.2026 14:07";
        QTest::newRow("space separated") << "2026-03-05 09:30:00" << "05.03.2026 09:30";
        QTest::newRow("not a date") << "вчера" << "вчера";
        QTest::newRow("too short") << "2026-03-05" << "2026-03-05";
        QTest::newRow("empty") << "" << "";
    }
    void formatDate()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Printing::PrintTestDocument doc(nullptr);
        QCOMPARE(doc.formatDate(QVariant(value), QStringLiteral("dd.MM.yyyy hh:mm")), expected);
    }
};

QTEST_GUILESS_MAIN(TestPrintTestDocument)
#include "tst_printtestdocument.moc"
