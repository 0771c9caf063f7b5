#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

// What an ESC/POS byte stream would put on paper: its text lines decoded
// from code page 866, its raster pictures (consecutive raster commands of one
// width make one picture), its cuts and its drawer pulses.
struct EscPosJob
{
    QStringList lines;
    QList<QImage> pictures;
    int cuts = 0;
    int drawerPulses = 0;
    // Bytes that no known command explains.
    int unknownCommands = 0;
};

EscPosJob decodeEscPos(const QByteArray &bytes);
