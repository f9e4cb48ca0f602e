#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramOutcome {
    int exitCode; // -1 when the program ended by a signal or did not end
    QString out;
    QString err;
};

// The built program run as a script runs it: off screen, its installation record and the
// toolkit's run-time files under folder, standard input from input. Waits 30 s at most.
inline ProgramOutcome runProgram(const QStringList& arguments, const QString& folder, const QByteArray& input = {})
{
    QDir(folder).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(folder + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
    environment.remove(QStringLiteral("SLIPCRAFT_HOME"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SLIPCRAFT_BIN), arguments);
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(30000);
    EXPECT_TRUE(finished) << arguments.join(QLatin1Char(' ')).left(200).toStdString() << ": "
                          << process.errorString().toStdString();
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
