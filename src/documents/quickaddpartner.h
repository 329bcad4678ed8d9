// The quick-add partner dialog TFrmWLDW ("新添供货商", "新添客户") as the
// entry panels and batch forms open it. The dialog belongs to the partner
// features of the accounts layer, which sits above this one, so it is
// reached through an opener that app installs; until one is installed a
// plain dialog shell named TFrmWLDW stands in (it carries the caption and
// gives no name back).
//
//   if (auto name = quickaddpartner::open(w, setup)) combo->setText(name->trimmed());
#pragma once

#include <QString>
#include <functional>
#include <optional>

class TFrm_shopmanage;

namespace quickaddpartner {

// What the dialog is set up with before it shows.
struct Setup {
  QString caption; // window caption: "新添供货商" / "新添客户"
  int dwlx = 0;    // partner kind: 2 supplier, 1 customer
  QString dwlxmc;  // "供货商" / "客户"
  QString dqyhm;   // the current user's name
};

// Shows the dialog modally; returns the name field (EdPeoName) as typed when
// it closes with OK, nothing otherwise.
using Opener = std::function<std::optional<QString>(TFrm_shopmanage *w, const Setup &setup)>;

// Installs the real dialog (nullptr: the shell again).
void setOpener(Opener opener);

std::optional<QString> open(TFrm_shopmanage *w, const Setup &setup);

} // namespace quickaddpartner
