#include "services/kkt/base/KktException.h"

#include <QFuture>
#include <QPromise>
#include <QTest>

class TestKktException : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");

        const QString unknown = QStringLiteral("Неизвестная ошибка ККТ");
        QTest::newRow("not selected") << -2 << 0 << "" << "ККТ не выбран" << "Проверьте настройки ККТ";
        QTest::newRow("not connected") << -3 << 0 << "" << "ККТ не подключен" << "Проверьте ККТ";
        QTest::newRow("no settings") << -4 << 0 << "" << "Настройки ККТ не найдены" << "";
        QTest::newRow("no status") << -5 << 0 << "" << "Не удалось запросить состояние ККТ" << "";
        QTest::newRow("failed") << -6 << 3905 << "Неверная цена (сумма)"
                                << "ККТ не смог выполнить задание \n Код ошибки: 3905 \nНеверная цена (сумма)" << "";
        // The register's text goes in unchanged, even when it looks like a placeholder.
        QTest::newRow("failed, text with placeholders") << -6 << -1 << "%1 and %2"
                                                        << "ККТ не смог выполнить задание \n Код ошибки: -1 \n%1 and %2" << "";
        QTest::newRow("no text of its own") << -7 << 0 << "" << unknown << "";
        QTest::newRow("busy") << -8 << 0 << "" << unknown << "";
        QTest::newRow("not supported") << -9 << 0 << "" << "ККТ не поддерживает эту команду" << "";
        QTest::newRow("below range") << -10 << 0 << "" << unknown << "";
        QTest::newRow("zero") << 0 << 0 << "" << unknown << "";
    }
    void texts()
    {
        QFETCH(int, kind);
        QFETCH(int, errorCode);
        QFETCH(QString, errorText);
        QFETCH(QString, message);
        QFETCH(QString, description);
        const KktException e(KktException::KktError(kind), errorCode, errorText);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.description(), description);
        QCOMPARE(e.code(), kind);
        QCOMPARE(e.errorCode(), errorCode);
        QCOMPARE(e.errorText(), errorText);
    }

    // A failed task reaches its caller through a future: the register
    // exception must arrive whole, not cut down to its base.
    void travelsThroughFuture()
    {
        QPromise<int> promise;
        QFuture<int> future = promise.future();
        promise.start();
        promise.setException(KktException(KktException::Failed, 3905, QStringLiteral("Нет бумаги")));
        promise.finish();
        try {
            future.waitForFinished();
            QFAIL("no exception");
        } catch (const KktException &e) {
            QCOMPARE(e.code(), int(KktException::Failed));
            QCOMPARE(e.errorCode(), 3905);
            QVERIFY(e.message().endsWith(QStringLiteral("Нет бумаги")));
        }

        try {
            QFuture<void> chained = future.then([](int) {}).onFailed([](const AppException &e) {
                QCOMPARE(e.description(), QString());
                e.raise();
            });
            chained.waitForFinished();
            QFAIL("no exception");
        } catch (const KktException &e) {
            QCOMPARE(e.errorText(), QStringLiteral("Нет бумаги"));
        }
    }
};

QTEST_GUILESS_MAIN(TestKktException)
#include "tst_kktexception.moc"
