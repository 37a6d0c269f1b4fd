// The environment the real player binary is started with in the desktop
// tests: no sound device, its own runtime folder, the X server of the test.
#pragma once

#include <QProcessEnvironment>
#include <QString>

inline QProcessEnvironment PlayerEnvironment(const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTOR_AO"), QStringLiteral("null"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}
