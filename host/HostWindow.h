#pragma once

#include <QMainWindow>
#include <QPointer>

class ModuleLibrary;
class QVBoxLayout;

// The host's main window: the module's form lives inside it, and every change of the window's
// client area is passed to the module's size export, which sets the form's limits.
class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit HostWindow(ModuleLibrary& module, QWidget* parent = nullptr);

    // Takes the module's window into the client area and fits the window to the form's size;
    // raises Exception when no widget of this process has that window.
    void embed(quintptr window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void passSize();

    ModuleLibrary& module_;
    QWidget* clientArea_;
    QVBoxLayout* layout_;
    QPointer<QWidget> form_;
};
