/*
 * Keeps one module's application state and owns the forms and data modules handed to adopt(). They
 * are held through guarded pointers, so one freed elsewhere drops out of components() and of the
 * destructor's work. Errors run from handleException() to the bound handler or to showException().
 * Two things are shared beyond one object: the list behind alive(), which current() reads, and
 * Qt's override cursor stack, on which each object keeps at most one entry.
 */
#include "platform/ui/Application.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

namespace {

Qt::CursorShape standardShape(CursorNumber cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        // crDefault and any other number without a case fall back to the arrow.
        return Qt::ArrowCursor;
    }
}

// An exception_ptr does not reveal its type, so it is rethrown here to be caught. It must not be
// null.
bool isAbort(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

Application::Application(QObject* parent) : QObject(parent)
{
    alive().append(this);
}

Application::~Application()
{
    // Without this the override would outlive the object and stay on every window.
    restoreCursor();
    // Deleting one component may free others; their guarded pointers are then null and delete does
    // nothing. The object leaves alive() last, so destructors that call current() still find an
    // application.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        delete it->data();
    alive().removeAll(this);
}

Application* Application::of(const QObject* component)
{
    for (const QObject* up = component; up; up = Component::owner(up))
        if (auto* application = qobject_cast<Application*>(const_cast<QObject*>(up)))
            return application;
    return current();
}

Application* Application::current()
{
    alive().removeAll(nullptr);
    return alive().isEmpty() ? nullptr : alive().first().data();
}

QString Application::currentTitle()
{
    Application* application = current();
    return application ? application->title() : QString();
}

void Application::handleException(std::exception_ptr error) noexcept
{
    if (!error || isAbort(error))
        return;
    try {
        if (onException_)
            onException_(error);
        else
            showException(error, title_);
    } catch (...) {
        // The handler's own exception is shown here in place of the one it was given.
        showException(std::current_exception(), title_);
    }
}

void Application::showException(std::exception_ptr error, const QString& title) noexcept
{
    try {
        if (isAbort(error))
            return;
        QString text = messageOf(error);
        // The comparison is by character code: "Error 5" gains a full stop, while text ending in
        // "." or "!" is left alone.
        if (!text.isEmpty() && text.back() > QLatin1Char('.'))
            text += QLatin1Char('.');
        Dialogs::messageBox(text, title, MB_OK | MB_ICONSTOP);
    } catch (const std::exception& failure) {
        qCritical() << "Error while showing an error:" << failure.what();
    } catch (...) {
        qCritical() << "Unknown error while showing an error";
    }
}

QString Application::messageOf(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        return exception.message();
    } catch (const std::exception& exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

void Application::setHint(const QString& hint)
{
    if (hint == hint_)
        return;
    // Stored before the event, so the handler reads the new text, and setting the same hint again
    // from inside it ends at the test above.
    hint_ = hint;
    if (onHint_)
        EventGuard::run(this, [this] { onHint_(this); });
}

void Application::terminate()
{
    // Set before the signal, so a directly connected slot already sees terminated() as true.
    terminated_ = true;
    Q_EMIT terminateRequested();
}

void Application::setCursor(CursorNumber cursor)
{
    cursor_ = cursor;
    if (cursor == crDefault) {
        restoreCursor();
        return;
    }
    // Qt stacks override cursors. Only the first change pushes one: crHourGlass, then crHelp, then
    // crDefault makes one set, one change and one restore.
    if (cursorOverridden_) {
        QGuiApplication::changeOverrideCursor(cursorShape(cursor));
        return;
    }
    QGuiApplication::setOverrideCursor(cursorShape(cursor));
    cursorOverridden_ = true;
}

QCursor Application::cursorShape(CursorNumber cursor) const
{
    return cursorShapes_.value(cursor, QCursor(standardShape(cursor)));
}

void Application::setCursorShape(CursorNumber cursor, const QCursor& shape)
{
    cursorShapes_.insert(cursor, shape);
    if (cursor == cursor_ && cursorOverridden_)
        QGuiApplication::changeOverrideCursor(shape);
}

void Application::removeCursorShape(CursorNumber cursor)
{
    cursorShapes_.remove(cursor);
    if (cursor == cursor_ && cursorOverridden_)
        QGuiApplication::changeOverrideCursor(cursorShape(cursor));
}

void Application::processMessages()
{
    // Pending handlers may run inside this call, so objects the caller holds can be gone when it
    // returns.
    QCoreApplication::processEvents();
}

void Application::adopt(QObject* component)
{
    // A widget cannot be the child of a QObject that is no widget, so its owner is recorded
    // through Component instead. Adopt a component once: a second call would list it twice.
    if (component->isWidgetType())
        Component::setOwner(component, this);
    else
        component->setParent(this);
    components_.emplace_back(component);
}

QList<QObject*> Application::components() const
{
    QList<QObject*> result;
    for (const QPointer<QObject>& component : components_)
        if (component)
            result.append(component.data());
    return result;
}

QList<QWidget*> Application::forms() const
{
    QList<QWidget*> result;
    for (QObject* component : components())
        if (component->isWidgetType())
            result.append(static_cast<QWidget*>(component));
    return result;
}

QObject* Application::findComponent(const QString& name) const
{
    // Unnamed components have an empty objectName and would match.
    if (name.isEmpty())
        return nullptr;
    const QList<QObject*> owned = components();
    const auto named = std::find_if(owned.begin(), owned.end(), [&name](const QObject* component) {
        return component->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (named != owned.end())
        return *named;
    // Reached only when no form or data module has the name, so their own names win over controls
    // inside them.
    for (QObject* component : owned)
        if (QObject* found = Component::findComponent(component, name))
            return found;
    return nullptr;
}

QList<QPointer<Application>>& Application::alive()
{
    static QList<QPointer<Application>> applications;
    return applications;
}

void Application::restoreCursor()
{
    if (!cursorOverridden_)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
}
