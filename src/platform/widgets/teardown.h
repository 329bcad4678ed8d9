// Teardown of a widget whose members listen to its own children.
//
// ~QWidget deletes the children only after the derived class is gone, and a
// child may still signal while it dies: an edit with the focus loses it and
// finishes editing, a graphics scene clears its selection. A slot of the
// half-destroyed owner would then run. Owners call this first in their
// destructor.
#pragma once

class QObject;

// Cuts every connection from a descendant of owner to owner (member slots and
// lambdas with owner as context).
void disconnectChildren(QObject *owner);
