// The batch forms on a real main window, for the tests of tests/documents: a
// shop of three products, a shown main window of the built-in account, and
// the modal runner that shows each form the program opens and hands it to
// the test while it is shown.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class BatchForm;
class DataGrid;
class MessageRecorder;
class TFpljh;
class TFrm_findcode;
class TFrm_findcodepl;
class TFrm_shopmanage;
class TempProgramFolder;
class Tfrmjxclogin;

namespace batchforms {

// 电视机 DSJ/39寸 (10 at 80) and 洗衣机 XYJ/8kg (4 at 50) of 电器, 桌子 ZZ/大 (2
// at 30) of 家具, bought from 老供货商; the partners 老供货商 and 老客户.
void seedShop();
// Makes a grid cell current, as a click would, without running the row click.
void setCell(DataGrid *g, int row, const QString &field);
// One key as the keyboard delivers it, to whatever has the focus.
void key(Qt::Key k);
// Types text into a grid cell (its first character opens the editor) and
// Enter, sent to the grid and its editor wherever the focus is; false when
// no editor opened or it stayed open.
bool typeCell(DataGrid *g, int row, const QString &field, const QString &text);
// Adds a purchase line of 电视机 through the entry of TFpljh.
void addPurchaseLine(TFpljh *f, const QString &qty, const QString &price);

class Driver {
public:
  // A temporary program folder with the shop seeded, a message recorder and
  // the main window, shown; a focused button takes Enter, as the program
  // installs it.
  Driver();
  ~Driver();
  Driver(const Driver &) = delete;
  Driver &operator=(const Driver &) = delete;

  TFrm_shopmanage *window() const { return m_w.get(); }
  MessageRecorder *messages() const { return m_messages.get(); }

  // Runs a batch handler by name; drive gets the form while it is shown.
  void run(const QString &handler, const std::function<void(BatchForm *)> &drive);
  template <typename Form> void runForm(const QString &handler, const std::function<void(Form *)> &drive) {
    run(handler, [drive](BatchForm *d) {
      if (auto *f = qobject_cast<Form *>(d))
        drive(f);
    });
  }
  // Opens 批量修改 for the stored line id from the list of its tab (采购进货,
  // 采购退货, 销售出货 or 销售退货); drive gets the form while it is shown.
  void editStoredLine(bool purchase, int mode, qint64 id, const std::function<void(BatchForm *)> &drive);

  // What the multi-select picker and the product finder (F11) do while
  // shown; closed untouched when empty.
  std::function<void(TFrm_findcodepl *)> pick;
  std::function<void(TFrm_findcode *)> find;

private:
  std::unique_ptr<TempProgramFolder> m_folder;
  std::unique_ptr<MessageRecorder> m_messages;
  std::unique_ptr<Tfrmjxclogin> m_login;
  std::unique_ptr<TFrm_shopmanage> m_w;
  std::function<void(BatchForm *)> m_drive;
};

} // namespace batchforms
