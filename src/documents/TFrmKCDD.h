// The wait box: "提醒", "正在计算中，请等待......."; made once per main
// window, shown without blocking while a long run lasts (the all-time
// profit runs, every record of a trading tab).
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class TFrm_shopmanage;
namespace Ui {
class TFrmKCDD;
}

class TFrmKCDD : public QDialog {
  Q_OBJECT
public:
  explicit TFrmKCDD(QWidget *parent);
  ~TFrmKCDD() override;
  static TFrmKCDD *of(TFrm_shopmanage *w);
  // Shows how far a run is (done of total steps) and paints it now.
  void setProgress(int done, int total);
  int progress() const;

  // Shows the box for the length of a run and hides it at the end, handing
  // the focus back to the widget the user was in.
  class Run {
  public:
    explicit Run(TFrm_shopmanage *w);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    void setProgress(int done, int total) const;

  private:
    QPointer<TFrmKCDD> m_box;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
  };

private:
  std::unique_ptr<Ui::TFrmKCDD> ui;
};

// Shows the wait box, with its progress, while a list grid of a main window
// on the screen sorts a long list (installed once for the program).
void installGridWaitBox();
