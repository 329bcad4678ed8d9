// The partner entry fields that the partner sheet (KhglSheet) and the
// new-partner dialog (TFrmWLDW) both carry under the same object names.
#pragma once

#include "accounts/partners.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace partnerfields {

// The fields as typed (not trimmed: the partner rules trim).
template <typename Ui>
partners::Partner read(const Ui &ui) {
  partners::Partner p;
  p.code = ui.EdPeoName->text();
  p.contact = ui.EdPeoContPeoname->text();
  p.company = ui.EdPeoCompanyname->text();
  p.tel = ui.EdPeoTel->text();
  p.mobile = ui.EdPeomobil->text();
  p.email = ui.EdPeoEmail->text();
  p.fax = ui.EdPeofax->text();
  p.addr = ui.MemoPeoAddr->toPlainText();
  p.postcode = ui.EdPeopostcode->text();
  p.sex = ui.edpeosex->text();
  p.job = ui.edpeojob->text();
  p.qq = ui.EdPeoQQ->text();
  p.www = ui.EdPeowww->text();
  p.ywy = ui.edPeoywy->text();
  p.memo = ui.MemoPeoMemo->toPlainText();
  return p;
}

// Empties the text fields and the two memos (the combos keep their text).
template <typename Ui>
void clearTexts(const Ui &ui) {
  for (QLineEdit *e : {ui.EdPeoName, ui.EdPeoContPeoname, ui.EdPeoCompanyname, ui.EdPeoTel, ui.EdPeomobil,
                       ui.EdPeoEmail, ui.EdPeofax, ui.EdPeopostcode, ui.EdPeoQQ, ui.EdPeowww})
    e->clear();
  ui.MemoPeoAddr->clear();
  ui.MemoPeoMemo->clear();
}

} // namespace partnerfields
