// The current user's rights: eleven grants and seven restrictions, loaded
// once when the main window is created and fixed for the run.
#pragma once

#include <QString>

struct Rights {
  // grants
  bool rkright = false, ckright = false, kcright = false, splrright = false, SZright = false, yhright = false,
       khglright = false, statright = false, Sjbfright = false, Sjhyright = false, Zxsjright = false;
  // restrictions
  bool Noeditright = false, Nockqtyhright = false, NoHKright = false, ggyhright = false, ggrqright = false,
       DRexcelright = false, DCexcelright = false;
};

struct CurrentUser {
  QString curuserid; // the login text, trimmed
  QString dqyhm;     // the user's name: the row's userName, "超级用户" for the built-in login
  Rights rights;
};

// What the built-in account holds: every grant, no restriction.
Rights builtinRights();

// Loads the user of the login text: the userinfo row of that id (any case)
// decides; anyone without a row holds nothing. The built-in account holds
// builtinRights() whatever a row of its id says: that row only keeps its
// password and name, so the owner can never lock himself out. Throws Error
// when the table cannot be read.
CurrentUser loadCurrentUser(const QString &loginText);

// The refusal texts of missing grants and of restrictions.
inline QString noRightText() { return QStringLiteral("对不起，您无此权限"); }
inline QString restrictedText() { return QStringLiteral("您无此权限。"); }
