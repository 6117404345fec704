#pragma once
// Reading and planting whole files in tests, byte for byte.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace kutest {

inline QByteArray Lire(const QString& f) {
    QFile q(f);
    return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
}

inline void Poser(const QString& f, const QByteArray& octets) {
    QFile q(f);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly)) << f.toStdString();
    q.write(octets);
}

}  // namespace kutest
