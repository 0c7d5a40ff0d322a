#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Binding of a property that names a component of another container ("dmoMusic.dsMusic").
// A form may be created before the data module it names; the binding then waits until the
// shell announces that container, and runs at that moment.
void whenComponentExists(const QString& container, const QString& component,
                         std::function<void(QObject*)> bind);
void announceContainer(QObject* container);
// The shell calls this when it destroys its containers: nothing waits any more.
void forgetContainers();
