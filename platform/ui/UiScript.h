#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the scripted stand-ins of tests share: a departure from the script is a failure of the
// test, reported to the handler the test installs (ADD_FAILURE) and kept for inspection, while the
// code under test gets a harmless answer and goes on.
class UiScript {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    virtual ~UiScript() = default;

    void setOnFailure(FailureHandler handler) { onFailure_ = std::move(handler); }
    const QStringList& failures() const { return failures_; }

protected:
    void fail(const QString& message);

private:
    FailureHandler onFailure_;
    QStringList failures_;
};
