// The file helpers the window tests share: whole files written and read back
// in one step, and a folder's every entry, hidden ones included.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

namespace orvikal::ui::test {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes exactly `bytes`, then gives the file `permissions` when any are set.
// A failure fails the calling test.
inline void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (permissions.toInt() != 0) {
        QVERIFY(file.setPermissions(permissions));
    }
}

inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace orvikal::ui::test
