/*
 * Gives any QObject a tag, a class name and an owner by way of dynamic properties. Ownership is
 * recorded on both sides: the component holds a pointer to its owner, and the owner holds a list
 * of what it was given. The component's pointer decides; the list merely supplies candidates,
 * which components() checks against owner(). Both sides use QPointer, so a destroyed object reads
 * as null instead of dangling.
 */
#include "platform/ui/Component.h"

#include <QLayout>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

const char* const tagProperty = "vxTag";
const char* const classNameProperty = "vxClassName";
const char* const ownerProperty = "vxOwner";
const char* const ownedProperty = "vxOwned";
const char* const ownerRootProperty = "vxOwnerRoot";

using OwnedList = QList<QPointer<QObject>>;

QObject* explicitOwner(const QObject* component)
{
    return component->property(ownerProperty).value<QPointer<QObject>>().data();
}

// Qt's own helpers (viewports, scroll bars, layouts) live in the same object tree as the
// designer's components; they are not components and must not show up in the owner's list.
bool isQtInternal(const QObject* object)
{
    // An object without a name counts as Qt's own, so a component needs an objectName before it
    // can have an implicit owner.
    return object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_"))
        || qobject_cast<const QLayout*>(object);
}

QObject* implicitOwner(const QObject* component)
{
    if (isQtInternal(component))
        return nullptr;
    if (!component->isWidgetType())
        return component->parent();
    for (QObject* up = component->parent(); up; up = up->parent())
        if (Component::isOwnerRoot(up))
            return up;
    return nullptr;
}

} // namespace

int Component::tag(const QObject* component)
{
    return component->property(tagProperty).toInt();
}

void Component::setTag(QObject* component, int tag)
{
    component->setProperty(tagProperty, tag);
}

QString Component::className(const QObject* component)
{
    const QVariant name = component->property(classNameProperty);
    return name.isValid() ? name.toString() : QString::fromLatin1(component->metaObject()->className());
}

void Component::setClassName(QObject* component, const QString& className)
{
    component->setProperty(classNameProperty, className);
}

QObject* Component::owner(const QObject* component)
{
    // The test is whether the property exists, not whether it holds an owner. After
    // setOwner(component, nullptr) the component has no owner at all and does not fall back to the
    // implicit rule.
    if (component->property(ownerProperty).isValid())
        return explicitOwner(component);
    return implicitOwner(component);
}

void Component::setOwner(QObject* component, QObject* owner)
{
    component->setProperty(ownerProperty, QVariant::fromValue(QPointer<QObject>(owner)));
    if (!owner)
        return;
    // An earlier owner's list keeps its entry; components() drops it because owner() no longer
    // names that object.
    auto owned = owner->property(ownedProperty).value<OwnedList>();
    owned.removeAll(nullptr);
    if (!owned.contains(component))
        owned.append(component);
    owner->setProperty(ownedProperty, QVariant::fromValue(owned));
}

void Component::setOwnerRoot(QObject* root)
{
    root->setProperty(ownerRootProperty, true);
}

bool Component::isOwnerRoot(const QObject* object)
{
    return object->property(ownerRootProperty).toBool();
}

QList<QObject*> Component::components(const QObject* owner)
{
    QList<QObject*> result;
    for (QObject* child : owner->findChildren<QObject*>())
        if (Component::owner(child) == owner)
            result.append(child);
    // A given component may also live in the owner's tree, so those already found are skipped.
    for (const QPointer<QObject>& given : owner->property(ownedProperty).value<OwnedList>())
        if (given && Component::owner(given) == owner && !result.contains(given.data()))
            result.append(given.data());
    return result;
}

QObject* Component::findComponent(const QObject* owner, const QString& name)
{
    // Without this, an empty name would match the first unnamed component given explicitly.
    if (name.isEmpty())
        return nullptr;
    for (QObject* component : components(owner))
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}
