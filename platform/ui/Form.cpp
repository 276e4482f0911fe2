/*
 * Carries a form through its first show, its closing and its modal life. allowClose() is the gate
 * for both ways of closing: closeEvent() acts on its answer at once for a plain form, but for a
 * modal one it only sets a result and leaves the gate to closeModal(). That call also notes
 * whether endModal() must release the form.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

Form::Form(QWidget* parent) : QWidget(parent)
{
    Component::setOwnerRoot(this);
}

void Form::afterConstruction()
{
    if (created_)
        return;
    // Set before the handler runs, so OnCreate is not repeated if it shows the form or throws.
    created_ = true;
    if (onCreate_)
        onCreate_(this);
}

ModalResult Form::showModal()
{
    return ModalRunner::current().run(*this);
}

void Form::release()
{
    deleteLater();
}

void Form::centerOnScreen()
{
    // The form's centre is relative to its own corner: with a work area centred on (960, 520), a
    // 400 by 300 form moves to (960 - 199, 520 - 149) = (761, 371).
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Form::bindModalResult(QAbstractButton* button, ModalResult result)
{
    connectGuarded(button, &QAbstractButton::clicked, this, [this, result] { setModalResult(result); });
}

void Form::setDefaultButton(QAbstractButton* button)
{
    bindKey(button, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
}

void Form::setCancelButton(QAbstractButton* button)
{
    bindKey(button, {QKeySequence(Qt::Key_Escape)});
}

void Form::bindKey(QAbstractButton* button, const QList<QKeySequence>& keys)
{
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        // With the button as context, the shortcut clicks nothing once the button is destroyed,
        // even though the form owns the shortcut.
        connectGuarded(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as on restoring a minimised window, and
    // must not run OnShow again.
    if (event->spontaneous())
        return;
    if (!created_)
        EventGuard::run(this, [this] { afterConstruction(); });
    if (!startupDone_) {
        startupDone_ = true;
        if (startup_)
            EventGuard::run(this, [this] { startup_(this); });
    }
    if (onShow_)
        EventGuard::run(this, [this] { onShow_(this); });
}

void Form::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (modalActive_) {
        // A result chosen earlier is kept; only an undecided form becomes cancelled.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        return;
    }
    CloseAction action = CloseAction::caHide;
    if (!allowClose(action))
        return;
    if (action == CloseAction::caMinimize) {
        showMinimized();
        return;
    }
    event->accept();
    if (action == CloseAction::caFree)
        release();
}

bool Form::allowClose(CloseAction& action)
{
    bool canClose = true;
    if (onCloseQuery_ && !EventGuard::run(this, [&] { onCloseQuery_(this, canClose); }))
        return false;
    if (!canClose)
        return false;
    if (onClose_ && !EventGuard::run(this, [&] { onClose_(this, action); }))
        return false;
    return action != CloseAction::caNone;
}

void Form::beginModal()
{
    modalResult_ = mrNone;
    modalActive_ = true;
    freeAfterModal_ = false;
    // Qt applies a new modality only when a window is next shown, so a visible form is hidden
    // first.
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

bool Form::closeModal()
{
    CloseAction action = CloseAction::caHide;
    if (!allowClose(action)) {
        // A refused close discards the result, so the form stays open as undecided.
        modalResult_ = mrNone;
        return false;
    }
    freeAfterModal_ = action == CloseAction::caFree;
    return true;
}

void Form::endModal()
{
    modalActive_ = false;
    hide();
    setWindowModality(Qt::NonModal);
    if (freeAfterModal_)
        release();
}
