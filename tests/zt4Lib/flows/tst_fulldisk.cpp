#include "support/PaymentFixtures.h"
#include "support/PointFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>

// The flows that write, on a point database whose disk is full: each tells the full disk in its
// own words and leaves nothing half stored. The disk is a small tmpfs filled up where the test
// may mount one; elsewhere SQLite's files refuse to grow, as on a full disk, by a VFS of its own
// under every connection.
namespace {

const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kReceipt = TestSupport::fixtureUuid('a', 1);
const QString kFull = QStringLiteral("Недостаточно места на диске: ничего не сохранено");

// The VFS under every connection: while `g_full` holds, the files grow by `g_room` bytes in all.
std::atomic<bool> g_full = false;
std::atomic<sqlite3_int64> g_room = 0;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_filling;

struct FillingFile
{
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<FillingFile *>(file)->real;
}

int fillingWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    sqlite3_int64 size = 0;
    if (g_full && realOf(file)->pMethods->xFileSize(realOf(file), &size) == SQLITE_OK && offset + amount > size) {
        const sqlite3_int64 growth = offset + amount - size;
        if (g_room.fetch_sub(growth) < growth) {
            g_room = 0;
            return SQLITE_FULL;
        }
    }
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int fillingClose(sqlite3_file *file)
{
    const int rc = realOf(file)->pMethods ? realOf(file)->pMethods->xClose(realOf(file)) : SQLITE_OK;
    sqlite3_free(realOf(file));
    return rc;
}


const sqlite3_io_methods *fillingMethods()
{
    static sqlite3_io_methods methods = [] {
        sqlite3_io_methods m;
        std::memset(&m, 0, sizeof m);
        m.iVersion = 3;
        m.xClose = fillingClose;
        m.xRead = [](sqlite3_file *f, void *d, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), d, n, o); };
        m.xWrite = fillingWrite;
        m.xTruncate = [](sqlite3_file *f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); };
        m.xSync = [](sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); };
        m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); };
        m.xLock = [](sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); };
        m.xUnlock = [](sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); };
        m.xCheckReservedLock = [](sqlite3_file *f, int *r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); };
        m.xFileControl = [](sqlite3_file *f, int op, void *a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); };
        m.xSectorSize = [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); };
        m.xShmMap = [](sqlite3_file *f, int r, int s, int e, void volatile **p) {
            return realOf(f)->pMethods->xShmMap(realOf(f), r, s, e, p);
        };
        m.xShmLock = [](sqlite3_file *f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
        m.xShmUnmap = [](sqlite3_file *f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); };
        m.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); };
        return m;
    }();
    return &methods;
}

int fillingOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *wrapper = reinterpret_cast<FillingFile *>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = static_cast<sqlite3_file *>(sqlite3_malloc(g_real->szOsFile));
    if (!wrapper->real)
        return SQLITE_NOMEM;
    std::memset(wrapper->real, 0, g_real->szOsFile);
    const int rc = g_real->xOpen(g_real, name, wrapper->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(wrapper->real);
        return rc;
    }
    wrapper->base.pMethods = fillingMethods();
    return SQLITE_OK;
}

// Made the default before any connection of the test opens.
void installFillingVfs()
{
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_filling = *g_real;
    g_filling.zName = "filling";
    g_filling.szOsFile = int(sizeof(FillingFile));
    g_filling.xOpen = fillingOpen;
    sqlite3_vfs_register(&g_filling, 1);
}

} // namespace

