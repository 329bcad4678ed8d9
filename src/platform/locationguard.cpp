#include "platform/locationguard.h"

#include <sys/statfs.h>

namespace locationguard {

namespace {
// Magic numbers of network file systems (linux/magic.h and the file systems
// that do not publish theirs there).
constexpr unsigned long networkTypes[] = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x564C,     // NCP
    0x5346414F, // AFS
    0x73757245, // CODA
    0x00C36400, // CEPH
    0x47504653, // GPFS
    0x0BD00BD0, // Lustre
    0x013111A8, // IBRIX
};
} // namespace

bool allowed(const QString &folder) {
  if (folder.startsWith(QStringLiteral("//")) || folder.startsWith(QStringLiteral("\\\\")))
    return false;
  struct statfs st {};
  if (statfs(folder.toLocal8Bit().constData(), &st) != 0)
    return false; // a type that cannot be determined is refused
  for (unsigned long t : networkTypes)
    if ((unsigned long)(unsigned int)st.f_type == t)
      return false;
  return true;
}

} // namespace locationguard
