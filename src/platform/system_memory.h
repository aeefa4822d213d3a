#pragma once
// Memory figures of the machine, read from /proc/meminfo.

#include <QtGlobal>

struct SystemMemory {
    qint64 totalBytes = 0;     // physical memory
    qint64 availableBytes = 0; // memory available to programs
    qint64 swapTotalBytes = 0; // page file
    qint64 swapFreeBytes = 0;
};

// Reads the current figures; fields that cannot be read are 0.
SystemMemory readSystemMemory();
// Parses the text of /proc/meminfo.
SystemMemory parseMeminfo(const QByteArray &text);
