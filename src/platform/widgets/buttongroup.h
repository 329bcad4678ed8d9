// uic adds a form's radio buttons to their group without ids (-2, -3, …);
// the handlers and the settings read them as 0, 1, … in the order the form
// lists them, so each form numbers its groups once after setupUi.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>

inline void numberButtons(QButtonGroup *group) {
  int id = 0;
  for (QAbstractButton *b : group->buttons())
    group->setId(b, id++);
}
