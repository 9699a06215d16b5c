// One run of a program as the command-line tests start it: its environment,
// its folder and what its standard input holds, with what it gave back. A
// run that has not ended in a minute is killed and counts as crashed.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orvikal::test {

struct Finished {
    int status = -1;
    bool crashed = true;
    QByteArray out;
    QByteArray err;
};

inline Finished RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                           const QString& folder, const QByteArray& input = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Finished finished;
    if (!process.waitForStarted()) {
        return finished;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return finished;
    }
    finished.status = process.exitCode();
    finished.crashed = process.exitStatus() != QProcess::NormalExit;
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

}  // namespace orvikal::test
