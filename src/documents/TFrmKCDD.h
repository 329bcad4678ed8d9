// The wait box: "提醒", "正在计算中，请等待......."; made once per window,
// shown without blocking while a long run lasts (a long list read or sorted,
// a print laid out or sent, a profit or statistics run, the kept totals
// built at the first start of a new version), with the run's progress.
// While it shows, the windows repaint and what the user does reaches the
// box only: 取消 (and Esc) where the run can be cancelled. A window's close
// asked meanwhile cancels such a run and closes the window once it stopped;
// otherwise the close waits for the run, and the box says which.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TFrmKCDD;
}

class TFrmKCDD : public QDialog {
  Q_OBJECT
public:
  explicit TFrmKCDD(QWidget *parent);
  ~TFrmKCDD() override;
  // The box of a window (its direct child), made on first use.
  static TFrmKCDD *of(QWidget *window);
  // Shows how far a run is (done of total steps; a total below 0 leaves the
  // bar as it is), and while a run lasts lets the windows repaint now.
  void setProgress(int done, int total);
  // The same without the repaint.
  void setBar(int done, int total);
  int progress() const;
  // The box's words: the text, or its own words when empty.
  void setText(const QString &text);
  QString text() const;
  // A cancellable run's box shows 取消.
  void setCancellable(bool on);
  bool cancelled() const { return m_cancelled; }
  // 取消 pressed, Esc, or the box's own close: a cancellable run stops, the
  // box of another says it cannot.
  void cancel();
  // The user asked to close window (not the box) while the run lasts: a
  // cancellable run stops; either way the box says the window closes once
  // the run is over, and it does.
  void closeAsked(QWidget *window);
  // What the box says about 取消 or a close asked (empty: nothing).
  QString note() const;

  // Shows the box for the length of a run and hides it at the end, handing
  // the focus back to the widget the user was in. Without a window (at
  // start-up) the box stands alone in the middle of the screen.
  class Run {
  public:
    explicit Run(QWidget *window, const QString &text = QString(), bool cancellable = false);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    void setProgress(int done, int total) const;
    void setBar(int done, int total) const;
    bool cancelled() const { return m_box && m_box->cancelled(); }

  private:
    QPointer<TFrmKCDD> m_box;
    bool m_alone = false; // made for this run, without a window
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
  };

private:
  void setNote(const QString &note);

  std::unique_ptr<Ui::TFrmKCDD> ui;
  bool m_cancellable = false;
  bool m_cancelled = false;
  bool m_running = false; // a Run shows it
  QPointer<QWidget> m_modalBefore; // the modal window the run began in
  QPointer<QWidget> m_closeAfter;
};

// The shop holds a long list of lines (LongWork::longList() sales or
// purchase lines): a run over a long period of them (a year, a range, all
// time) is known long before it starts, its box shows at once.
bool manyLines();

// Installs the box for the program's long work (LongWork): over the window
// of the widget the work is for once that window is on the screen, alone
// when the work comes before any window.
void installGridWaitBox();
