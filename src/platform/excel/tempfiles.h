// The temporary files libxlsxwriter writes while it builds a workbook (the
// streamed rows of each sheet, every part before it is zipped). The library
// does not check its writes to them: a full temporary folder would give a
// damaged workbook without a word. The program makes them itself (it
// supplies the library's lxw_tmpfile()), removed from the folder at once,
// and every read and write is checked; the first failure is kept for the
// workbook that was writing, which then fails with its cause.
#pragma once

#include <QString>
#include <memory>

namespace excel {

struct TempFiles {
  QString folder; // where they are made: the system's temporary folder
  int err = 0;    // the system's error number of the first failure
  bool making = false; // it failed making a file, not writing or reading one
  int made = 0;   // files made for this workbook

  TempFiles();
  bool failed() const { return err != 0; }
  // "临时文件夹“…”写入出错：磁盘空间不足" and the like.
  QString cause() const;

  // While it lives, the files libxlsxwriter makes belong to files (their
  // failures are kept there, also after it is gone).
  class Current {
  public:
    explicit Current(std::shared_ptr<TempFiles> files);
    ~Current();
    Current(const Current &) = delete;
    Current &operator=(const Current &) = delete;

  private:
    std::shared_ptr<TempFiles> m_before;
  };
};

} // namespace excel
