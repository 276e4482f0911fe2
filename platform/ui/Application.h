#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/CursorNumbers.h"
#include "platform/ui/NotifyEvent.h"

#include <QCursor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class Form;

// The application object of one loaded module (not Qt's application, which belongs to the host):
// the current company in Tag, the title, the exception and hint handlers, the screen cursor, and
// the forms and data modules the module created. The module never ends the process; terminate()
// only asks the host, which connects terminateRequested.
class Application : public QObject {
    Q_OBJECT

public:
    using ExceptionEvent = std::function<void(std::exception_ptr error)>;

    explicit Application(QObject* parent = nullptr);
    // Frees the forms and data modules still alive, the latest first.
    ~Application() override;

    // The application of a component: the first one up its owner chain, else the current one.
    static Application* of(const QObject* component);
    // The oldest application alive, or nullptr.
    static Application* current();
    static QString currentTitle();

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The window the module's dialogs belong to: the host's main window, as the host hands it over.
    quintptr handle() const { return handle_; }
    void setHandle(quintptr handle) { handle_ = handle; }

    const ExceptionEvent& onException() const { return onException_; }
    void setOnException(ExceptionEvent handler) { onException_ = std::move(handler); }
    // Where every exception of an event handler ends: the bound handler, else the standard error
    // box. EAbort is silent, and an exception of the handler itself ends in the standard box.
    void handleException(std::exception_ptr error) noexcept;
    // The standard error box: the message, with a full stop added as the original does. It never
    // raises: whatever goes wrong while showing it is only logged.
    static void showException(std::exception_ptr error, const QString& title) noexcept;
    static QString messageOf(std::exception_ptr error);

    const QString& hint() const { return hint_; }
    // A changed hint is announced to OnHint.
    void setHint(const QString& hint);
    const NotifyEvent& onHint() const { return onHint_; }
    void setOnHint(NotifyEvent handler) { onHint_ = std::move(handler); }

    void terminate();
    bool terminated() const { return terminated_; }

    CursorNumber cursor() const { return cursor_; }
    // Any cursor but crDefault overrides the pointer on every window of the process until the
    // cursor is set back to crDefault.
    void setCursor(CursorNumber cursor);
    QCursor cursorShape(CursorNumber cursor) const;
    void setCursorShape(CursorNumber cursor, const QCursor& shape);
    // The number shows its standard shape again.
    void removeCursorShape(CursorNumber cursor);

    void processMessages();

    // The form factory: creates the component, gives it to this application and sets the
    // reference. A form's OnCreate runs before the reference is set; when it raises, the form is
    // freed, the reference stays empty and the error goes to the caller.
    template <typename T, typename... Args>
    T* createForm(QPointer<T>& reference, Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_base_of_v<Form, T>)
            component->afterConstruction();
        T* created = component.release();
        adopt(created);
        reference = created;
        return created;
    }
    // Gives an existing form or data module to this application.
    void adopt(QObject* component);

    // The forms and data modules alive, in creation order.
    QList<QObject*> components() const;
    QList<QWidget*> forms() const;
    // A form or data module by name, else the first component of one of them with that name (the
    // system finds controls of other forms by name), without regard to case.
    QObject* findComponent(const QString& name) const;

Q_SIGNALS:
    void terminateRequested();

private:
    static QList<QPointer<Application>>& alive();
    void restoreCursor();

    int tag_ = 0;
    QString title_;
    quintptr handle_ = 0;
    ExceptionEvent onException_;
    QString hint_;
    NotifyEvent onHint_;
    bool terminated_ = false;
    CursorNumber cursor_ = crDefault;
    bool cursorOverridden_ = false;
    QHash<CursorNumber, QCursor> cursorShapes_;
    std::vector<QPointer<QObject>> components_;
};
