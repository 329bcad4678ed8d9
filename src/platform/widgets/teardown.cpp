/*
 * Walks all descendants recursively and drops each one's connections whose receiver or context is
 * the owner.
 */
#include "platform/widgets/teardown.h"

#include <QObject>

void disconnectChildren(QObject *owner) {
  const QList<QObject *> children = owner->findChildren<QObject *>();
  for (QObject *child : children)
    QObject::disconnect(child, nullptr, owner, nullptr);
}
