// Runs one of our programs to its end, as a shell script would, and keeps what it said.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace testsupport {

struct TProgramRun {
  int Code = -1; // -1: crashed or did not finish
  std::string Out, Err;
};

// Input: the bytes for standard input, or, when InputFile names one, the file it reads.
inline TProgramRun RunToEnd(const QString& Program, const QStringList& Args,
                            const QProcessEnvironment& Env, const QString& WorkingDir = {},
                            const QByteArray& Input = {}, const QString& InputFile = {}) {
  QProcess P;
  P.setProcessEnvironment(Env);
  if (!WorkingDir.isEmpty()) P.setWorkingDirectory(WorkingDir);
  if (!InputFile.isEmpty()) P.setStandardInputFile(InputFile);
  P.start(Program, Args);
  if (InputFile.isEmpty()) {
    P.write(Input);
    P.closeWriteChannel();
  }
  TProgramRun R;
  if (!P.waitForFinished(60000)) {
    P.kill();
    P.waitForFinished();
    return R;
  }
  if (P.exitStatus() == QProcess::NormalExit) R.Code = P.exitCode();
  R.Out = P.readAllStandardOutput().toStdString();
  R.Err = P.readAllStandardError().toStdString();
  return R;
}

} // namespace testsupport
