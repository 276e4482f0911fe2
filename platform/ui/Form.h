#pragma once

#include "platform/ui/CloseAction.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/NotifyEvent.h"

#include <QWidget>
#include <functional>

class QAbstractButton;

// The base of the module's forms. Its events are replaceable handlers with getters, bound by the
// form's constructor (a .ui file binds none), and every one of them runs through the event guard.
//
// OnCreate runs once the whole form exists: the form factory calls afterConstruction() after the
// constructors; a form created otherwise gets it at its first show at the latest. The start-up
// runs once, at the first show, before OnShow; OnShow runs at every show.
//
// Closing asks OnCloseQuery, then OnClose with caHide, whose answer decides: caNone keeps the form,
// caHide hides it, caFree hides and releases it, caMinimize minimises it. Closing a modal form sets
// the modal result to mrCancel; a modal form ends when its result is set and its close is allowed.
class Form : public QWidget {
    Q_OBJECT

public:
    using CloseEvent = std::function<void(QObject* sender, CloseAction& action)>;
    using CloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;

    explicit Form(QWidget* parent = nullptr);

    const NotifyEvent& onCreate() const { return onCreate_; }
    void setOnCreate(NotifyEvent handler) { onCreate_ = std::move(handler); }
    const NotifyEvent& onShow() const { return onShow_; }
    void setOnShow(NotifyEvent handler) { onShow_ = std::move(handler); }
    const CloseEvent& onClose() const { return onClose_; }
    void setOnClose(CloseEvent handler) { onClose_ = std::move(handler); }
    const CloseQueryEvent& onCloseQuery() const { return onCloseQuery_; }
    void setOnCloseQuery(CloseQueryEvent handler) { onCloseQuery_ = std::move(handler); }
    const NotifyEvent& startup() const { return startup_; }
    void setStartup(NotifyEvent handler) { startup_ = std::move(handler); }
    bool startupDone() const { return startupDone_; }

    // Runs OnCreate unless it ran already; its exception goes to the caller.
    void afterConstruction();

    ModalResult modalResult() const { return modalResult_; }
    void setModalResult(ModalResult result) { modalResult_ = result; }
    bool modalActive() const { return modalActive_; }
    // Shown through the installed modal runner; returns the modal result.
    ModalResult showModal();
    // Frees the form once the events under way have finished.
    void release();

    // In the middle of the work area of its screen, as a form placed at the screen's centre opens.
    void centerOnScreen();

    // A click sets the modal result (the OK and Cancel kinds of button).
    void bindModalResult(QAbstractButton* button, ModalResult result);
    // Enter clicks the default button, Esc the cancel button.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ModalRunner;

    // False when the close is refused or a handler raised; otherwise OnClose's action.
    bool allowClose(CloseAction& action);
    void beginModal();
    bool closeModal();
    void endModal();
    void bindKey(QAbstractButton* button, const QList<QKeySequence>& keys);

    NotifyEvent onCreate_;
    NotifyEvent onShow_;
    CloseEvent onClose_;
    CloseQueryEvent onCloseQuery_;
    NotifyEvent startup_;
    bool created_ = false;
    bool startupDone_ = false;
    ModalResult modalResult_ = mrNone;
    bool modalActive_ = false;
    bool freeAfterModal_ = false;
};
