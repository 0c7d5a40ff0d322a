/*
 * Connects bindings to named components of containers that may be announced later.
 * whenComponentExists runs a binding at once when a live container with that object name is known,
 * and otherwise queues it. announceContainer records the container and then runs and drops every
 * queued binding that names it. forgetContainers empties both lists.
 */
#include "Components.h"

#include <QPointer>

#include <vector>

namespace {

struct Pending {
    QString container;
    QString component;
    std::function<void(QObject*)> bind;
};

std::vector<QPointer<QObject>>& containers()
{
    // QPointer turns into null when its container is destroyed, so a dead container is skipped by
    // the check at 691.
    static std::vector<QPointer<QObject>> list;
    return list;
}

std::vector<Pending>& pending()
{
    static std::vector<Pending> list;
    return list;
}

QObject* findComponent(QObject* container, const QString& component)
{
    // A component name may be the container's own object name.
    if (container->objectName() == component)
        return container;
    return container->findChild<QObject*>(component);
}

} // namespace

void whenComponentExists(const QString& container, const QString& component,
                         std::function<void(QObject*)> bind)
{
    for (const auto& c : containers()) {
        if (c && c->objectName() == container) {
            if (QObject* found = findComponent(c, component))
                bind(found);
            // Once the container is found, the binding is never queued, even if the component is
            // missing. In that case it is simply dropped.
            return;
        }
    }
    pending().push_back({container, component, std::move(bind)});
}

void announceContainer(QObject* container)
{
    // The container is recorded first, so later whenComponentExists calls find it directly.
    containers().emplace_back(container);
    auto& waiting = pending();
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (it->container == container->objectName()) {
            // The entry is taken out of the queue before its binding runs. If the component is
            // missing, the binding is dropped.
            Pending p = std::move(*it);
            it = waiting.erase(it);
            if (QObject* found = findComponent(container, p.component))
                p.bind(found);
        } else {
            ++it;
        }
    }
}

void forgetContainers()
{
    containers().clear();
    pending().clear();
}
