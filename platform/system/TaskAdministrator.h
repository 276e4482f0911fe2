#pragma once

#include <QString>
#include <QtGlobal>

// The suite's task administrator, as the modules reach it. On the original platform it was a
// window of class "TFrmAdmon" that took window messages; here it listens on a local socket named
// after that class, in the suite root's "run" folder, and every message is one request on a fresh
// connection, answered once the administrator has handled it.
//
// Request: quint8 kind (0 find, 1 message), quint64 window, quint32 message, quint64 wParam,
// quint64 lParam, as a QDataStream; answer: quint64 (the window for find, the result otherwise).
// Nobody listening, or no answer within the timeout, never blocks the caller beyond it.
class TaskAdministrator {
public:
    static constexpr const char* WindowClass = "TFrmAdmon";
    static constexpr quint32 WM_USER = 0x0400;
    static constexpr int TimeoutMs = 2000;

    enum class Request : quint8 { Find = 0, Message = 1 };

    // Where the administrator leaves the launch hand-off of a program before starting it: under the
    // suite's registry key, the launch number the program's rights string carries and the
    // administrator's own window.
    static constexpr const char* SuiteKey = "\\SOFTWARE\\VORLIX";
    static constexpr const char* LaunchNumberValue = "HANDLE";
    static constexpr const char* WindowValue = "ADMON";
    static QString launchKey(const QString& program);
    // Writes the hand-off as the administrator does; window 0 when no administrator runs.
    static void handOffLaunch(const QString& program, qint32 launchNumber, qint32 window);

    // <root>/run/<windowClass>.
    static QString socketName(const QString& windowClass = QLatin1String(WindowClass));
    // The administrator's window, 0 when none is running.
    static quintptr findWindow(const QString& windowClass = QLatin1String(WindowClass));
    // As SendMessage: false when window is 0, nobody listens or no answer came; result receives
    // the administrator's answer.
    static bool sendMessage(quintptr window, quint32 message, quintptr wParam, quintptr lParam,
                            quint64* result = nullptr);

private:
    static bool call(const QString& windowClass, Request kind, quintptr window, quint32 message, quintptr wParam,
                     quintptr lParam, quint64& answer);
};
