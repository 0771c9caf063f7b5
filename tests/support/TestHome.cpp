#include "support/DbTestSupport.h"
#include "core/PoolWork.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Linked into every test executable: before main() runs, the process gets a
// home of its own, removed at exit. HOME and the XDG folders point into it, so
// two runs of the suite side by side (or two tests of one run) never share a
// database, a dump folder, a settings file or a lock file.
namespace {

class TestHome
{
public:
    TestHome()
    {
        // A process a test started (a crashing child, say) works in the home
        // its parent gave it.
        if (qEnvironmentVariableIsSet(kMarker)) {
            QStandardPaths::setTestModeEnabled(true);
            return;
        }
        m_dir = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        if (!m_dir->isValid()) {
            std::fprintf(stderr, "cannot create a home for the test: %s\n", qPrintable(m_dir->errorString()));
            std::exit(1);
        }
        const QString home = m_dir->path();
        set(kMarker, home);
        set("HOME", home);
        set("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
        set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        set("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
        set("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    static void set(const char *name, const QString &path)
    {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }

    static constexpr const char *kMarker = "ZT4_TEST_HOME";
    std::unique_ptr<QTemporaryDir> m_dir;
};

const TestHome testHome;

// Services under test wait on pool work from pool threads as they do in the
// terminal, so the pool has the terminal's size: on two cores Qt's own size
// leaves an exchange or a refresh waiting for a thread that never frees.
void sizePoolAsTheTerminal()
{
    PoolWork::sizePool(QThreadPool::globalInstance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(sizePoolAsTheTerminal)
