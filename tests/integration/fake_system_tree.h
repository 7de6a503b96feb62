/*
 * Lays out a pretend system tree under a root folder the caller picks, creating folders as needed,
 * so that code reading process entries can be tested on known content.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

namespace korvane::test {

inline void writeFile(const QString& root, const QString& relativePath, const QByteArray& content)
{
    const QString path = root + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// A /proc entry as the kernel writes it: flags 0x400100 for a program, 0x208040 for a kernel thread.
inline void addProcess(
    const QString& procRoot, qint64 pid, const QByteArray& comm, char state = 'S', bool kernel = false)
{
    // The flags field is written in decimal, as the kernel does: 2129984 is 0x208040 and 4194560
    // is 0x400100.
    const QByteArray stat = QByteArray::number(pid) + " (" + comm + ") " + state + " 1 " + QByteArray::number(pid) + " "
        + QByteArray::number(pid) + " 0 -1 " + (kernel ? "2129984" : "4194560") + " 150 0 0 0 2 1 0 0 20 0 1 0";
    writeFile(procRoot, QString::number(pid) + QLatin1String("/stat"), stat + '\n');
    writeFile(procRoot, QString::number(pid) + QLatin1String("/comm"), comm + '\n');
}

} // namespace korvane::test
