// The page set-up of a report or grid print: paper, orientation, margins.
#pragma once

#include "platform/report/prepared.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;

class PageSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);

  PageSetup setup() const;
  void setSetup(const PageSetup &setup);

  // The papers offered by name: A4, A5, ..., then 自定义 (own width and height).
  struct Paper {
    QString name;
    double width, height; // upright, millimetres
  };
  static const QList<Paper> &papers();

private:
  void paperChosen(int index);
  void sizeEdited();

  QComboBox *m_paper;
  QDoubleSpinBox *m_width, *m_height;
  QButtonGroup *m_orientation;
  QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
  bool m_filling = false;
};
