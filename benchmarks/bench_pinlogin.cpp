// A PIN login among 100 users against a login with one user, in one run, on
// a migrated point database: the typed code is digested once per attempt, so
// the staff's size should barely show (goal: under 1.5x). For comparison, it
// also times a login among 100 users still stored with a salt each, as an
// earlier build wrote them.

#include "BenchSupport.h"
#include "models/UserModel.h"
#include "records/PinDigest.h"
#include "services/db/DBService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStaff = 100;
constexpr int kRounds = 40;

QString pinOf(int id)
{
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

QString olderDigest(const QString &pin, int id)
{
    const QByteArray salt = QCryptographicHash::hash(QByteArray::number(id), QCryptographicHash::Md5);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt,
                                                               PinDigest::defaultIterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(QString::number(PinDigest::defaultIterations), QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(hash.toHex()));
}

bool fill(const QSqlDatabase &db, int users, bool older)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("DELETE FROM user_general")))
        return false;
    for (int id = 1; id <= users; ++id) {
        query.prepare(QStringLiteral("INSERT INTO user_general (id, firstname, pin, is_active) VALUES (?, ?, ?, 1)"));
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("user %1").arg(id));
        query.addBindValue(older ? olderDigest(pinOf(id), id) : PinDigest::digest(pinOf(id)));
        if (!query.exec())
            return false;
    }
    return true;
}

bool load(UserModel &model)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    const VoidFuture future = model.update();
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.isFinished();
}

// The median time of one login, in microseconds; -1 when the answer is wrong.
double loginMicros(const UserModel &model, const QString &pin, int expectedId, int rounds = kRounds)
{
    QList<qint64> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const User user = model.byPinCode(pin);
        times << timer.nsecsElapsed();
        if (user.id != expectedId)
            return -1;
    }
    return double(medianNs(times)) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    // The lookup's scope line would be the same in both runs; leave it out.
    BenchHome::quiet();

    DBService database;
    database.run();
    const QSqlDatabase db = database.connection();
    if (!db.isOpen()) {
        std::fprintf(stderr, "cannot open the point database\n");
        return 1;
    }

    UserModel one;
    UserModel staff;
    UserModel olderStaff;
    if (!fill(db, 1, false) || !load(one) || !fill(db, kStaff, false) || !load(staff) || !fill(db, kStaff, true) ||
        !load(olderStaff) || one.rowCount() != 1 || staff.rowCount() != kStaff || olderStaff.rowCount() != kStaff) {
        std::fprintf(stderr, "cannot load the users\n");
        return 1;
    }

    // Warm up, then time: the one user; the last of 100 and a code nobody has
    // (both walk the whole list); a wrong code among 100 older digests.
    loginMicros(one, pinOf(1), 1);
    const double oneUs = loginMicros(one, pinOf(1), 1);
    const double lastUs = loginMicros(staff, pinOf(kStaff), kStaff);
    const double nobodyUs = loginMicros(staff, QStringLiteral("99999"), 0);
    const double olderUs = loginMicros(olderStaff, QStringLiteral("99999"), 0, 5);
    if (oneUs < 0 || lastUs < 0 || nobodyUs < 0 || olderUs < 0) {
        std::fprintf(stderr, "a login found the wrong user\n");
        return 1;
    }

    std::printf("PIN login, median of %d, %d PBKDF2-SHA256 iterations\n", kRounds, PinDigest::defaultIterations);
    std::printf("1 user:                              %10.1f us\n", oneUs);
    std::printf("%d users, the last one's code:      %10.1f us\n", kStaff, lastUs);
    std::printf("%d users, nobody's code:            %10.1f us\n", kStaff, nobodyUs);
    const double ratio = std::max(lastUs, nobodyUs) / oneUs;
    std::printf("ratio %d users/1 user:              %10.2f\n", kStaff, ratio);
    std::printf("%d users with a salt each (older):  %10.1f us\n", kStaff, olderUs);
    benchGoal(ratio < 1.5, QStringLiteral("ratio of 100 users to one under 1.50"), benchFigure(ratio, "x"));
    return benchVerdict();
}
