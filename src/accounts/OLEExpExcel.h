// TOLEExcel: exports a list to a new Excel workbook and leaves it open for
// the user. There is no Excel to drive here: the sheet is written as an .xlsx
// file named "<title>-<yyyyMMdd-HHmmss>.xlsx" in the user's documents folder
// and opened with the desktop's default program.
//
// Sheet layout: the title lines in column B from row 1; the page header
// block (left lines in column A, centre lines in C, right lines in E) and one
// empty row; a row of column names from column A; one row per record; the
// page footer block. With one title line and empty blocks: title in B1,
// row 2 empty, names in row 3, records from row 4.
//
// Two exports:
// - ExportDataSource: every field of a dataset except the skipped names;
//   yes/no values become "是" and "否".
// - ExportDBGridEh: the visible columns of a grid in the order shown, under
//   their titles (a yes/no value stays a boolean).
// Both write every value by the rule of all the program's workbooks
// (platform/excel/cellrule.h), decided by its field: codes, phone numbers,
// specifications, names and notes are text cells (format "@": 000123 keeps
// its zeros, 13912345678 stays as typed), dates and moments date cells
// (also where the list holds them as text), amounts and quantities numbers.
// A write failure is shown as a message and leaves no file; so is a file the
// desktop cannot open.
//
// Typical use: TOLEExcel x; x.CreateExcelApp(); x.setVisible(true);
// x.Title = {title}; x.ExportDataSource(query);
#pragma once

#include "platform/excel/tablesource.h"
#include "platform/excel/workbook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QSqlQuery;
class QUrl;
class QWidget;

// One header or footer block.
class TPageColontitle {
public:
  excel::Font Font;       // font of the block's cells
  QStringList LeftText;   // lines down column A
  QStringList CenterText; // lines down column C
  QStringList RightText;  // lines down column E
  void Assign(const TPageColontitle &source) { *this = source; }
};

class TOLEExcel {
public:
  // owner: the window that messages belong to (may be null).
  explicit TOLEExcel(QWidget *owner = nullptr);

  excel::Font TitleFont;        // title lines and the column-name row
  excel::Font CellFont;         // every other cell of the sheet
  bool IgnoreFont = true;       // true: no font is put on any cell
  TPageColontitle PageHeader;   // written after the title
  TPageColontitle PageFooter;   // written after the last record
  QStringList Title;            // title lines
  // Told the records written so far, every few thousand (a long list's
  // export shows its progress).
  std::function<void(qint64 records)> Progress;
  // Fields whose 0/1 values mean no/yes (this database keeps yes/no as
  // integers). Values of type bool are yes/no whatever their field.
  QStringList YesNoFields = {QStringLiteral("是否还款"), QStringLiteral("是否选择"), QStringLiteral("PeoDXTX")};

  // Makes sure the output folder exists (creating it when missing); every
  // later call does nothing when it cannot be created (a message says why).
  void CreateExcelApp();
  bool connected() const { return m_connected; }

  // Whether the workbook is opened for the user once written; setting it
  // after an export opens the written workbook.
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible);

  // Dataset export. A closed dataset (inactive query) exports nothing.
  // Returns true when a workbook was written.
  bool ExportDataSource(excel::TableSource &dataset);
  bool ExportDataSource(QSqlQuery &query);
  bool ExportDataSource(QAbstractItemModel *model);
  // Grid export: the source's columns are the grid's visible columns in view
  // order, titled as the grid shows them. For a model: its columns in the
  // order given (all of them when the list is empty), titled by its header.
  bool ExportDBGridEh(excel::TableSource &visibleColumns);
  bool ExportDBGridEh(QAbstractItemModel *model, const QList<int> &visibleColumns);

  // The workbook written by the last export; empty before.
  QString fileName() const { return m_fileName; }

  // Field names the dataset export leaves out (exact, case-sensitive).
  static const QStringList &skippedNames();

  // The folder workbooks are saved in; empty restores the user's documents
  // folder (tests point it elsewhere).
  static void setOutputFolder(const QString &folder);
  static QString outputFolder();
  // Opens a written workbook; returns false when it could not. Null restores
  // QDesktopServices::openUrl (tests install a recorder).
  using Opener = std::function<bool(const QUrl &)>;
  static void setOpener(Opener opener);
  // "<title>-<yyyyMMdd-HHmmss>.xlsx", with characters that file names cannot
  // hold replaced by "_" and an empty title named "导出".
  static QString workbookName(const QString &title, const QDateTime &at);

private:
  enum class Mode { DataSource, Grid };
  struct Column {
    int source;      // column of the source
    QString field;   // the field it shows: the kind of its cells
    QString caption; // written in the name row
    bool yesNo;      // 0/1 values mean no/yes
  };
  bool exportRows(excel::TableSource &source, Mode mode);
  QList<Column> columnsOf(const excel::TableSource &source, Mode mode) const;
  QString freePath() const;
  // Throws Error (or what the writer throws) on a failure.
  void writeWorkbook(const QString &path, excel::TableSource &source, const QList<Column> &columns, Mode mode);
  void open();

  QWidget *m_owner;
  bool m_connected = false;
  bool m_visible = false;
  bool m_opened = false;
  QString m_fileName;
};
