#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What every component of the original platform carries beside Qt's object: a Tag, the class name
// the system tests ("TNavButton", "TBlobField"), and an owner that is not the widget parent.
//
// The three live as dynamic properties of the QObject ("vxTag", "vxClassName", "vxOwner"), so any
// Qt object -- a widget from a .ui file, a dataset, a timer -- is a component without deriving from
// a common base. The owner rule: an explicit owner wins; otherwise a non-visual object is owned by
// its QObject parent and a widget by the nearest owner root above it (a form), the way the
// original's form owns every control of its definition however deeply the controls are nested.
class Component {
public:
    Component() = delete;

    static int tag(const QObject* component);
    static void setTag(QObject* component, int tag);

    // The original class name when one was set, else the C++ class's meta-object name.
    static QString className(const QObject* component);
    static void setClassName(QObject* component, const QString& className);

    static QObject* owner(const QObject* component);
    // The owner keeps a weak list of what it was given explicitly, so it can list them even when
    // they live outside its object tree (a top-level form owned by another form).
    static void setOwner(QObject* component, QObject* owner);

    // Marks an object whose descendant widgets it owns by default (forms do this themselves).
    static void setOwnerRoot(QObject* root);
    static bool isOwnerRoot(const QObject* object);

    // The owned components in creation order: those in the owner's object tree, then those given
    // to it from elsewhere.
    static QList<QObject*> components(const QObject* owner);
    // By name without regard to case, as the original's FindComponent.
    static QObject* findComponent(const QObject* owner, const QString& name);
};
