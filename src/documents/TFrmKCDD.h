// The wait box: "提醒", "正在计算中，请等待......."; made once per window,
// shown without blocking while a long run lasts (a long list read or sorted,
// a profit or statistics run over a long period, the kept totals built at
// the first start of a new version), with the run's progress.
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
  // Shows how far a run is (done of total steps) and paints it now.
  void setProgress(int done, int total);
  int progress() const;
  // The box's words: the text, or its own words when empty.
  void setText(const QString &text);
  QString text() const;
  // A cancellable run's box shows 取消; while it shows the progress, the
  // windows repaint and only the box takes clicks.
  void setCancellable(bool on);
  bool cancelled() const { return m_cancelled; }
  // 取消 pressed, or Esc while a cancellable run shows the box.
  void cancel() {
    if (m_cancellable)
      m_cancelled = true;
  }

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
    bool cancelled() const { return m_box && m_box->cancelled(); }

  private:
    QPointer<TFrmKCDD> m_box;
    bool m_alone = false; // made for this run, without a window
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
  };

private:
  std::unique_ptr<Ui::TFrmKCDD> ui;
  bool m_cancellable = false;
  bool m_cancelled = false;
};

// The shop holds a long list of lines (LongWork::longList() sales or
// purchase lines): a run over a long period of them (a year, a range, all
// time) is long work.
bool manyLines();

// Installs the box for the program's long work (LongWork): over the window
// of the widget the work is for once that window is on the screen, alone
// when the work comes before any window.
void installGridWaitBox();