class TestFullDisk : public QObject, public PaymentTestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_mount;
    bool m_mounted = false;

    // The point database moved onto the small disk, its log emptied, and the disk filled up to
    // `free` bytes; or, on SQLite's files refusing to grow, their room cut to `free`.
    bool fillTheDisk(bool tmpfs, qint64 free)
    {
        if (!tmpfs) {
            g_room = free;
            g_full = true;
            return true;
        }
        const QString path = m_mount->filePath(QStringLiteral("point.db"));
        QFile::remove(path);
        if (!exec(QStringLiteral("VACUUM INTO ?"), {path}) || !PointFiles::use(db(), path))
            return false;
        QSqlQuery(db()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile filler(m_mount->filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        // The last bytes of a block too.
        while (filler.write("x", 1) == 1 && filler.flush()) {
        }
        filler.close();
        return free == 0 || filler.resize(filler.size() - free);
    }

    void freeTheDisk()
    {
        g_full = false;
        if (m_mounted)
            QFile::remove(m_mount->filePath(QStringLiteral("filler")));
    }

    int count(const QString &table) const { return scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_mount = std::make_unique<QTemporaryDir>();
        QVERIFY(m_mount->isValid());
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=4m"), QStringLiteral("tmpfs"), m_mount->path()});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        // Under every connection the test opens; it refuses nothing until a row asks.
        installFillingVfs();
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_mount->path()});
    }

    void init()
    {
        QVERIFY(renew());
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder, 1));
        QVERIFY(addSale(kOrder, kReceipt, {300}));
        // The soup as a dish sold by the piece, for the line added.
        QVERIFY(insert(QStringLiteral("nomenclature"), {{QStringLiteral("id"), 1},
                                                        {QStringLiteral("uuid"), QStringLiteral("nomenclature-1")},
                                                        {QStringLiteral("name"), QStringLiteral("Суп")},
                                                        {QStringLiteral("sale_specification"), QStringLiteral("simple")},
                                                        {QStringLiteral("created_at"), 1},
                                                        {QStringLiteral("updated_at"), 1}}));
        QVERIFY(exec(QStringLiteral("UPDATE menu SET nomenclature_id = 1, legal_entity_id = ? WHERE id = ?"),
                     {kLegalEntity, int(SellFixtures::Soup)}));
    }

    void cleanup()
    {
        freeTheDisk();
        drop();
    }

    // Each flow that writes, on a full disk: the full disk told, nothing of the write stored,
    // nothing queued.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<qint64>("free");
        for (const bool tmpfs : {true, false}) {
            const char *disk = tmpfs ? "tmpfs" : "files refusing to grow";
            for (const qint64 kib : {0, 16, 64}) {
                QTest::addRow("a new order, %s, %lld KiB free", disk, kib) << tmpfs << "create_order" << kib * 1024;
                QTest::addRow("a payment, %s, %lld KiB free", disk, kib) << tmpfs << "create_payment_flow" << kib * 1024;
            }
            QTest::addRow("a comment, %s, nothing free", disk) << tmpfs << "change_receipt_item_comment" << qint64(0);
            QTest::addRow("a dish added, %s, nothing free", disk) << tmpfs << "create_receipt_item" << qint64(0);
        }
    }

    void aFullDiskIsTold()
    {
        QFETCH(bool, tmpfs);
        QFETCH(QString, flow);
        QFETCH(qint64, free);
        if (tmpfs && !m_mounted)
            QSKIP("no tmpfs can be mounted here; the rows of files refusing to grow stand for it");
        QJsonObject args;
        if (flow == QLatin1String("create_payment_flow"))
            args = payArgs({cash(300)});
        if (flow == QLatin1String("create_receipt_item"))
            args = {{QStringLiteral("id"), int(SellFixtures::Soup)}, {QStringLiteral("qty"), 1}};
        if (flow == QLatin1String("change_receipt_item_comment")) {
            args = {{QStringLiteral("item_uuid"), scalar(QStringLiteral("SELECT uuid FROM receipt_item LIMIT 1")).toString()},
                    {QStringLiteral("comment"), QStringLiteral("без соли")}};
        }
        const int orders = count(QStringLiteral("order"));
        const int payments = count(QStringLiteral("receipt_payment"));
        const int lines = count(QStringLiteral("receipt_item"));
        const int queued = count(QStringLiteral("sync"));
        const QString comments = rows(QStringLiteral("SELECT ifnull(comment, '') FROM receipt_item")).join(QLatin1Char(','));
        QVERIFY(fillTheDisk(tmpfs, free));

        const QVariantList answer = dispatch(flow, args);
        freeTheDisk();
        // 64 KiB may hold the write; a sale refused after its payment was stored is one cut short,
        // which the next payment finishes (as after a kill).
        const bool mayFit = free >= 64 * 1024;
        if (answer.isEmpty()) {
            // Success (a call with no arguments): the whole write is there.
            QVERIFY2(mayFit, "the write went through on a full disk, or no answer came");
            if (flow == QLatin1String("create_order"))
                QCOMPARE(count(QStringLiteral("order")), orders + 1);
            else
                QCOMPARE(scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 1);
            return;
        }
        QCOMPARE(answer.value(0).toString(), kFull);
        if (mayFit)
            return;

        QCOMPARE(count(QStringLiteral("order")), orders);
        QCOMPARE(count(QStringLiteral("receipt_payment")), payments);
        QCOMPARE(count(QStringLiteral("receipt_item")), lines);
        QCOMPARE(count(QStringLiteral("sync")), queued);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 0);
        QCOMPARE(rows(QStringLiteral("SELECT ifnull(comment, '') FROM receipt_item")).join(QLatin1Char(',')), comments);
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
