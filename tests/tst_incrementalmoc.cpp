// A test added to a folder whose tests share a program builds incrementally: the program's
// moc step runs again when a glob adds a source to it. Shown on a small project of the same
// shape (a glob of Q_OBJECT sources that include their own .moc), built twice in one tree.
#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestIncrementalMoc : public QObject
{
    Q_OBJECT

    static bool write(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    // A source with a class of its own, whose moc output it includes, as every test does.
    static QString source(const QString &name)
    {
        return QStringLiteral("#include <QObject>\n"
                              "class %1 : public QObject { Q_OBJECT };\n"
                              "void make%1() { %1 object; }\n"
                              "#include \"%2.moc\"\n")
            .arg(name, name.toLower());
    }

    // Runs a command in `dir`; its output in `output`.
    static bool run(const QString &dir, const QString &program, const QStringList &arguments, QString &output)
    {
        QProcess process;
        process.setWorkingDirectory(dir);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(240000);
        output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private Q_SLOTS:
    void aSourceTheGlobAddsIsMocedOnTheNextBuild()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString project = dir.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(project + QStringLiteral("/parts")));
        QVERIFY(write(project + QStringLiteral("/CMakeLists.txt"),
                      QStringLiteral("cmake_minimum_required(VERSION 3.25)\n"
                                     "project(probe LANGUAGES CXX)\n"
                                     "find_package(Qt6 REQUIRED COMPONENTS Core)\n"
                                     "set(CMAKE_AUTOMOC ON)\n"
                                     "include(%1)\n"
                                     "file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/parts/*.cpp)\n"
                                     "add_library(probe STATIC ${parts})\n"
                                     "target_link_libraries(probe PRIVATE Qt6::Core)\n"
                                     "zt4_autogen_follows_sources(probe)\n")
                          .arg(BuildPaths::source("cmake/AutogenSources.cmake"))));
        QVERIFY(write(project + QStringLiteral("/parts/first.cpp"), source(QStringLiteral("First"))));

        const QString build = dir.filePath(QStringLiteral("build"));
        QString output;
        QVERIFY2(run(dir.path(), QStringLiteral("cmake"),
                     {QStringLiteral("-S"), project, QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral("Ninja")},
                     output),
                 qPrintable(output));
        QVERIFY2(run(dir.path(), QStringLiteral("cmake"), {QStringLiteral("--build"), build}, output), qPrintable(output));

        // A second source in the folder, as a new test: the build configures again and mocs it.
        QVERIFY(write(project + QStringLiteral("/parts/second.cpp"), source(QStringLiteral("Second"))));
        QVERIFY2(run(dir.path(), QStringLiteral("cmake"), {QStringLiteral("--build"), build}, output), qPrintable(output));
        QVERIFY(QFile::exists(build + QStringLiteral("/probe_autogen/include/second.moc")));

        // Nothing changed: nothing to do, moc included.
        QVERIFY2(run(dir.path(), QStringLiteral("cmake"), {QStringLiteral("--build"), build}, output), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("no work to do")), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestIncrementalMoc)
#include "tst_incrementalmoc.moc"
