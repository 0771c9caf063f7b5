#include "core/exceptions/DBException.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "core/exceptions/ZTException.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

class TestExceptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseAndText()
    {
        QCOMPARE(AppException().message(), QStringLiteral("Неизвестная ошибка"));
        QCOMPARE(AppException().description(), QString());
        const TextException e(QStringLiteral("Заголовок"), QString());
        QCOMPARE(e.message(), QStringLiteral("Заголовок"));
        QVERIFY(e.description().isEmpty());
    }

    void dbMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << int(QSqlError::NoError) << QStringLiteral("Неизвестная ошибка базы данных");
        QTest::newRow("connection") << int(QSqlError::ConnectionError) << QStringLiteral("Ошибка подключения к базе данных");
        QTest::newRow("statement") << int(QSqlError::StatementError) << QStringLiteral("Синтаксическая ошибка SQL");
        QTest::newRow("transaction") << int(QSqlError::TransactionError) << QStringLiteral("Ошибка транзакции");
        QTest::newRow("unknown") << int(QSqlError::UnknownError) << QStringLiteral("Ошибка подключения к базе данных");
    }
    void dbMessages()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        const DBException e(QSqlError(QStringLiteral("driver"), QStringLiteral("db said no"), QSqlError::ErrorType(type)));
        QCOMPARE(e.message(), message);
        QVERIFY(e.description().contains(QStringLiteral("db said no")));
    }

    // A full disk is told as such whatever the statement's type, by SQLite's code alone.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral("Недостаточно места на диске: ничего не сохранено");
        QTest::newRow("a statement") << int(QSqlError::StatementError) << "13" << full;
        QTest::newRow("a commit") << int(QSqlError::TransactionError) << "13" << full;
        QTest::newRow("a connection") << int(QSqlError::ConnectionError) << "13" << full;
        QTest::newRow("a busy database") << int(QSqlError::ConnectionError) << "5" << QStringLiteral("Ошибка подключения к базе данных");
        QTest::newRow("no code") << int(QSqlError::StatementError) << "" << QStringLiteral("Синтаксическая ошибка SQL");
    }
    void aFullDiskIsTold()
    {
        QFETCH(int, type);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const DBException e(QSqlError(QStringLiteral("driver"), QStringLiteral("database or disk is full"),
                                      QSqlError::ErrorType(type), code));
        QCOMPARE(e.message(), message);
        QCOMPARE(e.description().contains(QStringLiteral("database or disk is full")), true);
    }

    void ztMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << QStringLiteral("Не удалось найти строку");
        QTest::newRow("1") << 1 << QStringLiteral("Смена открыта больше чем 24 часа");
        QTest::newRow("2") << 2 << QStringLiteral("Неизвестная бизнес ошибка");
        QTest::newRow("3") << 3 << QStringLiteral("ККТ не выбран");
        QTest::newRow("4") << 4 << QStringLiteral("Ошибка ККТ");
        QTest::newRow("99") << 99 << QStringLiteral("Неизвестная бизнес ошибка");
    }
    void ztMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const ZTException e(static_cast<ZTException::ZTError>(code));
        QCOMPARE(e.message(), message);
        QVERIFY(e.description().isEmpty());
    }

    void networkMessages_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("1") << 1 << QStringLiteral("Cервер отказал в подключении");
        QTest::newRow("8") << 8 << QStringLiteral("Соединение было прервано из-за отключения от сети");
        QTest::newRow("104") << 104 << QStringLiteral("Время ожидания подключения к прокси-серверу истекло,");
        QTest::newRow("207") << 207 << QStringLiteral("запрошенный ресурс больше не доступен на сервере");
        QTest::newRow("401") << 401 << QStringLiteral("Внутрення ошибка сервера");
        QTest::newRow("0") << 0 << QStringLiteral("Неизвестная ошибка сети");
        QTest::newRow("99") << 99 << QStringLiteral("Неизвестная ошибка сети");
        QTest::newRow("205") << 205 << QStringLiteral("Неизвестная ошибка сети");
        QTest::newRow("302") << 302 << QStringLiteral("Неизвестная ошибка сети");
    }
    void networkMessages()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        const NetworkException e(static_cast<QNetworkReply::NetworkError>(error), 1, {});
        QCOMPARE(e.message(), message);
        QVERIFY(e.description().isEmpty());
    }

    // An exception thrown on a pool thread reaches the waiter with its most-derived type.
    void crossesThreads()
    {
        QFuture<int> f = QtConcurrent::run([]() -> int {
            throw TextException(QStringLiteral("Ошибка"), QStringLiteral("подробно"));
        });
        try {
            f.waitForFinished();
            f.result();
            QFAIL("no exception");
        } catch (const TextException &e) {
            QCOMPARE(e.message(), QStringLiteral("Ошибка"));
            QCOMPARE(e.description(), QStringLiteral("подробно"));
        }

        QFuture<void> z = QtConcurrent::run([] { throw ZTException(ZTException::KktNotSelected); });
        try {
            z.waitForFinished();
            QFAIL("no exception");
        } catch (const ZTException &e) {
            QCOMPARE(e.code(), ZTException::KktNotSelected);
        }
    }
};

QTEST_GUILESS_MAIN(TestExceptions)
#include "tst_exceptions.moc"
