// zt4PrinterSim: a network receipt printer on 127.0.0.1 for the run command.
// Every connection is one job, written into the output folder as the raw
// bytes, the text lines decoded from code page 866 and each raster picture
// as a PNG.
#include "EscPosDecoder.h"
#include "PrinterStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void writeJob(const QDir &out, int number, const QByteArray &bytes)
{
    const QString stem = QStringLiteral("job-%1").arg(number, 4, 10, QLatin1Char('0'));
    writeFile(out.filePath(stem + QStringLiteral(".bin")), bytes);
    const EscPosJob job = decodeEscPos(bytes);
    writeFile(out.filePath(stem + QStringLiteral(".txt")), (job.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    for (int i = 0; i < job.pictures.size(); ++i)
        job.pictures.at(i).save(out.filePath(QStringLiteral("%1-%2.png").arg(stem).arg(i + 1)), "PNG");
    std::fprintf(stderr, "zt4PrinterSim: %s, %lld bytes, %lld lines, %lld pictures\n", qPrintable(stem),
                 static_cast<long long>(bytes.size()), static_cast<long long>(job.lines.size()),
                 static_cast<long long>(job.pictures.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zt4PrinterSim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A network receipt printer on 127.0.0.1 that writes each job to a folder."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1."), QStringLiteral("N"), QStringLiteral("9100"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder the jobs are written to."), QStringLiteral("DIR"));
    parser.addOption(portOption);
    parser.addOption(outOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !parser.isSet(outOption)) {
        std::fprintf(stderr, "usage: zt4PrinterSim --port N --out DIR\n");
        return 2;
    }
    QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zt4PrinterSim: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    PrinterStandin printer;
    if (!printer.listen(quint16(port))) {
        std::fprintf(stderr, "zt4PrinterSim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Numbering goes on after the jobs already in the folder.
    const int first = int(out.entryList({QStringLiteral("job-*.bin")}, QDir::Files).size());
    QObject::connect(&printer, &PrinterStandin::connectionFinished, &app,
                     [out, first](int index, const QByteArray &bytes) { writeJob(out, first + index + 1, bytes); });
    std::fprintf(stderr, "zt4PrinterSim: listening on 127.0.0.1:%u, jobs in %s\n", port, qPrintable(out.absolutePath()));
    return app.exec();
}
