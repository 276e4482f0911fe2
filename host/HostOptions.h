#pragma once

#include <QString>
#include <QStringList>

// The command line of vorlix-host:
//   vorlix-host [--settings FILE] [--connection TEXT] [--start-value TEXT] [--app-server NAME]
//               [--user CODE] [--rights TEXT] [--filter TEXT] [--about TEXT] [--screenshot FILE]
//   vorlix-host --hand-off PROGRAM --launch-number NUMBER
// The settings file is an INI file whose section [Carga] holds the module's nine load parameters as
// Parametro1 to Parametro9; an option given on the command line replaces the file's value. The
// second sign-on value (parameter 6) is never taken from the command line, which other users of
// the machine can read: it comes from the file, else from the environment variable VX_SIGNON_KEY,
// which parsing removes from the environment.
// The second form writes the launch hand-off the task administrator leaves before starting a
// program (no administrator runs: its window is 0) and ends without loading anything.
class HostOptions {
public:
    static constexpr int ParameterCount = 9;
    static constexpr int SignOnKeyParameter = 6;

    // Raises Exception with the reason and the usage for a command line that does not hold together.
    static HostOptions parse(const QStringList& arguments);
    static QString usage();

    bool helpRequested() const { return help_; }
    // Parameters 1 to 9, in that order.
    const QStringList& loadParameters() const { return parameters_; }
    // Empty unless the window is to be captured and the host to end.
    const QString& screenshotFile() const { return screenshotFile_; }
    // Empty unless the launch hand-off is to be written.
    const QString& handOffProgram() const { return handOffProgram_; }
    qint32 launchNumber() const { return launchNumber_; }

private:
    void readSettings(const QString& fileName);
    void readHandOff(const QString& program, const QString& number);

    bool help_ = false;
    QStringList parameters_ = QStringList(ParameterCount, QString());
    QString screenshotFile_;
    QString handOffProgram_;
    qint32 launchNumber_ = 0;
};
