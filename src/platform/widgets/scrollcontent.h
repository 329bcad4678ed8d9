// A sheet whose content scrolls inside it: on a screen smaller than the
// content needs, the sheet shows scroll bars instead of making the main
// window wider or taller than the screen. Build the sheet's layout on the
// widget this returns (in place of the sheet itself):
//
//   auto *top = new QVBoxLayout(scrollContent(this));
//
// The content fills the sheet whenever the sheet is large enough.
#pragma once

class QWidget;

QWidget *scrollContent(QWidget *sheet);

// The content widget scrollContent() made for the sheet; the sheet itself
// when it has none.
QWidget *sheetContent(QWidget *sheet);
