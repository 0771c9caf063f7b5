#include "AppStart.h"

#include <QTest>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The heap as the entry sets it: the start's threads, alive together, each allocate in an arena of
// their own (none waits on another's lock), and the threads made after the window's load share the
// arenas there are, however many come and go over the day.
namespace {

constexpr int kThreads = 12;

#if defined(__GLIBC__)
// The arenas the heap has, as glibc reports them.
int arenas()
{
    char *text = nullptr;
    size_t length = 0;
    FILE *stream = open_memstream(&text, &length);
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (const char *at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++count;
    std::free(text);
    return count;
}

// kThreads threads, each allocating once all of them run, so that none finds another's arena free.
void allocateTogether()
{
    std::barrier started(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&started] {
            started.arrive_and_wait();
            void *block = std::malloc(256);
            std::memset(block, 1, 256);
            started.arrive_and_wait();
            std::free(block);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}
#endif

} // namespace

class TestHeapArenas : public QObject
{
    Q_OBJECT

private slots:
    void startThreadsOwnTheirArenasAndLaterOnesShare()
    {
#if !defined(__GLIBC__)
        QSKIP("glibc's arenas only");
#else
        AppStart::prepareHeap();
        const int before = arenas();
        allocateTogether();
        const int started = arenas();
        // Arenas left free by threads that ended may be taken again; the rest are new.
        QVERIFY2(started >= kThreads, qPrintable(QStringLiteral("%1 arenas for %2 threads at once (%3 before)")
                                                    .arg(started)
                                                    .arg(kThreads)
                                                    .arg(before)));

        AppStart::limitHeapArenas();
        for (int round = 0; round < 3; ++round)
            allocateTogether();
        QCOMPARE(arenas(), started);
#endif
    }
};

QTEST_GUILESS_MAIN(TestHeapArenas)
#include "tst_heaparenas.moc"
